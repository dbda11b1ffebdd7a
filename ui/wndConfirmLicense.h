// The licence-agreement sheet shown over the main window.
#ifndef UI_WNDCONFIRMLICENSE_H
#define UI_WNDCONFIRMLICENSE_H

#include <QDialog>

class AutoHeightPushButton;
class QLabel;

// A fixed-size window-modal dialog with three outcomes. Each button first
// closes the sheet (which then deletes itself) and then emits its signal:
// Agree agreed(), Disagree disagreed(), Read License readLicenseRequested().
// Return and Escape act as Read License. The sheet decides nothing itself.
class wndConfirmLicense : public QDialog
{
    Q_OBJECT
public:
    explicit wndConfirmLicense(QWidget *parent);

    QLabel *StaticText1() const { return m_staticText1; }
    QLabel *StaticText2() const { return m_staticText2; }
    AutoHeightPushButton *btnAgree() const { return m_btnAgree; }
    AutoHeightPushButton *btnDisagree() const { return m_btnDisagree; }
    AutoHeightPushButton *btnReadLicense() const { return m_btnReadLicense; }

signals:
    void agreed();
    void disagreed();
    void readLicenseRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void btnAgree_Action();
    void btnDisagree_Action();
    void btnReadLicense_Action();

    QLabel *m_staticText1 = nullptr;
    QLabel *m_staticText2 = nullptr;
    AutoHeightPushButton *m_btnAgree = nullptr;
    AutoHeightPushButton *m_btnDisagree = nullptr;
    AutoHeightPushButton *m_btnReadLicense = nullptr;
};

#endif // UI_WNDCONFIRMLICENSE_H
