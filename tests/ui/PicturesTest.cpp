// Tests of the built-in pictures: loading, caching, 2x variants, the masked tick.
#include "Pictures.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class PicturesTest : public QObject
{
    Q_OBJECT
private slots:
    // Checks all five picture getters; the next four slots cover the 2x resource files, how
    // picturePath picks a file, and the tick's transparency.
    void gettersLoadOnceAndKeepThePicture();
    void everyPictureHasATwiceAsLargeVariant_data();
    void everyPictureHasATwiceAsLargeVariant();
    void variantIsChosenByPixelRatio();
    void tickIsTransparentWhereItsMaskIsWhite();
};

void PicturesTest::gettersLoadOnceAndKeepThePicture()
{
    using Getter = const QPixmap &(*)();
    // The five getters share one function-pointer type, so a single loop checks them all. Each
    // must give a non-null pixmap, and a second call must return the same object (same address)
    // and the same cache key. That is how this test checks that a picture is loaded once and then
    // kept.
    for (Getter getter : {&imgBannerBG, &imgBannerX, &imgTickMask, &imgPaypalDonate, &imgGreenTick}) {
        const QPixmap &first = getter();
        QVERIFY(!first.isNull());
        QCOMPARE(&getter(), &first);
        QCOMPARE(getter().cacheKey(), first.cacheKey());
    }
    // Sizes are in pixmap pixels. The tick and its mask must match in size, or the mask would not
    // line up with the tick pixel for pixel.
    QCOMPARE(imgBannerBG().size(), QSize(900, 74));
    QCOMPARE(imgBannerX().size(), QSize(348, 74));
    QCOMPARE(imgGreenTick().size(), imgTickMask().size());
}

void PicturesTest::everyPictureHasATwiceAsLargeVariant_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("name2x");
    QTest::newRow("banner") << "imgBannerBG.png" << "imgBannerBG@2x.png";
    QTest::newRow("logo") << "imgBannerX.png" << "imgBannerX@2x.png";
    QTest::newRow("tick") << "imgGreenTick.png" << "imgGreenTick@2x.png";
    QTest::newRow("mask") << "imgTickMask.png" << "imgTickMask@2x.png";
    QTest::newRow("donate, no extension") << "imgPaypalDonate" << "imgPaypalDonate@2x";
}

void PicturesTest::everyPictureHasATwiceAsLargeVariant()
{
    QFETCH(QString, name);
    QFETCH(QString, name2x);
    // The files are read straight from the :/pictures/ resource rather than through picturePath,
    // so both variants are checked whatever the pixel ratio of the test screen.
    const QImage one(QStringLiteral(":/pictures/") + name);
    const QImage two(QStringLiteral(":/pictures/") + name2x);
    QVERIFY(!one.isNull());
    QVERIFY(!two.isNull());
    // Multiplying a QSize by 2 doubles both sides, so a 348x74 picture needs a 696x148 twin.
    QCOMPARE(two.size(), one.size() * 2);
}

void PicturesTest::variantIsChosenByPixelRatio()
{
    QCOMPARE(picturePath(QStringLiteral("imgBannerX.png"), 1.0), QStringLiteral(":/pictures/imgBannerX.png"));
    QCOMPARE(picturePath(QStringLiteral("imgBannerX.png"), 2.0), QStringLiteral(":/pictures/imgBannerX@2x.png"));
    // A ratio of 1.5 already selects the 2x file, so the switch to the 2x file happens above 1.0,
    // not only at 2.0 or more.
    QCOMPARE(picturePath(QStringLiteral("imgPaypalDonate"), 1.5), QStringLiteral(":/pictures/imgPaypalDonate@2x"));
    // Without a 2x file the 1x one is taken.
    QCOMPARE(picturePath(QStringLiteral("nothing.png"), 2.0), QStringLiteral(":/pictures/nothing.png"));
}

void PicturesTest::tickIsTransparentWhereItsMaskIsWhite()
{
    const QImage tick = imgGreenTick().toImage();
    const QImage mask = imgTickMask().toImage();
    QVERIFY(tick.hasAlphaChannel());
    const QPoint corner(0, 0), centre(tick.width() / 2, tick.height() / 2);
    // A white mask pixel (grey 255) must leave the tick fully transparent (alpha 0), and a black
    // one (grey 0) fully opaque. The corner checks one case and the centre checks the other.
    QCOMPARE(qGray(mask.pixel(corner)), 255);
    QCOMPARE(qAlpha(tick.pixel(corner)), 0);
    QCOMPARE(qGray(mask.pixel(centre)), 0);
    QCOMPARE(qAlpha(tick.pixel(centre)), 255);

    // Drawn over a coloured canvas, the canvas shows through the corner.
    QImage canvas(tick.size(), QImage::Format_RGB32);
    canvas.fill(QColor(200, 0, 0));
    // The QPainter is a temporary that is destroyed at the semicolon, so its painting is finished
    // before the canvas is read back.
    QPainter(&canvas).drawPixmap(0, 0, imgGreenTick());
    QCOMPARE(canvas.pixelColor(corner), QColor(200, 0, 0));
    // This point, a fifth of the way down, is expected to be covered by the tick's green ink. The
    // red canvas on its own has a green value of 0.
    QVERIFY(canvas.pixelColor(QPoint(tick.width() / 2, tick.height() / 5)).green() > 100);
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
