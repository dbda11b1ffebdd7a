// The main window's form: the wizard's frame, left column and seven pages.
#ifndef UI_WNDMAIN_H
#define UI_WNDMAIN_H

#include <QMainWindow>

#include <array>

class AutoHeightPushButton;
class BackgroundCanvas;
class EdgeLocks;
class MenuBar1;
class Oval;
class PageInstall;
class PageInstallerVersion;
class PageIntroduction;
class PageLicense;
class PageLocalScan;
class PageSettings;
class PageSummary;
class PictureCanvas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The form builds every control once, with its texts and picture first, then
// its other properties; it binds no behaviour. The wizard (app/) reaches the
// controls through the accessors and connects to their signals. Positions
// are in the coordinates of the content area (the central widget, below the
// menu bar), which is 900 x 725 at creation and never smaller.
class wndMain : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kStageCount = 7;
    static constexpr QSize kContentSize{900, 725};

    // Takes ownership of the menu bar. The window is created hidden.
    explicit wndMain(MenuBar1 *menuBar, QWidget *parent = nullptr);
    ~wndMain() override;

    QWidget *contentArea() const { return m_content; }
    MenuBar1 *menuBar1() const { return m_menuBar; }

    PictureCanvas *cnvHeaderBG() const { return m_cnvHeaderBG; }
    PictureCanvas *cnvHeaderX() const { return m_cnvHeaderX; }
    QLabel *lblPreRelease() const { return m_lblPreRelease; }
    QLabel *txtPanelTitle() const { return m_txtPanelTitle; }
    // The stage column; an index outside 0..6 gives no control.
    QLabel *txtStage(int index) const;
    Oval *ovlStage(int index) const;
    BackgroundCanvas *cnvBG() const { return m_cnvBG; }
    QStackedWidget *ppnlMain() const { return m_ppnlMain; }
    QLabel *txtDonatePrompt() const { return m_txtDonatePrompt; }
    QPushButton *btnPaypal() const { return m_btnPaypal; }
    AutoHeightPushButton *btnBack() const { return m_btnBack; }
    AutoHeightPushButton *btnContinue() const { return m_btnContinue; }

    PageIntroduction *pageIntroduction() const { return m_pageIntroduction; }
    PageLicense *pageLicense() const { return m_pageLicense; }
    PageInstallerVersion *pageInstallerVersion() const { return m_pageInstallerVersion; }
    PageSettings *pageSettings() const { return m_pageSettings; }
    PageLocalScan *pageLocalScan() const { return m_pageLocalScan; }
    PageInstall *pageInstall() const { return m_pageInstall; }
    PageSummary *pageSummary() const { return m_pageSummary; }

    // The install-type state: a group the user never sees (it lies above
    // the content area and is hidden, so no key reaches it either), holding
    // the install type and its two options for the update engine.
    QGroupBox *grpInstallType() const { return m_grpInstallType; }
    QRadioButton *rdoInstallTypeFull() const { return m_rdoInstallTypeFull; }
    QRadioButton *rdoInstallTypeMinimal() const { return m_rdoInstallTypeMinimal; }
    QCheckBox *chkDeleteUnused() const { return m_chkDeleteUnused; }
    QCheckBox *chkScanDisabled() const { return m_chkScanDisabled; }

signals:
    // Return or Enter pressed anywhere in the window: the default button's key.
    void defaultKeyPressed();
    // The window's close button was pressed; the window hides.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createInstallType();
    void createFrame();
    void createStageColumn();
    void createPages();
    void createNavigation();

    QWidget *m_content;
    EdgeLocks *m_locks;
    MenuBar1 *m_menuBar;

    PictureCanvas *m_cnvHeaderBG = nullptr;
    PictureCanvas *m_cnvHeaderX = nullptr;
    QLabel *m_lblPreRelease = nullptr;
    QLabel *m_txtPanelTitle = nullptr;
    std::array<QLabel *, kStageCount> m_txtStage{};
    std::array<Oval *, kStageCount> m_ovlStage{};
    BackgroundCanvas *m_cnvBG = nullptr;
    QStackedWidget *m_ppnlMain = nullptr;
    QLabel *m_txtDonatePrompt = nullptr;
    QPushButton *m_btnPaypal = nullptr;
    AutoHeightPushButton *m_btnBack = nullptr;
    AutoHeightPushButton *m_btnContinue = nullptr;

    PageIntroduction *m_pageIntroduction = nullptr;
    PageLicense *m_pageLicense = nullptr;
    PageInstallerVersion *m_pageInstallerVersion = nullptr;
    PageSettings *m_pageSettings = nullptr;
    PageLocalScan *m_pageLocalScan = nullptr;
    PageInstall *m_pageInstall = nullptr;
    PageSummary *m_pageSummary = nullptr;

    QGroupBox *m_grpInstallType = nullptr;
    QRadioButton *m_rdoInstallTypeFull = nullptr;
    QRadioButton *m_rdoInstallTypeMinimal = nullptr;
    QCheckBox *m_chkDeleteUnused = nullptr;
    QCheckBox *m_chkScanDisabled = nullptr;
};

#endif // UI_WNDMAIN_H
