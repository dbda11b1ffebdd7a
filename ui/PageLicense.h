// Page 1 of the main window: the content licence of the library.
#ifndef UI_PAGELICENSE_H
#define UI_PAGELICENSE_H

#include <QWidget>

class AutoHeightPushButton;
class EdgeLocks;
class QLabel;

class PageLicense : public QWidget
{
    Q_OBJECT
public:
    PageLicense(EdgeLocks &locks, QWidget *parent);

    QLabel *txtLicenceIntro() const { return m_txtLicenceIntro; }
    AutoHeightPushButton *btnViewLicense() const { return m_btnViewLicense; }
    QLabel *txtLicenseAddress() const { return m_txtLicenseAddress; }

private:
    QLabel *m_txtLicenceIntro;
    AutoHeightPushButton *m_btnViewLicense;
    QLabel *m_txtLicenseAddress;
};

#endif // UI_PAGELICENSE_H
