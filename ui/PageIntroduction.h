// Page 0 of the main window: the welcome text.
#ifndef UI_PAGEINTRODUCTION_H
#define UI_PAGEINTRODUCTION_H

#include <QWidget>

class EdgeLocks;
class QLabel;

class PageIntroduction : public QWidget
{
    Q_OBJECT
public:
    PageIntroduction(EdgeLocks &locks, QWidget *parent);

    QLabel *txtWelcome() const { return m_txtWelcome; }

private:
    QLabel *m_txtWelcome;
};

#endif // UI_PAGEINTRODUCTION_H
