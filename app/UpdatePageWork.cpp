// UpdatePageWork: the work behind the wizard's pages, done by the update engine.
#include "UpdatePageWork.h"

#include "App.h"
#include "PageReport.h"
#include "Preferences.h"
#include "WizardEngine.h"

#include "UpdateEngine.h"

#include "wndMain.h"

#include <QCheckBox>
#include <QRadioButton>

// The copied settings go to each engine that windowOpened makes.
UpdatePageWork::UpdatePageWork(const ServerSettings &servers)
    : m_servers(servers)
{
}

UpdatePageWork::~UpdatePageWork() = default;

InstallerBuild UpdatePageWork::installerBuild(const WizardEngine &wizard)
{
    const BuildVersion &version = wizard.app().version();
    // Counted as stable exactly when the version is not a pre-release.
    return {version.shortVersion, !version.isPreRelease()};
}

LocalScanInputs UpdatePageWork::localScanInputs(const WizardEngine &wizard)
{
    const App &app = wizard.app();
    LocalScanInputs inputs;
    inputs.productFolder = app.pQmdFolderItem();
    // An empty X-Plane path leaves xplaneFolder at its default instead of setting an empty string.
    if (!app.pXPlaneFolder().isEmpty())
        inputs.xplaneFolder = app.pXPlaneFolder();
    // A missing install-type preference becomes an empty string. The two flags below are read from
    // the window's controls, not from the preferences.
    inputs.installType = Preferences::text(app.pPreferences(), Preferences::kInstallType).value_or(QString());
    inputs.scanDisabled = wizard.window().chkScanDisabled()->isChecked();
    inputs.minimalInstall = wizard.window().rdoInstallTypeMinimal()->isChecked();
    return inputs;
}

LibrarySettings UpdatePageWork::librarySettings(const WizardEngine &wizard)
{
    const App &app = wizard.app();
    LibrarySettings settings = Preferences::librarySettings(app.pPreferences());
    // Preferences::librarySettings supplies the settings; only the product folder is added here.
    settings.productFolder = app.pQmdFolderItem();
    return settings;
}

void UpdatePageWork::windowOpened(WizardEngine &wizard)
{
    // An engine left from an earlier window is dropped first, so at most one engine exists at a
    // time.
    windowClosing(wizard);
    m_report = std::make_unique<PageReport>(wizard);
    // The report is made first because the engine borrows it.
    m_engine = std::make_unique<UpdateEngine>(*m_report, m_servers, installerBuild(wizard),
                                              wizard.app().temporaryFolder());
    m_engine->setUserAgent(wizard.userAgent());
}

void UpdatePageWork::windowClosing(WizardEngine &)
{
    // The engine first: it waits for its workers and drops its requests.
    m_engine.reset();
    // The report goes only after the engine, which may still use it while it shuts down.
    m_report.reset();
}

void UpdatePageWork::checkInstallerVersion(WizardEngine &)
{
    // Does nothing while no window is open; the other page calls follow the same rule.
    if (m_engine)
        m_engine->checkInstallerVersion();
}

void UpdatePageWork::startLocalScan(WizardEngine &wizard)
{
    if (m_engine)
        m_engine->startLocalScan(localScanInputs(wizard));
}

void UpdatePageWork::startInstall(WizardEngine &)
{
    if (m_engine)
        m_engine->startInstall();
}

void UpdatePageWork::buildLibrary(WizardEngine &wizard)
{
    if (m_engine)
        m_engine->buildLibrary(librarySettings(wizard));
}
