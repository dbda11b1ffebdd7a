// The Summary page's canvas: the green tick at its own size, centred.
#ifndef UI_TICKCANVAS_H
#define UI_TICKCANVAS_H

#include <QWidget>

// Transparent, takes no focus. The tick keeps its own size and stays centred
// as the canvas stretches.
class TickCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit TickCanvas(QWidget *parent = nullptr);

    // Where a picture of pictureSize is drawn in a canvas of canvasSize: the
    // centre, in real numbers and not rounded (an odd difference gives a
    // position ending in .5).
    static QPointF pictureOrigin(QSizeF canvasSize, QSizeF pictureSize);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // UI_TICKCANVAS_H
