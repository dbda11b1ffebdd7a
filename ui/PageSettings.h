// Page 3 of the main window (Settings): the X-Plane folder and the library's settings.
#ifndef UI_PAGESETTINGS_H
#define UI_PAGESETTINGS_H

#include <QWidget>

class EdgeLocks;

// The page's controls come with the work behind it; until then it is an
// empty page that the wizard can show under its stage title.
class PageSettings : public QWidget
{
    Q_OBJECT
public:
    PageSettings(EdgeLocks &locks, QWidget *parent);
};

#endif // UI_PAGESETTINGS_H
