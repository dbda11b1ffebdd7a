// The Summary page's canvas: the green tick at its own size, centred.
#include "TickCanvas.h"

#include "Pictures.h"

#include <QPainter>

TickCanvas::TickCanvas(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

QPointF TickCanvas::pictureOrigin(QSizeF canvasSize, QSizeF pictureSize)
{
    // Example: canvas 101 x 60 and picture 40 x 40 give (30.5, 10). A picture larger than the
    // canvas gets a negative origin and is clipped on both sides.
    return {canvasSize.width() / 2 - pictureSize.width() / 2, canvasSize.height() / 2 - pictureSize.height() / 2};
}

void TickCanvas::paintEvent(QPaintEvent *)
{
    const QPixmap &tick = imgGreenTick();
    if (tick.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The tick is centred by its logical size, so a high-density pixmap does not shift.
    painter.drawPixmap(pictureOrigin(QSizeF(size()), tick.deviceIndependentSize()), tick);
}
