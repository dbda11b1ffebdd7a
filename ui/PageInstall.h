// Page 5 of the main window (Install): the deletions and downloads.
#ifndef UI_PAGEINSTALL_H
#define UI_PAGEINSTALL_H

#include <QWidget>

class EdgeLocks;

// The page's controls come with the work behind it; until then it is an
// empty page that the wizard can show under its stage title.
class PageInstall : public QWidget
{
    Q_OBJECT
public:
    PageInstall(EdgeLocks &locks, QWidget *parent);
};

#endif // UI_PAGEINSTALL_H
