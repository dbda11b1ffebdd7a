// The German test catalogue: installing and removing it for tests and the screenshot tool.
#ifndef TESTS_UI_TESTCATALOGUE_H
#define TESTS_UI_TESTCATALOGUE_H

#include <QString>

namespace TestCatalogue {

// Where lrelease's output of tests/data/ui/quillmandrel_test_de.ts is built in.
inline const QString kPath = QStringLiteral(":/test-i18n/quillmandrel_test_de.qm");

// Installs the catalogue as the application's translator (once); false when
// it cannot be loaded.
bool installGerman();
void removeGerman();

} // namespace TestCatalogue

#endif // TESTS_UI_TESTCATALOGUE_H
