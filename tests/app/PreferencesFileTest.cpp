// Tests of the preferences file: a property list that keeps every key and value across a run, saved on every road out.
#include "App.h"
#include "Fakes.h"
#include "Preferences.h"
#include "PropertyListPreferencesStore.h"
#include "WizardEngine.h"

#include "AutoHeightPushButton.h"
#include "MenuBar1.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <unistd.h>

// Each test points the default preferences path into a fresh scratch folder, runs the real App
// against a PropertyListPreferencesStore on that file, and then checks the file from outside:
// through a Python property-list reader, by its raw bytes, or by loading it again.
class PreferencesFileTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstRunCreatesTheFolderAndAnEmptyList();
    void everyKeyKindAndValueSurvivesARun();
    void aFileThatCannotBeReadStartsEmptyIsKeptAndReplaced_data();
    void aFileThatCannotBeReadStartsEmptyIsKeptAndReplaced();
    void theFileIsReplacedWholeNeverWrittenInPlace();
    void everyRoadOutSaves_data();
    void everyRoadOutSaves();

private:
    // Python's plistlib, run on the file: its values one per line.
    QStringList plistlib(const QString &mode, const QString &path);
    // One run of the installer: open, do, close.
    void run(const std::function<void(App &)> &during);
    // A failed open marks the test failed, but QVERIFY returns only from this helper, so the
    // calling test goes on without the file.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Held by pointer so init() can make a new empty folder for each test function and cleanup()
    // can delete it.
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_file;
    // Reset in init() so the calls recorded in one test do not carry into the next.
    RecordingPageWork m_work;
};

void PreferencesFileTest::init()
{
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    // The default path follows XDG_CONFIG_HOME, so every run's file lands in the scratch folder.
    // The config subfolder itself is not created, and the first-run test relies on that.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_scratch->filePath(QStringLiteral("config"))));
    m_file = PropertyListPreferencesStore::defaultFilePath();
    // Guards the redirection: if the default path ignored the variable, these tests would write to
    // the user's real preferences.
    QCOMPARE(m_file, m_scratch->filePath(QStringLiteral("config/Quillmandrel Installer.plist")));
    m_work = RecordingPageWork();
}

void PreferencesFileTest::cleanup()
{
    qunsetenv("XDG_CONFIG_HOME");
    m_scratch.reset();
}

QStringList PreferencesFileTest::plistlib(const QString &mode, const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(QMD_SOURCE_DIR "/tests/manifest/plist_peer.py"), mode, path});
    // A run that does not end within a minute, or that exits nonzero, yields a single failure line
    // instead of its output. Comparisons against it then fail rather than pass on an empty list.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {QStringLiteral("plistlib failed")};
    }
    // Trimmed before splitting so that a trailing newline does not add an empty last entry.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
}

void PreferencesFileTest::run(const std::function<void(App &)> &during)
{
    // Each run gets a new store and App, so nothing carries over in memory; only the file links
    // one run to the next.
    PropertyListPreferencesStore store(m_file);
    App app(BuildVersion::current(), store, m_work);
    app.installMenuBar();
    app.Event_Open();
    during(app);
    // The later dumps show that the file is written by the time Event_Close returns.
    app.Event_Close();
}

void PreferencesFileTest::firstRunCreatesTheFolderAndAnEmptyList()
{
    QVERIFY(!QFileInfo::exists(m_scratch->filePath(QStringLiteral("config"))));
    run([](App &app) { QVERIFY(app.pPreferences().isEmpty()); });
    // "dict 0" is the reader's line for a dictionary with no entries.
    QCOMPARE(plistlib(QStringLiteral("dump"), m_file), QStringList{"dict 0"});
}

void PreferencesFileTest::everyKeyKindAndValueSurvivesARun()
{
    // The folder is made here because the Python writer, not the installer, creates this file.
    QDir().mkpath(QFileInfo(m_file).path());
    // Written by another program: every kind of value a property list holds,
    // keys the installer does not know among them.
    const QStringList written = plistlib(QStringLiteral("sample"), m_file);
    // More than 20 lines shows that the sample holds many values, not just a few.
    QVERIFY(written.size() > 20);
    run([](App &app) {
        const Dictionary &preferences = app.pPreferences();
        QCOMPARE(app.pXPlaneFolder(), QStringLiteral("/home/pilot/X-Plane 12"));
        QCOMPARE(Preferences::text(preferences, Preferences::kInstallType), std::optional<QString>("minimal"));
        QCOMPARE(Preferences::boolean(preferences, Preferences::kDeleteUnused), std::optional<bool>(true));
        // Read in the file's order.
        QCOMPARE(preferences.keys().mid(0, 3), (QStringList{"XPlanePath", "InstallType", "DeleteUnused"}));
        QVERIFY(preferences.value(u"nested") && preferences.value(u"nested")->dictionary());
    });
    // The run rewrote the file, yet the reader sees the same lines, so unknown keys and every kind
    // of value survive a load and a save.
    QCOMPARE(plistlib(QStringLiteral("dump"), m_file), written);

    // And a change of this run joins them.
    run([](App &app) { Preferences::setText(app.pPreferences(), Preferences::kSeasons, QStringLiteral("sam")); });
    QStringList changed = written;
    // The reader prints keys and texts base64-encoded after their kind, so the expected lines are
    // built the same way. The line after a key holds that key's value.
    const qsizetype at = changed.indexOf(QStringLiteral("key ") + QString::fromLatin1(QByteArray("Seasons").toBase64()));
    QVERIFY(at > 0);
    changed[at + 1] = QStringLiteral("str ") + QString::fromLatin1(QByteArray("sam").toBase64());
    QCOMPARE(plistlib(QStringLiteral("dump"), m_file), changed);
}

void PreferencesFileTest::aFileThatCannotBeReadStartsEmptyIsKeptAndReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not well-formed") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>XPlanePath"
                                                   "</key><string>/x</string>");
    QTest::newRow("a later version") << QByteArray("<?xml version=\"1.0\"?><plist version=\"2.0\"><dict><key>XPlanePath"
                                                   "</key><string>/x</string></dict></plist>");
    // The length 12 is given explicitly because the bytes begin with a zero, which would end a
    // plain C-string literal.
    QTest::newRow("not XML at all") << QByteArray("\x00\x01\x02 bplist00", 12);
}

void PreferencesFileTest::aFileThatCannotBeReadStartsEmptyIsKeptAndReplaced()
{
    QFETCH(QByteArray, content);
    QDir().mkpath(QFileInfo(m_file).path());
    const QString copy = m_file + QStringLiteral(".unreadable");
    // The copy's name is the file's name plus a suffix; this check fixes that name before the test
    // reads the copy.
    QCOMPARE(PropertyListPreferencesStore(m_file).unreadableCopyPath(), copy);
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    // Hidden files are listed too, so a temporary file left behind by a save would show up in the
    // comparison.
    const auto files = [this] { return QDir(QFileInfo(m_file).path()).entryList(QDir::Files | QDir::Hidden); };

    write(m_file, content);
    run([](App &app) {
        QVERIFY(app.pPreferences().isEmpty());
        QVERIFY(app.pXPlaneFolder().isEmpty());
        // One change is made so the saved file proves the unreadable content was replaced, not
        // merged into.
        Preferences::setBoolean(app.pPreferences(), Preferences::kStaticAircraft, true);
    });
    Dictionary saved;
    QVERIFY(PropertyListPreferencesStore(m_file).load(saved));
    QCOMPARE(describe(saved), QStringList{"StaticAircraft: true"});
    // The file the run could not read is kept beside it, byte for byte.
    QCOMPARE(read(copy), content);
    // Exactly two files remain, the new list and its copy, so the save leaves no temporary file
    // behind.
    QCOMPARE(files(), (QStringList{"Quillmandrel Installer.plist", "Quillmandrel Installer.plist.unreadable"}));

    // A file that reads keeps no copy of itself, and the earlier copy stays.
    run([](App &app) { QCOMPARE(describe(app.pPreferences()), QStringList{"StaticAircraft: true"}); });
    QCOMPARE(read(copy), content);

    // A later file that cannot be read takes the place of that one copy.
    const QByteArray later = content + QByteArray("\nlater");
    write(m_file, later);
    run([](App &app) { QVERIFY(app.pPreferences().isEmpty()); });
    // The copy now holds the later bytes: only one copy is ever kept, and a newer unreadable file
    // overwrites it.
    QCOMPARE(read(copy), later);
    QCOMPARE(files(), (QStringList{"Quillmandrel Installer.plist", "Quillmandrel Installer.plist.unreadable"}));
    saved.clear();
    QVERIFY(PropertyListPreferencesStore(m_file).load(saved));
    // That run set nothing, so the list saved in place of the unreadable file is empty.
    QVERIFY(saved.isEmpty());
}

void PreferencesFileTest::theFileIsReplacedWholeNeverWrittenInPlace()
{
    QDir().mkpath(QFileInfo(m_file).path());
    run([](App &app) { Preferences::setText(app.pPreferences(), Preferences::kSeasons, QStringLiteral("sam")); });
    const QString before = m_scratch->filePath(QStringLiteral("before.plist"));
    // A hard link gives the first run's file a second name. If the next save wrote into that same
    // file, both names would show the new text.
    QVERIFY(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(before).constData()) == 0);
    run([](App &app) { Preferences::setText(app.pPreferences(), Preferences::kSeasons, QStringLiteral("xplane")); });
    // A new file took the old one's name: the old file, still reachable by
    // its second name, was never touched, so a crash while writing would
    // have left it whole.
    QFile old(before);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().contains("<string>sam</string>"));
    QFile current(m_file);
    QVERIFY(current.open(QIODevice::ReadOnly));
    QVERIFY(current.readAll().contains("<string>xplane</string>"));
    // Only one name is left in the config folder. The link sits in the scratch root, and no
    // temporary file from the save remains.
    QCOMPARE(QDir(QFileInfo(m_file).path()).entryList(QDir::Files), QStringList{"Quillmandrel Installer.plist"});
}

void PreferencesFileTest::everyRoadOutSaves_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("File > Quit") << "quit";
    QTest::newRow("Continue on Summary") << "summary";
    QTest::newRow("Disagree on the licence sheet") << "disagree";
    QTest::newRow("the window's close button") << "close";
}

void PreferencesFileTest::everyRoadOutSaves()
{
    QFETCH(QString, road);
    PropertyListPreferencesStore store(m_file);
    // Built here rather than through run() because this test must spin the event loop until the
    // app asks to quit.
    App app(BuildVersion::current(), store, m_work);
    app.installMenuBar();
    // As the process entry connects it.
    connect(&app, &App::quitRequested, QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    app.Event_Open();
    QVERIFY(QTest::qWaitForWindowExposed(&app.mainWindow()));
    // A value set before leaving, which the saved file must hold whichever road is taken.
    Preferences::setText(app.pPreferences(), Preferences::kBackupLibraries, QStringLiteral("disabled"));

    // Deferred with a zero timer so the road is taken only after exec() has started the loop that
    // quit() ends.
    QTimer::singleShot(0, &app, [&] {
        wndMain &window = app.mainWindow();
        if (road == u"quit") {
            window.menuBar1()->item(QStringLiteral("FileQuit"))->trigger();
        } else if (road == u"summary") {
            app.wizard().selectPanel(6);
            app.wizard().enableContinue(1);
            window.btnContinue()->click();
        } else if (road == u"disagree") {
            app.wizard().selectPanel(1);
            window.btnContinue()->click();
            app.wizard().licenseSheet()->btnDisagree()->click();
        } else {
            window.close();
        }
    });
    // Should the road not lead out, the loop ends with 1 instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(30000);
    // A result of 0 means the app's own quit ended the loop, not the guard's exit(1).
    QCOMPARE(QCoreApplication::exec(), 0);
    Dictionary saved;
    QVERIFY(PropertyListPreferencesStore(m_file).load(saved));
    // Only this key was set, so the saved list must hold exactly this one entry.
    QCOMPARE(describe(saved), QStringList{"BackupLibraries: text disabled"});
}

QTEST_MAIN(PreferencesFileTest)
#include "PreferencesFileTest.moc"
