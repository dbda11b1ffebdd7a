// Whether the user interface is in its dark appearance.
#include "Appearance.h"

#include <QPalette>

bool isDarkAppearance(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}
