// The work the wizard starts when it enters a page that is not completed.
#ifndef APP_PAGEWORK_H
#define APP_PAGEWORK_H

class WizardEngine;

// The seam between the page engine and the work behind the pages. The engine
// calls exactly one of these, on the user-interface thread, when it enters a
// page that is not completed, choosing it by the page's stage title. The work
// reports back only through the wizard's operations (showMessage,
// enableBack, enableContinue, setPanelCompleted, selectPanel). Each call but
// buildLibrary sets Back and Continue itself; buildLibrary leaves them to
// whoever selected the Summary page. A call must not block: long work runs
// elsewhere and reports through queued signals.
class PageWork
{
public:
    virtual ~PageWork() = default;

    virtual void checkInstallerVersion(WizardEngine &wizard) = 0; // Installer Version
    virtual void enterSettings(WizardEngine &wizard) = 0;         // Settings
    virtual void startLocalScan(WizardEngine &wizard) = 0;        // Compare Local To Remote
    virtual void startInstall(WizardEngine &wizard) = 0;          // Install
    virtual void buildLibrary(WizardEngine &wizard) = 0;          // Summary
};

#endif // APP_PAGEWORK_H
