// Places controls in window coordinates and keeps their locked edges on resize.
#include "EdgeLocks.h"

#include <QEvent>
#include <QWidget>

EdgeLocks::EdgeLocks(QWidget *content, QSize designSize)
    : QObject(content)
    , m_content(content)
    , m_design(designSize)
{
    content->installEventFilter(this);
}

QRect EdgeLocks::lockedRect(const QRect &design, Locks locks, QSize designSize, QSize contentSize)
{
    const int dx = contentSize.width() - designSize.width();
    const int dy = contentSize.height() - designSize.height();
    QRect r = design;
    if (locks.testFlag(Lock::Right)) {
        if (locks.testFlag(Lock::Left))
            r.setWidth(design.width() + dx);
        else
            r.moveLeft(design.left() + dx);
    }
    if (locks.testFlag(Lock::Bottom)) {
        if (locks.testFlag(Lock::Top))
            r.setHeight(design.height() + dy);
        else
            r.moveTop(design.top() + dy);
    }
    return r;
}

void EdgeLocks::place(QWidget *control, const QRect &designRect, Locks locks)
{
    m_entries.push_back({control, designRect, locks, designRect});
    applyTo(m_entries.back());
}

void EdgeLocks::apply()
{
    for (Entry &entry : m_entries)
        applyTo(entry);
}

bool EdgeLocks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

// Where a widget's (0, 0) lies in content coordinates: from the rectangle we
// gave it when we placed it, otherwise from its own position (a page of a
// stacked panel sits at the panel's origin).
QPoint EdgeLocks::originOf(const QWidget *widget) const
{
    if (!widget || widget == m_content)
        return {};
    for (const Entry &entry : m_entries) {
        if (entry.control == widget)
            return entry.current.topLeft();
    }
    return originOf(widget->parentWidget()) + widget->pos();
}

void EdgeLocks::applyTo(Entry &entry)
{
    if (!entry.control)
        return;
    // Before the window is first laid out the content area can be smaller
    // than the design; it never is once shown (its minimum is the design).
    entry.current = lockedRect(entry.design, entry.locks, m_design, m_content->size().expandedTo(m_design));
    entry.control->setGeometry(entry.current.translated(-originOf(entry.control->parentWidget())));
}
