// Page 6 of the main window (Summary): the end of the run.
#ifndef UI_PAGESUMMARY_H
#define UI_PAGESUMMARY_H

#include <QWidget>

class EdgeLocks;
class QLabel;
class QPlainTextEdit;
class TickCanvas;

// The green tick over the completion texts: a bold heading and a line
// below it, both centred. After a run that could not do everything, the
// page work replaces both texts, hides the tick and shows the list of what
// failed below them (txtInstallFailures: read-only, one failure a line,
// scrolling, its text can be selected and copied; hidden otherwise).
class PageSummary : public QWidget
{
    Q_OBJECT
public:
    PageSummary(EdgeLocks &locks, QWidget *parent);

    TickCanvas *cnvComplete() const { return m_cnvComplete; }
    QLabel *txtInstallBodyText211() const { return m_heading; }
    QLabel *txtInstallBodyText21() const { return m_text; }
    QPlainTextEdit *txtInstallFailures() const { return m_failures; }

private:
    TickCanvas *m_cnvComplete;
    QLabel *m_heading;
    QLabel *m_text;
    QPlainTextEdit *m_failures;
};

#endif // UI_PAGESUMMARY_H
