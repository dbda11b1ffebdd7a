// Page 4 of the main window (Compare Local To Remote): the comparison of the local library with the server's.
#ifndef UI_PAGELOCALSCAN_H
#define UI_PAGELOCALSCAN_H

#include <QWidget>

class EdgeLocks;
class QLabel;
class SpinningWheel;

// Four status lines, empty until the page's work writes them: the scan of
// the library folder, the server's list of files, the comparison, and the
// result. Each of the first three has a wheel at its right, hidden until its
// step runs; the result line has none and is wider.
class PageLocalScan : public QWidget
{
    Q_OBJECT
public:
    PageLocalScan(EdgeLocks &locks, QWidget *parent);

    QLabel *txtLocalScanBodyText1() const { return m_bodyText1; }
    SpinningWheel *prgwLocalScan1() const { return m_wheel1; }
    QLabel *txtLocalScanBodyText2() const { return m_bodyText2; }
    SpinningWheel *prgwLocalScan2() const { return m_wheel2; }
    QLabel *txtLocalScanBodyText3() const { return m_bodyText3; }
    SpinningWheel *prgwLocalScan3() const { return m_wheel3; }
    QLabel *txtLocalScanBodyText4() const { return m_bodyText4; }

private:
    QLabel *m_bodyText1;
    SpinningWheel *m_wheel1;
    QLabel *m_bodyText2;
    SpinningWheel *m_wheel2;
    QLabel *m_bodyText3;
    SpinningWheel *m_wheel3;
    QLabel *m_bodyText4;
};

#endif // UI_PAGELOCALSCAN_H
