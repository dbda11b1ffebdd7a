// Page 6 of the main window (Summary): the end of the run.
#ifndef UI_PAGESUMMARY_H
#define UI_PAGESUMMARY_H

#include <QWidget>

class EdgeLocks;
class QLabel;
class TickCanvas;

// The green tick over the completion texts: a bold heading and a line
// below it, both centred. Nothing on it changes after the form has built it.
class PageSummary : public QWidget
{
    Q_OBJECT
public:
    PageSummary(EdgeLocks &locks, QWidget *parent);

    TickCanvas *cnvComplete() const { return m_cnvComplete; }
    QLabel *txtInstallBodyText211() const { return m_heading; }
    QLabel *txtInstallBodyText21() const { return m_text; }

private:
    TickCanvas *m_cnvComplete;
    QLabel *m_heading;
    QLabel *m_text;
};

#endif // UI_PAGESUMMARY_H
