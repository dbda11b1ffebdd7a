// The canvas behind the page panel: white, or black in the dark appearance.
#include "BackgroundCanvas.h"

#include "Appearance.h"

#include <QPainter>

BackgroundCanvas::BackgroundCanvas(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QColor BackgroundCanvas::fillColor() const
{
    return isDarkAppearance(palette()) ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

void BackgroundCanvas::paintEvent(QPaintEvent *)
{
    // The appearance is asked at every paint; QWidget repaints on a palette
    // change, so a change of appearance shows at once.
    QPainter painter(this);
    painter.fillRect(rect(), fillColor());
}
