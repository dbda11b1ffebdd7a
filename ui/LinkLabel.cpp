// A label shown as a web link: the more-info links of the Settings page.
#include "LinkLabel.h"

#include "Appearance.h"
#include "Fonts.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = Fonts::sized(this->font(), Fonts::kSmall);
    font.setUnderline(true);
    setFont(font);
    applyLinkColor();
    setCursor(Qt::PointingHandCursor);
}

QColor LinkLabel::linkColor() const
{
    return isDarkAppearance(palette()) ? QColor(0x8C, 0xAA, 0xFF) : QColor(0, 0, 254);
}

void LinkLabel::applyLinkColor()
{
    const QColor color = linkColor();
    if (palette().color(QPalette::Active, QPalette::WindowText) == color)
        return;
    QPalette link = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        link.setColor(group, QPalette::WindowText, color);
    setPalette(link);
}

void LinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The appearance is the palette's window colour, which this label keeps
    // taking from its parents.
    if (event->type() == QEvent::PaletteChange)
        applyLinkColor();
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown();
    event->accept();
}
