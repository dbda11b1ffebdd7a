// Page 6 of the main window (Summary): the end of the run.
#ifndef UI_PAGESUMMARY_H
#define UI_PAGESUMMARY_H

#include <QWidget>

class EdgeLocks;
class TickCanvas;

// The tick stands; the completion texts come with the work behind the page.
class PageSummary : public QWidget
{
    Q_OBJECT
public:
    PageSummary(EdgeLocks &locks, QWidget *parent);

    TickCanvas *cnvComplete() const { return m_cnvComplete; }

private:
    TickCanvas *m_cnvComplete;
};

#endif // UI_PAGESUMMARY_H
