// Places controls in window coordinates and keeps their locked edges on resize.
#ifndef UI_EDGELOCKS_H
#define UI_EDGELOCKS_H

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

enum class Lock {
    None = 0,
    Left = 1,
    Top = 2,
    Right = 4,
    Bottom = 8,
};
Q_DECLARE_FLAGS(Locks, Lock)
Q_DECLARE_OPERATORS_FOR_FLAGS(Locks)

// Forms give every control's place in the coordinates of the window's content
// area at its design size, whatever the control's parent. A locked edge keeps
// its distance to the same edge of the content area; an unlocked edge keeps
// its place relative to the top-left corner; a control locked on two opposite
// edges stretches. The locks are the control's own, not its parent's.
//
// Controls must be placed parents first. EdgeLocks watches the content area
// and places every control again whenever it is resized.
class EdgeLocks : public QObject
{
    Q_OBJECT
public:
    EdgeLocks(QWidget *content, QSize designSize);

    // Records the control and sets its geometry for the current size.
    void place(QWidget *control, const QRect &designRect, Locks locks);

    // The control's rectangle in content coordinates for a content size.
    static QRect lockedRect(const QRect &designRect, Locks locks, QSize designSize, QSize contentSize);

    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect design;
        Locks locks;
        QRect current; // content coordinates
    };

    QPoint originOf(const QWidget *widget) const;
    void applyTo(Entry &entry);

    QWidget *m_content;
    QSize m_design;
    std::vector<Entry> m_entries;
};

#endif // UI_EDGELOCKS_H
