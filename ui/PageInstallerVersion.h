// Page 2 of the main window: the check for a newer installer.
#ifndef UI_PAGEINSTALLERVERSION_H
#define UI_PAGEINSTALLERVERSION_H

#include <QWidget>

class EdgeLocks;
class SpinningWheel;
class QLabel;

// Two status lines, empty until the check writes them, and a wheel that is
// hidden until the check runs.
class PageInstallerVersion : public QWidget
{
    Q_OBJECT
public:
    PageInstallerVersion(EdgeLocks &locks, QWidget *parent);

    QLabel *txtInstallerVersionBodyText1() const { return m_bodyText1; }
    SpinningWheel *prgwCheckInstaller() const { return m_wheel; }
    QLabel *txtInstallerVersionBodyText2() const { return m_bodyText2; }

private:
    QLabel *m_bodyText1;
    SpinningWheel *m_wheel;
    QLabel *m_bodyText2;
};

#endif // UI_PAGEINSTALLERVERSION_H
