// Process entry of the Quillmandrel Installer.
#include "App.h"
#include "PropertyListPreferencesStore.h"
#include "TerminationSignals.h"
#include "UpdatePageWork.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Qt 6 always draws at the screen's full resolution; there is no switch
    // for high-resolution drawing to turn on.
    QApplication application(argc, argv);

    // Texts are looked up in the user's language where a catalogue has them.
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("quillmandrel"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QApplication::installTranslator(&translator);

    // Asked to end by a signal, it quits the same way as by Quit, so the
    // preferences are saved and the run's temporary folder is removed. Taken
    // over before anything is made that quitting must undo.
    TerminationSignals termination;

    PropertyListPreferencesStore preferences(PropertyListPreferencesStore::defaultFilePath());
    // The servers this build was made for.
    UpdatePageWork pageWork(ServerSettings::build());
    App app(BuildVersion::current(), preferences, pageWork);
    app.installMenuBar();
    // Queued, so that whatever asked to quit (a closing sheet, a menu
    // command) finishes first; quitting then closes the application, which
    // saves the preferences.
    QObject::connect(&app, &App::quitRequested, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&termination, &TerminationSignals::received, &app, &App::quit);

    app.Event_Open();
    return application.exec();
}
