// The application object: version data, preferences, X-Plane folder, start-up.
#include "App.h"

#include "PreferencesStore.h"
#include "WizardEngine.h"

#include "MenuBar1.h"
#include "Texts.h"
#include "wndMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>

App::App(const BuildVersion &version, PreferencesStore &preferences, PageWork &pageWork, QObject *parent)
    : QObject(parent)
    , m_version(version)
    , m_store(preferences)
    , m_pageWork(pageWork)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
}

// The page engine goes before the window whose controls it holds.
App::~App()
{
    m_wizard.reset();
    m_window.reset();
}

void App::installMenuBar()
{
    if (m_pendingMenuBar || m_window)
        return;
    m_pendingMenuBar = std::make_unique<MenuBar1>();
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
    mainWindow().show();
}

void App::Event_Close()
{
    savePreferences();
}

bool App::HelpAbout_Action()
{
    // A plain box with the name and version stands in for the About window
    // until it is built; one at a time, brought forward when already open.
    if (!m_about) {
        m_about = new QMessageBox(QMessageBox::NoIcon, Text::wndAbout::kWindowTitle(),
                                  Text::App::kApplicationName() + QLatin1Char('\n') + QLatin1Char('v')
                                      + m_version.shortVersion,
                                  QMessageBox::Close, m_window.get());
        m_about->setObjectName(QStringLiteral("wndAbout"));
        m_about->setTextFormat(Qt::PlainText);
        m_about->setWindowModality(Qt::NonModal);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
    return true;
}

wndMain &App::mainWindow()
{
    if (!m_window) {
        installMenuBar();
        m_window = std::make_unique<wndMain>(m_pendingMenuBar.release());
        m_wizard = std::make_unique<WizardEngine>(*this, *m_window, m_pageWork);
        m_wizard->Event_Open();
    }
    return *m_window;
}

WizardEngine &App::wizard()
{
    mainWindow();
    return *m_wizard;
}

void App::loadPreferences()
{
    if (!m_store.exists())
        return;
    // Nothing of a file that is read only in part survives.
    if (!m_store.load(m_preferences))
        m_preferences = QVariantMap();
}

void App::savePreferences()
{
    // A failed write is not reported: the run's settings are then lost.
    m_store.save(m_preferences);
}

void App::quit()
{
    emit quitRequested();
}

QString App::processParameterizedString(const QString &text, const QStringList &values)
{
    QString result = text;
    for (qsizetype i = 0; i < values.size(); ++i)
        result.replace(QLatin1String("${") + QString::number(i + 1) + QLatin1Char('}'), values.at(i));
    return result;
}
