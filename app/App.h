// The application object: version data, preferences, X-Plane folder, start-up.
#ifndef APP_APP_H
#define APP_APP_H

#include "BuildVersion.h"

#include "TemporaryFolder.h"

#include "manifest/Dictionary.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class MenuBar1;
class PageWork;
class PreferencesStore;
class WizardEngine;
class wndAbout;
class wndMain;

// One per process, created after the QApplication and living as long as it.
// It carries the build's version data, the platform name, the preferences,
// the X-Plane folder and the product folder for the whole run, owns the run's
// temporary folder, the main window and its page engine, and answers the
// application-wide menu commands. It never quits the process itself: it
// emits quitRequested(), which the process entry connects to
// QCoreApplication::quit; the application's aboutToQuit then saves the
// preferences. User-interface thread only.
//
// The work behind the pages (PageWork) reaches this object through
// WizardEngine::app(): the data above are what it reads, and the folders and
// preferences are what it may change.
class App : public QObject
{
    Q_OBJECT
public:
    // The store and the page work are borrowed for the object's lifetime.
    App(const BuildVersion &version, PreferencesStore &preferences, PageWork &pageWork, QObject *parent = nullptr);
    ~App() override;

    // Version numbers, short version text and release stage of the build.
    const BuildVersion &version() const { return m_version; }

    // Empty until Event_Open, then the platform's name ("Linux").
    const QString &pPlatform() const { return m_platform; }
    // Emptied and loaded when the main window opens; read and typed through
    // Preferences (Preferences.h).
    Dictionary &pPreferences() { return m_preferences; }
    const Dictionary &pPreferences() const { return m_preferences; }
    // The X-Plane folder's native path; empty while it is not known. Not
    // tested here: the Settings page tests it.
    const QString &pXPlaneFolder() const { return m_xplaneFolder; }
    void setXPlaneFolder(const QString &nativePath) { m_xplaneFolder = nativePath; }
    // The product folder "Quillmandrel" of the X-Plane folder; empty until
    // setupQMDFolder has run.
    const QString &pQmdFolderItem() const { return m_qmdFolderItem; }
    // The run's private folder for downloads and extracted files: made with
    // this object and removed with everything in it when this object goes,
    // after the main window, whichever way the program quits.
    TemporaryFolder &temporaryFolder() { return m_temporary; }

    // Start-up: builds MenuBar1 and binds its About and Quit items. Call
    // once, before the main window is first requested.
    void installMenuBar();
    // The application has opened: records the platform name, then creates
    // the main window and shows it.
    void Event_Open();
    // The application is closing: saves the preferences.
    void Event_Close();
    // The About command: shows the About window (the open one, or a new
    // one); returns true (handled).
    bool HelpAbout_Action();
    // The About window while it is open, otherwise null.
    wndAbout *aboutWindow() const;

    // The main window, created (hidden, with its open handler run) on the
    // first request; later requests return the same window.
    wndMain &mainWindow();
    WizardEngine &wizard();

    void loadPreferences();
    void savePreferences();

    // The folder chooser, shown until the user picks a folder that holds an
    // item "Custom Scenery" (true: pXPlaneFolder and the XPlanePath
    // preference then name it) or cancels (false: nothing changed). Any
    // other folder gets a message box and the chooser again.
    bool getXPlaneFolder();
    // Sets pQmdFolderItem from pXPlaneFolder and makes the product folder
    // exist (ProductFolder::setUp). Does nothing while no X-Plane folder is
    // known; the callers make sure it holds "Custom Scenery". False when
    // nothing was done, or when the set-up met what it may not change (a
    // product folder that is a link to no folder, an older folder that is a
    // mount point or could not be renamed), could not create the product
    // folder or found it refusing the user (not to be entered, read or
    // written), which a message box then tells the user with the system's
    // reason.
    bool setupQMDFolder();

    // Asks the process to end (Quit, Continue on Summary, Disagree, closing
    // the main window).
    void quit();

    // Replaces "${1}", "${2}", ... by the values, in ascending order of the
    // number, each step working on the result of the steps before it; a
    // placeholder without a value stays as it is. Without values the text
    // comes back unchanged.
    static QString processParameterizedString(const QString &text, const QStringList &values);

signals:
    void quitRequested();

private:
    BuildVersion m_version;
    PreferencesStore &m_store;
    PageWork &m_pageWork;

    QString m_platform;
    Dictionary m_preferences;
    QString m_xplaneFolder;
    QString m_qmdFolderItem;
    // Before the window: the page work's downloads end before it goes.
    TemporaryFolder m_temporary;

    std::unique_ptr<MenuBar1> m_pendingMenuBar; // until the main window takes it
    std::unique_ptr<wndMain> m_window;
    std::unique_ptr<WizardEngine> m_wizard;
    QPointer<wndAbout> m_about;
};

#endif // APP_APP_H
