// The application object: version data, preferences, X-Plane folder, start-up.
#ifndef APP_APP_H
#define APP_APP_H

#include "BuildVersion.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class MenuBar1;
class PageWork;
class PreferencesStore;
class QMessageBox;
class WizardEngine;
class wndMain;

// One per process, created after the QApplication and living as long as it.
// It carries the build's version data, the platform name, the preferences
// and the X-Plane folder for the whole run, owns the main window and its
// page engine, and answers the application-wide menu commands. It never
// quits the process itself: it emits quitRequested(), which the process
// entry connects to QCoreApplication::quit. User-interface thread only.
class App : public QObject
{
    Q_OBJECT
public:
    // The store and the page work are borrowed for the object's lifetime.
    App(const BuildVersion &version, PreferencesStore &preferences, PageWork &pageWork, QObject *parent = nullptr);
    ~App() override;

    const BuildVersion &version() const { return m_version; }

    // Empty until Event_Open, then the platform's name ("Linux").
    const QString &pPlatform() const { return m_platform; }
    // Created empty and loaded when the main window opens.
    QVariantMap &pPreferences() { return m_preferences; }
    // The X-Plane folder's native path; empty while it is not known.
    const QString &pXPlaneFolder() const { return m_xplaneFolder; }
    void setXPlaneFolder(const QString &nativePath) { m_xplaneFolder = nativePath; }

    // Start-up: builds MenuBar1 and binds its About and Quit items. Call
    // once, before the main window is first requested.
    void installMenuBar();
    // The application has opened: records the platform name, then creates
    // the main window and shows it.
    void Event_Open();
    // The application is closing: saves the preferences.
    void Event_Close();
    // The About command; returns true (handled).
    bool HelpAbout_Action();

    // The main window, created (hidden, with its open handler run) on the
    // first request; later requests return the same window.
    wndMain &mainWindow();
    WizardEngine &wizard();

    void loadPreferences();
    void savePreferences();

    // Asks the process to end (Quit, Continue on Summary, Disagree).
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
    QVariantMap m_preferences;
    QString m_xplaneFolder;

    std::unique_ptr<MenuBar1> m_pendingMenuBar; // until the main window takes it
    std::unique_ptr<wndMain> m_window;
    std::unique_ptr<WizardEngine> m_wizard;
    QPointer<QMessageBox> m_about;
};

#endif // APP_APP_H
