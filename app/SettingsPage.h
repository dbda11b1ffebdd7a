// The Settings page's work: its entry, storing each setting, the X-Plane folder buttons and the links.
#ifndef APP_SETTINGSPAGE_H
#define APP_SETTINGSPAGE_H

#include <QObject>

class App;
class PageSettings;
class WizardEngine;
class wndMain;

// Owned by the page engine, for the main window's life. Every method runs on
// the user-interface thread. Each setting control stores its preference
// when the user changes it (a click, or a new row in the popup); setting a
// control from the preferences runs no storing method.
class SettingsPage : public QObject
{
    Q_OBJECT
public:
    explicit SettingsPage(WizardEngine &wizard);

    // The Settings page was entered while not completed: tests the X-Plane
    // folder (when valid: sets up the product folder, shows its path and
    // completes the page, unless the set-up fails, which App::setupQMDFolder
    // tells the user; otherwise shows "[Not Set]" and disables Continue),
    // restores the install-type controls whose preference is present and
    // shows the four library settings as the library gets them
    // (Preferences::librarySettings: a setting never chosen shows its
    // default), then sets Back and Continue automatic.
    void enter(int page);

    // Each stores its preference from the controls it reads.
    void backupLibraryChanged();
    void seasonsChanged();
    void coreStaticAircraftChanged();
    void coreHDForestsChanged();
    void installTypeChanged();
    void deleteUnusedChanged();
    void scanDisabledChanged();

    // The two folder buttons. Each accepts a valid X-Plane folder (set up
    // its product folder, complete this page unless the set-up fails,
    // reopen every later page, show the path, Continue automatic) or changes
    // nothing.
    void btnSetXPlaneFolder_Action();
    void btnUseSteam_Action();

private:
    void acceptXPlaneFolder();
    void restoreSettings();

    App &m_app;
    WizardEngine &m_wizard;
    wndMain &m_window;
    PageSettings &m_page;
};

#endif // APP_SETTINGSPAGE_H
