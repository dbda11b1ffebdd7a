// The pictures built into the application, each loaded once and kept.
#ifndef UI_PICTURES_H
#define UI_PICTURES_H

#include <QPixmap>
#include <QString>

// Each getter loads its picture from the application's resources on its first
// successful call and returns that same object from then on; a picture that
// cannot be loaded is returned null and tried again at the next call. On a
// screen with a device pixel ratio above 1 the "@2x" variant is taken when
// there is one. User-interface thread only.
const QPixmap &imgBannerBG();
const QPixmap &imgBannerX();
const QPixmap &imgTickMask();
const QPixmap &imgPaypalDonate();
// The tick with imgTickMask applied as its transparency (black opaque,
// white transparent, greys in between).
const QPixmap &imgGreenTick();

// The resource path a picture is loaded from for a device pixel ratio; the
// "@2x" file for ratios above 1 when it exists.
QString picturePath(const QString &resourceName, qreal devicePixelRatio);

#endif // UI_PICTURES_H
