// Extensions of framework controls that need nothing of the control but a few accessors.
#ifndef MANIFEST_CLASSEXTENSIONS_H
#define MANIFEST_CLASSEXTENSIONS_H

#include "manifest/CaseFold.h"

#include <QString>

namespace ClassExtensions {

// Selects the first row of the popup menu whose text equals text, letter case
// aside (CaseFold); when no row does, the selection stays as it was. Menu is
// any type with count(), itemText(int) and setCurrentIndex(int), as
// QComboBox has, so this folder needs no widgets.
template <typename Menu>
void SelectByText(Menu& menu, const QString& text)
{
    const int rows = menu.count();
    for (int row = 0; row < rows; ++row) {
        if (CaseFold::equal(menu.itemText(row), text)) {
            menu.setCurrentIndex(row);
            return;
        }
    }
}

} // namespace ClassExtensions

#endif // MANIFEST_CLASSEXTENSIONS_H
