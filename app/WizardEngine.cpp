// The main window's page engine: pages, stage column, Back and Continue.
#include "WizardEngine.h"

#include "App.h"
#include "PageWork.h"
#include "Preferences.h"
#include "SettingsPage.h"
#include "WebAddress.h"

#include "AutoHeightPushButton.h"
#include "Labels.h"
#include "Oval.h"
#include "PageLicense.h"
#include "PictureCanvas.h"
#include "Texts.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QLabel>
#include <QStackedWidget>

namespace {
// Fill for the current page's stage bullet; every other bullet gets kOtherBullet.
const QColor kCurrentBullet(0x36, 0x34, 0xA3);
const QColor kOtherBullet(0xB9, 0xB8, 0xE1);
} // namespace

// SettingsPage's constructor reaches the app and the window through this engine and connects to
// their controls.
WizardEngine::WizardEngine(App &app, wndMain &window, PageWork &work)
    : m_app(app)
    , m_window(window)
    , m_work(work)
    , m_settings(std::make_unique<SettingsPage>(*this))
{
    connect(window.btnContinue(), &QPushButton::clicked, this, &WizardEngine::btnContinue_Action);
    connect(window.btnBack(), &QPushButton::clicked, this, &WizardEngine::btnBack_Action);
    // The default key clicks Continue only while Continue is enabled, so it cannot get past a
    // disabled button.
    connect(&window, &wndMain::defaultKeyPressed, this, [this] {
        if (m_window.btnContinue()->isEnabled())
            m_window.btnContinue()->click();
    });
    connect(window.btnPaypal(), &QPushButton::clicked, this, &WizardEngine::btnPaypal_Action);
    connect(window.pageLicense()->btnViewLicense(), &QPushButton::clicked, this,
            &WizardEngine::btnViewLicense_Action);
    connect(window.cnvHeaderBG(), &PictureCanvas::mouseDown, this, &WizardEngine::cnvHeader_MouseDown);
    connect(window.cnvHeaderX(), &PictureCanvas::mouseDown, this, &WizardEngine::cnvHeader_MouseDown);
}

WizardEngine::~WizardEngine()
{
    // Lets the page work drop its engine and report before the window goes.
    m_work.windowClosing(*this);
}

void WizardEngine::Event_Open()
{
    // Built here, once, from the platform name recorded before the window
    // was requested; the page work's web clients take it now.
    m_userAgent = QLatin1String("Quillmandrel Installer ") + m_app.version().shortVersion + QLatin1Char(' ')
        + m_app.pPlatform();
    // Runs only after m_userAgent is set, because the page work reads it while making its engine.
    m_work.windowOpened(*this);

    m_window.lblPreRelease()->setVisible(m_app.version().isPreRelease());

    // One completion flag per stage bullet, counted until ovlStage returns null. Page 0 starts
    // completed.
    m_panelCompleted.clear();
    for (int i = 0; m_window.ovlStage(i); ++i)
        m_panelCompleted.append(false);
    setPanelCompleted(0, true);
    // Page 0 is already completed, so selecting it starts no work and only updates the buttons.
    selectPanel(0);

    // Preferences are cleared and loaded again on each open, so nothing from an earlier window is
    // left. A stored non-empty X-Plane path is handed to the app.
    m_app.pPreferences().clear();
    m_app.loadPreferences();
    const QString path = Preferences::text(m_app.pPreferences(), Preferences::kXPlanePath).value_or(QString());
    if (!path.isEmpty())
        m_app.setXPlaneFolder(path);
}

int WizardEngine::currentPage() const
{
    return m_window.ppnlMain()->currentIndex();
}

QString WizardEngine::stageTitle(int page) const
{
    const QLabel *label = m_window.txtStage(page);
    return label ? label->text() : QString();
}

wndConfirmLicense *WizardEngine::licenseSheet() const
{
    return m_sheet && m_sheet->isVisible() ? m_sheet.data() : nullptr;
}

void WizardEngine::selectPanel(int page)
{
    m_window.ppnlMain()->setCurrentIndex(page);
    // Walks the bullets until ovlStage returns null. The current page's label is enabled and its
    // text becomes the panel title, which enableContinue reads.
    for (int i = 0; Oval *bullet = m_window.ovlStage(i); ++i) {
        if (i == page) {
            bullet->setFillColor(kCurrentBullet);
            m_window.txtStage(i)->setEnabled(true);
            m_window.txtPanelTitle()->setText(m_window.txtStage(i)->text());
        } else {
            // Labels of pages left behind stay enabled.
            bullet->setFillColor(kOtherBullet);
        }
    }

    // Work runs only on entering an uncompleted page, and each branch returns, leaving the buttons
    // to that work. A completed page, or a title that matches nothing, falls through to automatic
    // Back and Continue.
    if (!m_panelCompleted.value(page)) {
        // The work is chosen by the title, in this order; with equal titles
        // (a faulty translation) the first match wins.
        const QString title = stageTitle(page);
        if (title == Text::wndMain::kStageInstallerVersion())
            return m_work.checkInstallerVersion(*this);
        if (title == Text::wndMain::kStageSettings())
            return m_settings->enter(page);
        if (title == Text::wndMain::kStageLocalScan())
            return m_work.startLocalScan(*this);
        if (title == Text::wndMain::kStageInstall())
            return m_work.startInstall(*this);
        if (title == Text::wndMain::kStageSummary())
            return m_work.buildLibrary(*this);
    }
    enableBack(-1);
    enableContinue(-1);
}

void WizardEngine::setPanelCompleted(int page, bool flag)
{
    // Pages out of range are ignored.
    if (page >= 0 && page < m_panelCompleted.size())
        m_panelCompleted[page] = flag;
}

void WizardEngine::enableBack(int mode)
{
    // -1 is automatic: Back is enabled on every page but page 0. 1 enables it and any other value
    // disables it. For example, enableBack(-1) on page 2 enables it.
    const bool enabled = mode < 0 ? currentPage() != 0 : mode == 1;
    m_window.btnBack()->setEnabled(enabled);
}

void WizardEngine::enableContinue(int mode)
{
    // The caption follows the panel title: Install on the local-scan page, Close on Summary,
    // Continue everywhere else.
    const QString title = m_window.txtPanelTitle()->text();
    QString caption;
    if (title == Text::wndMain::kStageLocalScan())
        caption = Text::wndMain::kInstall();
    else if (title == Text::wndMain::kStageSummary())
        caption = Text::wndMain::kClose();
    else
        caption = Text::wndMain::kContinue();
    m_window.btnContinue()->setText(caption);

    bool enabled = mode == 1;
    if (mode < 0) {
        const int page = currentPage();
        // Never enabled on the last page; otherwise only when the page is completed or is the
        // License page, where Continue opens the sheet. For example, with 7 pages, page 6 stays
        // disabled.
        enabled = page < m_panelCompleted.size() - 1
            && (m_panelCompleted.value(page) || stageTitle(page) == Text::wndMain::kStageLicense());
    }
    m_window.btnContinue()->setEnabled(enabled);
}

void WizardEngine::showMessage(QLabel *label, const QString &text, const QStringList &values)
{
    // A null label is ignored.
    if (label)
        setLabelText(label, App::processParameterizedString(text, values));
}

void WizardEngine::continueClicked()
{
    const int page = currentPage();
    const QString title = stageTitle(page);
    // On an uncompleted License page, Continue opens the sheet instead of moving on;
    // licenseConfirmed completes the page and moves forward.
    if (title == Text::wndMain::kStageLicense() && !m_panelCompleted.value(page)) {
        showLicenseSheet();
        return;
    }
    // On Summary, Continue (captioned Close) quits the application.
    if (title == Text::wndMain::kStageSummary()) {
        m_app.quit();
        return;
    }
    // The next page's work starts only if that page is uncompleted.
    selectPanel(page + 1);
}

void WizardEngine::backClicked()
{
    // Going back reruns the earlier page's work only if that page is uncompleted.
    selectPanel(currentPage() - 1);
}

void WizardEngine::licenseConfirmed()
{
    const int page = currentPage();
    setPanelCompleted(page, true);
    selectPanel(page + 1);
}

void WizardEngine::showLicenseSheet()
{
    // One sheet at a time: the open one, or a new one with its texts looked
    // up afresh. A closed sheet deletes itself.
    if (!licenseSheet()) {
        // The new sheet's three signals are connected once, here.
        m_sheet = new wndConfirmLicense(&m_window);
        connect(m_sheet, &wndConfirmLicense::agreed, this, &WizardEngine::licenseConfirmed);
        // Disagreeing quits the application.
        connect(m_sheet, &wndConfirmLicense::disagreed, &m_app, &App::quit);
        connect(m_sheet, &wndConfirmLicense::readLicenseRequested, this,
                [] { openWebAddress(WebAddresses::licenceDeed()); });
    }
    m_sheet->open();
}

void WizardEngine::btnContinue_Action()
{
    continueClicked();
}

void WizardEngine::btnBack_Action()
{
    backClicked();
}

void WizardEngine::btnPaypal_Action()
{
    openWebAddress(WebAddresses::donation());
}

void WizardEngine::btnViewLicense_Action()
{
    // Opening the deed records nothing: only the sheet's Agree completes the
    // License page.
    openWebAddress(WebAddresses::licenceDeed());
}

void WizardEngine::cnvHeader_MouseDown()
{
    // Clicking either header picture opens the home page.
    openWebAddress(WebAddresses::homePage());
}
