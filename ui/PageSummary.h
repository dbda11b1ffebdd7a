// Page 6 of the main window (Summary): the end of the run.
#ifndef UI_PAGESUMMARY_H
#define UI_PAGESUMMARY_H

#include <QWidget>

class EdgeLocks;

// The page's controls come with the work behind it; until then it is an
// empty page that the wizard can show under its stage title.
class PageSummary : public QWidget
{
    Q_OBJECT
public:
    PageSummary(EdgeLocks &locks, QWidget *parent);
};

#endif // UI_PAGESUMMARY_H
