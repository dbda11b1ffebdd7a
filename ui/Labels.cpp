// Labels that show their text as plain text.
#include "Labels.h"

#include "EdgeLocks.h"

#include <QLabel>

QLabel *createLabel(QWidget *parent, const char *objectName)
{
    // The label is top-left aligned and takes no mouse or keyboard interaction, so its text cannot
    // be selected or clicked.
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QLabel *createStatusLine(QWidget *page, EdgeLocks &locks, const char *objectName, const QRect &place)
{
    QLabel *label = createLabel(page, objectName);
    // The label wraps and is locked left and right, so it widens with the window while its design
    // height stays fixed.
    label->setWordWrap(true);
    locks.place(label, place, Lock::Left | Lock::Top | Lock::Right);
    return label;
}

void setLabelText(QLabel *label, const QString &text)
{
    QString shown = text;
    // Pairs must be replaced before lone returns, or "a\r\nb" would become "a\n\nb"; in this order
    // "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    label->setText(shown);
}
