// An indeterminate progress indicator that spins while it is visible.
#include "SpinningWheel.h"

#include <QPainter>

namespace {
constexpr int kSpokes = 12;
}

SpinningWheel::SpinningWheel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // One step every 80 ms; with 12 spokes the darkest spoke takes 960 ms to go round once.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void SpinningWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer runs only while the wheel is shown, so isSpinning follows visibility and a hidden
    // wheel triggers no repaints.
    m_timer.start();
}

void SpinningWheel::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void SpinningWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::WindowText);
    // The pen is a ninth of the shorter side wide, and each spoke runs from 22% to 44% of that
    // side away from the centre.
    QPen pen(colour, side / 9.0, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The newest spoke is the darkest; the others fade behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // At m_step 3, spoke 3 has age 0 and full alpha; spoke 4 has age 11 and alpha 1 − 0.75 ×
        // 11 / 12 = 0.3125.
        colour.setAlphaF(1.0 - 0.75 * age / kSpokes);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        painter.restore();
    }
}
