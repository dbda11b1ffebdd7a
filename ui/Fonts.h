// The fonts of the forms: the system font at the sizes the forms give.
#ifndef UI_FONTS_H
#define UI_FONTS_H

#include <QFont>

// The forms give sizes in Mac points, which are Qt's logical pixels, so an
// explicit size is a pixel size; "system size" keeps the platform's font.
namespace Fonts {

// The forms' "system size". The platform's own size (a desktop may set 11
// or 14 points) would not fit the forms' fixed boxes; this one keeps texts
// about as wide as the Mac's 13 points do in the wide sans-serif fonts of
// Linux desktops.
inline constexpr int kSystem = 12;
inline constexpr int kSmall = 10;   // the Settings page's descriptions and links
inline constexpr int kCredits = 9;  // the About window's credits and version

// The platform's font at the system size: each window's own font, which its
// controls take over.
QFont system();

// base at pixelSize (0 keeps its size).
QFont sized(const QFont &base, int pixelSize);
QFont bold(const QFont &base, int pixelSize = 0);

} // namespace Fonts

#endif // UI_FONTS_H
