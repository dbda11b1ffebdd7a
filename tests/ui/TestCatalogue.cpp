// The German test catalogue: installing and removing it for tests and the screenshot tool.
#include "TestCatalogue.h"

#include <QCoreApplication>
#include <QTranslator>

namespace TestCatalogue {

namespace {
QTranslator &catalogue()
{
    static QTranslator translator;
    return translator;
}
} // namespace

bool installGerman()
{
    if (catalogue().isEmpty() && !catalogue().load(kPath))
        return false;
    return QCoreApplication::installTranslator(&catalogue());
}

void removeGerman()
{
    QCoreApplication::removeTranslator(&catalogue());
}

} // namespace TestCatalogue
