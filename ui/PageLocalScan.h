// Page 4 of the main window (Compare Local To Remote): the comparison of the local library with the server's.
#ifndef UI_PAGELOCALSCAN_H
#define UI_PAGELOCALSCAN_H

#include <QWidget>

class EdgeLocks;

// The page's controls come with the work behind it; until then it is an
// empty page that the wizard can show under its stage title.
class PageLocalScan : public QWidget
{
    Q_OBJECT
public:
    PageLocalScan(EdgeLocks &locks, QWidget *parent);
};

#endif // UI_PAGELOCALSCAN_H
