// Loading and caching of the built-in pictures.
#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

const QString kPrefix = QStringLiteral(":/pictures/");

// Without an application object the ratio falls back to 1, so picturePath then returns the plain
// file.
qreal screenRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QImage loadImage(const QString &resourceName)
{
    const QString path = picturePath(resourceName, screenRatio());
    QImage image(path);
    // Only a file whose path holds @2x is marked with ratio 2, so Qt draws it at half its pixel
    // size in logical points; a plain file keeps ratio 1.
    if (!image.isNull() && path.contains(QLatin1String("@2x")))
        image.setDevicePixelRatio(2.0);
    return image;
}

// A slot that stays empty until a load succeeds.
const QPixmap &cached(QPixmap &slot, const QString &resourceName)
{
    // A null slot means no earlier success, so a failed load leaves it null and is retried on the
    // next call.
    if (slot.isNull())
        slot = QPixmap::fromImage(loadImage(resourceName));
    return slot;
}

} // namespace

QString picturePath(const QString &resourceName, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const qsizetype dot = resourceName.lastIndexOf(QLatin1Char('.'));
        const QString name2x = dot < 0 ? resourceName + QLatin1String("@2x")
                                       : resourceName.left(dot) + QLatin1String("@2x") + resourceName.mid(dot);
        // When no @2x file exists in the resources, the plain name is used even on a high-ratio
        // screen.
        if (QFile::exists(kPrefix + name2x))
            return kPrefix + name2x;
    }
    return kPrefix + resourceName;
}

const QPixmap &imgBannerBG()
{
    static QPixmap slot;
    return cached(slot, QStringLiteral("imgBannerBG.png"));
}

const QPixmap &imgBannerX()
{
    static QPixmap slot;
    return cached(slot, QStringLiteral("imgBannerX.png"));
}

const QPixmap &imgTickMask()
{
    static QPixmap slot;
    return cached(slot, QStringLiteral("imgTickMask.png"));
}

const QPixmap &imgPaypalDonate()
{
    static QPixmap slot;
    return cached(slot, QStringLiteral("imgPaypalDonate"));
}

const QPixmap &imgGreenTick()
{
    static QPixmap slot;
    if (!slot.isNull())
        return slot;

    QImage tick = loadImage(QStringLiteral("imgGreenTick.png"));
    // A failed load returns the still-null slot, so the next call tries again.
    if (tick.isNull())
        return slot;
    // The tick is composed into a 32-bit picture with an alpha channel, the
    // form Qt draws with transparency; the mask's grey level becomes the
    // inverse of the alpha.
    tick = tick.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = imgTickMask().toImage().convertToFormat(QImage::Format_Grayscale8);
    // The mask is applied only when it loaded and has the tick's exact size; otherwise the tick
    // keeps its own alpha. A grey of 64, for example, gives alpha 191.
    if (!mask.isNull() && mask.size() == tick.size()) {
        for (int y = 0; y < tick.height(); ++y) {
            auto *pixels = reinterpret_cast<QRgb *>(tick.scanLine(y));
            const uchar *grey = mask.constScanLine(y);
            for (int x = 0; x < tick.width(); ++x)
                pixels[x] = qRgba(qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x]), 255 - grey[x]);
        }
    }
    // Once stored, the slot is no longer null, so the composition runs only once.
    slot = QPixmap::fromImage(tick);
    return slot;
}
