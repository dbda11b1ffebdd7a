// UpdatePageWork: the work behind the wizard's pages, done by the update engine.
#ifndef APP_UPDATEPAGEWORK_H
#define APP_UPDATEPAGEWORK_H

#include "PageWork.h"

#include "ServerSettings.h"
#include "UpdateInputs.h"

#include <memory>

class PageReport;
class UpdateEngine;

// The page work of the installer: for each main window, an UpdateEngine
// (with its three HTTP clients, threads and timers) that reports through a
// PageReport, made when the window opens, with the window's User-Agent, and
// gone before the window. Each page's call hands the engine plain values,
// taken here on the user-interface thread from the application object and
// the install-type state: the installer's version when the engine is made,
// the scan's inputs when page 4's work starts, the library settings when
// the Summary page is entered. It decides nothing itself.
class UpdatePageWork : public PageWork
{
public:
    // servers: ServerSettings::build() in the installer; the tests' server.
    explicit UpdatePageWork(const ServerSettings &servers);
    ~UpdatePageWork() override;

    void windowOpened(WizardEngine &wizard) override;
    void windowClosing(WizardEngine &wizard) override;

    void checkInstallerVersion(WizardEngine &wizard) override;
    void startLocalScan(WizardEngine &wizard) override;
    void startInstall(WizardEngine &wizard) override;
    void buildLibrary(WizardEngine &wizard) override;

    // The engine of the open window; none while no window is open.
    UpdateEngine *engine() const { return m_engine.get(); }

    // What page 4's work reads, as the wizard holds it now.
    static LocalScanInputs localScanInputs(const WizardEngine &wizard);
    static InstallerBuild installerBuild(const WizardEngine &wizard);
    // What the Summary page's work reads: the product folder and the
    // library settings as the Settings page shows them.
    static LibrarySettings librarySettings(const WizardEngine &wizard);

private:
    ServerSettings m_servers;
    std::unique_ptr<PageReport> m_report;
    std::unique_ptr<UpdateEngine> m_engine; // after the report, which it borrows
};

#endif // APP_UPDATEPAGEWORK_H
