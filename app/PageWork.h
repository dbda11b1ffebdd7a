// The work the wizard starts when it enters a page that is not completed.
#ifndef APP_PAGEWORK_H
#define APP_PAGEWORK_H

class WizardEngine;

// The seam between the page engine and the update engine's work behind the
// pages. The engine calls exactly one of these, on the user-interface thread,
// when it enters a page that is not completed, choosing it by the page's
// stage title (the Settings page's entry is the wizard's own, SettingsPage).
// The work reports back only through the wizard's operations (showMessage,
// enableBack, enableContinue, setPanelCompleted, selectPanel). Each call but
// buildLibrary sets Back and Continue itself; buildLibrary leaves them to
// whoever selected the Summary page. A call must not block: long work runs
// elsewhere and reports through queued signals.
//
// What the work needs of the run it reaches through the wizard it is given:
// wizard.app() holds the build's version and release stage, the platform
// name, the preferences (read through Preferences.h), the X-Plane folder and
// the product folder (pQmdFolderItem); wizard.userAgent() is the User-Agent
// of every request; wizard.window() holds the controls. A worker thread is
// handed copies of what it needs when it starts, never these objects.
//
// The work may also hold members that live as long as the main window (the
// update engine's HTTP clients, threads and timers): the engine tells it
// when the window has opened, right after the User-Agent is built, and when
// the window is about to go.
class PageWork
{
public:
    virtual ~PageWork() = default;

    virtual void windowOpened(WizardEngine &wizard) {}
    virtual void windowClosing(WizardEngine &wizard) {}

    virtual void checkInstallerVersion(WizardEngine &wizard) = 0; // Installer Version
    virtual void startLocalScan(WizardEngine &wizard) = 0;        // Compare Local To Remote
    virtual void startInstall(WizardEngine &wizard) = 0;          // Install
    virtual void buildLibrary(WizardEngine &wizard) = 0;          // Summary
};

#endif // APP_PAGEWORK_H
