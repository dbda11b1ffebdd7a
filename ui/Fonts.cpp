// The fonts of the forms: the system font at the sizes the forms give.
#include "Fonts.h"

#include <QApplication>

namespace Fonts {

QFont system()
{
    return sized(QApplication::font(), kSystem);
}

QFont sized(const QFont &base, int pixelSize)
{
    QFont font = base;
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

QFont bold(const QFont &base, int pixelSize)
{
    QFont font = sized(base, pixelSize);
    font.setBold(true);
    return font;
}

} // namespace Fonts
