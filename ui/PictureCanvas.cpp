// A canvas that draws one picture stretched over itself: the header banner.
#include "PictureCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PictureCanvas::PictureCanvas(PictureGetter picture, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = m_picture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole picture into the whole canvas, proportions not kept.
    painter.drawPixmap(QRectF(rect()), picture, QRectF(picture.rect()));
}

void PictureCanvas::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown();
    event->accept();
}
