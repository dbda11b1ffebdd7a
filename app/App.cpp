// The application object: version data, preferences, X-Plane folder, start-up.
#include "App.h"

#include "Dialogs.h"
#include "Preferences.h"
#include "PreferencesStore.h"
#include "WebAddress.h"
#include "WizardEngine.h"
#include "XPlaneFolder.h"

#include "ProductFolder.h"

#include "MenuBar1.h"
#include "Texts.h"
#include "wndAbout.h"
#include "wndMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The store and page work are held by reference and are never deleted here. The object connects
// itself to the application's aboutToQuit signal, so the preferences are saved on every orderly
// exit.
App::App(const BuildVersion &version, PreferencesStore &preferences, PageWork &pageWork, QObject *parent)
    : QObject(parent)
    , m_version(version)
    , m_store(preferences)
    , m_pageWork(pageWork)
{
    // Without a QCoreApplication instance nothing is connected, and Event_Close then runs only
    // when called directly.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
}

// The About window and the page engine go before the window they belong to.
App::~App()
{
    delete m_about.data();
    m_wizard.reset();
    // After this reset the remaining members go in reverse order of declaration, so the temporary
    // folder is removed only once the window is gone.
    m_window.reset();
}

void App::installMenuBar()
{
    // Once the window exists it has taken the menu bar, so building a second one would leave it
    // unused; a pending bar is also kept rather than replaced.
    if (m_pendingMenuBar || m_window)
        return;
    m_pendingMenuBar = std::make_unique<MenuBar1>();
    // HelpAbout_Action's returned flag is dropped here.
    connect(m_pendingMenuBar->item(QStringLiteral("HelpAbout")), &QAction::triggered, this,
            [this] { HelpAbout_Action(); });
    connect(m_pendingMenuBar->item(QStringLiteral("FileQuit")), &QAction::triggered, this, &App::quit);
}

void App::Event_Open()
{
    // Qt keeps no shared cache of web responses, so there is none to empty.
    // The platform name comes first: the main window builds its User-Agent
    // from it when it opens.
    m_platform = QStringLiteral("Linux");
    // mainWindow builds the window hidden on first request, so it must be shown here.
    mainWindow().show();
}

void App::Event_Close()
{
    // Any failure to write is ignored here as well.
    savePreferences();
}

bool App::HelpAbout_Action()
{
    // m_about is a QPointer and turns null once the About window is destroyed, so a closed window
    // is built anew on the next request.
    if (!m_about) {
        wndMain &window = mainWindow();
        // It is parented to the main window, so it is destroyed with it if it is still open then.
        m_about = new wndAbout(WebAddresses::homePage().host(), m_version.shortVersion, &window);
        connect(m_about, &wndAbout::homePageRequested, this, [] { openWebAddress(WebAddresses::homePage()); });
        m_about->AddMenuHandlers(*window.menuBar1());
    }
    // An About window that is already open is brought to the front and focused rather than
    // duplicated.
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
    return true;
}

wndAbout *App::aboutWindow() const
{
    return m_about.data();
}

wndMain &App::mainWindow()
{
    if (!m_window) {
        // This builds the menu bar only if installMenuBar has not run; otherwise it returns at
        // once and the pending bar is used.
        installMenuBar();
        // The window takes ownership, leaving m_pendingMenuBar null, which is why installMenuBar
        // checks m_window too.
        m_window = std::make_unique<wndMain>(m_pendingMenuBar.release());
        connect(m_window.get(), &wndMain::closeRequested, this, &App::quit);
        // The page engine borrows the window and the page work, so it is created after the window
        // and must be destroyed before it.
        m_wizard = std::make_unique<WizardEngine>(*this, *m_window, m_pageWork);
        m_wizard->Event_Open();
    }
    return *m_window;
}

WizardEngine &App::wizard()
{
    // This is called for its side effect, so m_wizard is never null when dereferenced below.
    mainWindow();
    return *m_wizard;
}

void App::loadPreferences()
{
    // With no stored file the dictionary keeps whatever it already holds.
    if (!m_store.exists())
        return;
    // Nothing of a file that is read only in part survives.
    if (!m_store.load(m_preferences))
        m_preferences.clear();
}

void App::savePreferences()
{
    // A failed write is not reported: the run's settings are then lost.
    m_store.save(m_preferences);
}

bool App::getXPlaneFolder()
{
    // Linux has no "Applications" folder on a boot volume: the chooser
    // starts in the home folder.
    const QString start = QDir::homePath();
    // This is null if the main window has not been built yet, so the dialogs then have no parent.
    QWidget *parent = m_window.get();
    for (;;) {
        const QString chosen = Dialogs::chooseFolder(parent, Text::App::kLocateXPlaneFolder(),
                                                     Text::App::kLocateXPlaneFolder(), start);
        // An empty result means cancel; m_xplaneFolder and the preference are left as they were.
        if (chosen.isEmpty())
            return false;
        if (XPlaneFolder::isValid(chosen)) {
            m_xplaneFolder = XPlaneFolder::nativePath(chosen);
            Preferences::setText(m_preferences, Preferences::kXPlanePath, m_xplaneFolder);
            return true;
        }
        // After the message the loop shows the chooser again, starting from the home folder.
        Dialogs::showMessageBox(parent, Text::App::kErrorNoCustomSceneryFolder());
    }
}

bool App::setupQMDFolder()
{
    if (m_xplaneFolder.isEmpty())
        return false;
    const ProductFolder folder(m_xplaneFolder);
    // This is set before setUp, so even a failed set-up leaves pQmdFolderItem naming the product
    // folder.
    m_qmdFolderItem = folder.path();
    const ProductFolder::Result result = folder.setUp();
    const QString product = QDir::toNativeSeparators(folder.path());
    const QString older = QDir::toNativeSeparators(result.olderFolder);
    QString message;
    switch (result.outcome) {
    case ProductFolder::Outcome::Done:
        return true;
    case ProductFolder::Outcome::UnreachableLink: {
        // The link's target path fills ${2}, after the product folder in ${1}.
        const QString target = QDir::toNativeSeparators(QFileInfo(folder.path()).symLinkTarget());
        message = processParameterizedString(Text::App::kErrorLibraryFolderUnreachable(), {product, target});
        break;
    }
    case ProductFolder::Outcome::OlderFolderMounted:
        message = processParameterizedString(Text::App::kErrorOlderLibraryFolderMounted(), {older, product});
        break;
    case ProductFolder::Outcome::OlderFolderNotRenamed:
        message = processParameterizedString(Text::App::kErrorOlderLibraryFolderNotRenamed(),
                                             {older, product, qt_error_string(result.error)});
        break;
    case ProductFolder::Outcome::NotCreated:
        message = processParameterizedString(
            Text::App::kErrorLibraryFolderNotCreated(),
            {product, qt_error_string(result.error), QDir::toNativeSeparators(folder.customScenery())});
        break;
    case ProductFolder::Outcome::NotUsable:
        message = processParameterizedString(Text::App::kErrorLibraryFolderNotUsable(),
                                             {product, qt_error_string(result.error)});
        break;
    }
    Dialogs::showMessageBox(m_window.get(), message);
    return false;
}

void App::quit()
{
    emit quitRequested();
}

QString App::processParameterizedString(const QString &text, const QStringList &values)
{
    QString result = text;
    // Replacement runs in order, one value at a time. For example, with text "${1}" and values
    // {"${2}", "x"}, step 1 gives "${2}" and step 2 gives "x". "${10}" is not touched by step 1,
    // because "${1}" needs the closing brace straight after the 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        result.replace(QLatin1String("${") + QString::number(i + 1) + QLatin1Char('}'), values.at(i));
    return result;
}
