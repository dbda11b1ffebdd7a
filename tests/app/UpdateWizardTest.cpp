// Tests of the wizard with the update engine behind it, against the test server: pages 2 and 4 as the user sees them.
#include "App.h"
#include "Dialogs.h"
#include "Fakes.h"
#include "Preferences.h"
#include "UpdatePageWork.h"
#include "WizardEngine.h"

#include "HttpClient.h"
#include "TestServer.h"
#include "UpdateEngine.h"

#include "../zip/read/ZipBuilder.h"

#include "AutoHeightPushButton.h"
#include "PageInstall.h"
#include "PageInstallerVersion.h"
#include "PageLocalScan.h"
#include "PageSettings.h"
#include "PageSummary.h"
#include "SpinningWheel.h"
#include "TestCatalogue.h"
#include "Texts.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using UpdateTest::Site;
using UpdateTest::TestServer;

namespace {

// The scan ticks every 500 ms; the rest is the test server's.
constexpr int kTimeout = 20000;

const QString kUserAgent = QStringLiteral("\"Quillmandrel Installer 2.7.0 Linux\"");

void writeFile(const QString &root, const QString &relative, const QByteArray &bytes)
{
    const QString path = root + u'/' + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// Every file below root, as "/relative/path", sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size());
    files.sort();
    return files;
}

QByteArray zipOf(const std::vector<qmdtest::Member> &members)
{
    return QByteArray::fromStdString(*qmdtest::BuildZip(members));
}

// A DSF file whose object definitions name paths.
QByteArray dsfNaming(const QStringList &paths)
{
    const auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // An atom: its id stored as a little-endian number ("DEFN" reads "NFED"
    // on disk), its length with the 8 header bytes, its content.
    const auto atom = [&](const char id[4], const QByteArray &content) {
        return le32(quint32(id[0]) << 24 | quint32(id[1]) << 16 | quint32(id[2]) << 8 | quint32(id[3]))
            + le32(quint32(content.size() + 8)) + content;
    };
    QByteArray table;
    for (const QString &path : paths)
        table += path.toUtf8() + '\0';
    return "XPLNEDSF" + le32(1) + atom("HEAD", atom("PROP", QByteArray("sim/west\0" "12\0", 12)))
        + atom("DEFN", atom("TERT", {}) + atom("OBJT", table));
}

enum class Library { EmptyFolder, Changed, MinimalEnabled, MinimalWithDisabled, MinimalUnusedLocalFile, UpToDate };

} // namespace

Q_DECLARE_METATYPE(Library)

class UpdateWizardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionCheck_data();
    void versionCheck();
    void comparison_data();
    void comparison();
    void anUpToDateLibraryGoesStraightToSummary();
    void anotherXPlaneFolderIsComparedWithTheManifestHeld();
    void manifestErrors_data();
    void manifestErrors();
    void aCertificateFromAnotherAuthorityIsRefused();
    void messagesAreInTheUsersLanguage();
    void everyClientSendsTheUserAgent();
    void theTemporaryFolderGoesWithTheApplication();

private:
    void publish();
    void open(const ServerSettings &settings);
    void click(QAbstractButton *button)
    {
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void toInstallerVersion();
    void toComparison();
    void waitForComparison();
    void setUpLibrary(Library kind);

    wndMain &window() { return m_app->mainWindow(); }
    WizardEngine &wizard() { return m_app->wizard(); }
    PageInstallerVersion *versionPage() { return window().pageInstallerVersion(); }
    PageLocalScan *scanPage() { return window().pageLocalScan(); }
    UpdateEngine &engine() { return *m_pageWork->engine(); }
    QStringList lines()
    {
        return {scanPage()->txtLocalScanBodyText1()->text(), scanPage()->txtLocalScanBodyText2()->text(),
                scanPage()->txtLocalScanBodyText3()->text(), scanPage()->txtLocalScanBodyText4()->text()};
    }
    QList<bool> wheels()
    {
        return {!scanPage()->prgwLocalScan1()->isHidden(), !scanPage()->prgwLocalScan2()->isHidden(),
                !scanPage()->prgwLocalScan3()->isHidden()};
    }

    const TestServer *m_server = nullptr;
    QTemporaryDir m_release; // the library and its server tree, made once
    std::unique_ptr<Site> m_site;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_library;
    QString m_xplane;
    QString m_product;
    MemoryPreferencesStore m_store;
    std::unique_ptr<UpdatePageWork> m_pageWork;
    std::unique_ptr<App> m_app;
};

void UpdateWizardTest::initTestCase()
{
    // The release: five files, and the server's tree of them.
    m_library = m_release.path() + QStringLiteral("/library");
    writeFile(m_library, QStringLiteral("ReadMe.html"), "read me");
    writeFile(m_library, QStringLiteral("objects/town/house.obj"), "house");
    writeFile(m_library, QStringLiteral("objects/town/house.png"), "house texture");
    writeFile(m_library, QStringLiteral("objects/port/crane.obj"), "crane");
    writeFile(m_library, QStringLiteral("partials/base.txt"), "EXPORT ...");
    const QString failure = UpdateTest::runMakeServerTree(m_library, m_release.path() + QStringLiteral("/tree"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void UpdateWizardTest::init()
{
    m_server = TestServer::find();
    if (!m_server)
        QSKIP("the test server is not running (run the tests through ctest)");
    m_site = std::make_unique<Site>(*m_server);
    m_work = std::make_unique<QTemporaryDir>();
    m_xplane = m_work->path() + QStringLiteral("/X-Plane 12");
    m_product = m_xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
    QVERIFY(QDir().mkpath(m_xplane + QStringLiteral("/Custom Scenery")));
    m_store = MemoryPreferencesStore();
    m_store.stored = true;
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, m_xplane);
}

void UpdateWizardTest::cleanup()
{
    m_app.reset();
    m_pageWork.reset();
    m_site.reset();
    m_work.reset();
    TestCatalogue::removeGerman();
}

void UpdateWizardTest::publish()
{
    const QString tree = m_release.path() + QStringLiteral("/tree");
    for (const QString &file : filesBelow(tree)) {
        QFile source(tree + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        m_site->write(file.mid(1), source.readAll());
    }
}

void UpdateWizardTest::open(const ServerSettings &settings)
{
    m_pageWork = std::make_unique<UpdatePageWork>(settings);
    m_app = std::make_unique<App>(BuildVersion::current(), m_store, *m_pageWork);
    m_app->Event_Open();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QVERIFY(m_pageWork->engine());
}

// From the Introduction through the licence sheet to Installer Version,
// whose check is then under way.
void UpdateWizardTest::toInstallerVersion()
{
    click(window().btnContinue());
    click(window().btnContinue());
    QTRY_VERIFY(wizard().licenseSheet() && wizard().licenseSheet()->isVisible());
    click(wizard().licenseSheet()->btnAgree());
    QCOMPARE(wizard().currentPage(), 2);
}

// On through Settings (a valid X-Plane folder completes it) to Compare
// Local To Remote, whose work is then under way.
void UpdateWizardTest::toComparison()
{
    toInstallerVersion();
    QTRY_VERIFY_WITH_TIMEOUT(wizard().pPanelCompleted().value(2), kTimeout);
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 3);
    QVERIFY(wizard().pPanelCompleted().value(3));
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 4);
}

void UpdateWizardTest::waitForComparison()
{
    QTRY_VERIFY_WITH_TIMEOUT(!engine().isWorking(), kTimeout);
}

// The product folder and the scenery as each case needs them, before the
// window opens.
void UpdateWizardTest::setUpLibrary(Library kind)
{
    const auto copyOf = [this](const QString &relative) {
        QFile::copy(m_library + relative, m_product + relative);
    };
    QVERIFY(QDir().mkpath(m_product));
    switch (kind) {
    case Library::EmptyFolder:
        break;
    case Library::UpToDate:
    case Library::Changed:
        for (const QString &file : filesBelow(m_library)) {
            QVERIFY(QDir().mkpath(QFileInfo(m_product + file).path()));
            copyOf(file);
        }
        if (kind == Library::UpToDate)
            break;
        // One changed, one new on the server, two gone from it, and a
        // placeholder the installer writes itself, which counts as neither.
        writeFile(m_product, QStringLiteral("objects/town/house.obj"), "an older house");
        QVERIFY(QFile::remove(m_product + QStringLiteral("/objects/port/crane.obj")));
        writeFile(m_product, QStringLiteral("objects/port/old.obj"), "gone from the release");
        writeFile(m_product, QStringLiteral("objects/port/older.obj"), "gone too");
        writeFile(m_product, QStringLiteral("quillmandrel/placeholder.obj"), "written by the installer");
        break;
    case Library::MinimalUnusedLocalFile:
        writeFile(m_product, QStringLiteral("objects/port/crane.obj"), "crane");
        [[fallthrough]];
    case Library::MinimalEnabled:
    case Library::MinimalWithDisabled:
        // A package in use names the house; a disabled one names the crane.
        writeFile(m_xplane, QStringLiteral("Custom Scenery/Town/Earth nav data/+40+010/+47+012.dsf"),
                  dsfNaming({QStringLiteral("quillmandrel/objects/town/house.obj")}));
        writeFile(m_xplane, QStringLiteral("Custom Scenery (disabled)/Port/Earth nav data/+50+000/+51+001.dsf"),
                  dsfNaming({QStringLiteral("quillmandrel/objects/port/crane.obj")}));
        Preferences::setText(m_store.contents, Preferences::kInstallType, QStringLiteral("minimal"));
        Preferences::setBoolean(m_store.contents, Preferences::kScanDisabled, kind == Library::MinimalWithDisabled);
        break;
    }
}

void UpdateWizardTest::versionCheck_data()
{
    QTest::addColumn<QByteArray>("published"); // null: none (404)
    QTest::addColumn<bool>("serverDown");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<bool>("completed");

    const QString checking = QStringLiteral("Checking installer version\u2026");
    const QString done = checking + QStringLiteral(" Done");
    const QString newer = QStringLiteral("There is a new version of the installer available, please download it from the "
                                         "Quillmandrel website\u00A0by clicking the logo at the top of this window.");
    const QString upToDate =
        QStringLiteral("The installer is the most up to date version, please click Continue to proceed.");
    const QString unchecked = QStringLiteral("The installer version couldn't be checked, continuing anyway\u2026");

    QTest::newRow("newer published") << QByteArray("2.7.1\n") << false << done << newer << false << false;
    QTest::newRow("equal") << QByteArray("2.7.0") << false << done << upToDate << false << true;
    QTest::newRow("older published") << QByteArray("2.6.9") << false << done << upToDate << false << true;
    QTest::newRow("404") << QByteArray() << false << done << unchecked << false << true;
    // No answer: the first line and the wheel stay as the check left them.
    QTest::newRow("server down") << QByteArray("2.7.0") << true << checking << unchecked << true << true;
}

void UpdateWizardTest::versionCheck()
{
    QFETCH(QByteArray, published);
    QFETCH(bool, serverDown);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(bool, wheel);
    QFETCH(bool, completed);

    if (!published.isNull())
        m_site->write(QStringLiteral("versioninfo/installerversion.txt"), published);
    open(serverDown ? m_site->closedSettings() : m_site->settings());
    toInstallerVersion();
    // While the request is in flight: the wheel, the first line, and Back.
    QCOMPARE(versionPage()->txtInstallerVersionBodyText1()->text(), QStringLiteral("Checking installer version\u2026"));
    QVERIFY(!versionPage()->prgwCheckInstaller()->isHidden());
    QVERIFY(window().btnBack()->isEnabled());
    QVERIFY(!window().btnContinue()->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(!versionPage()->txtInstallerVersionBodyText2()->text().isEmpty(), kTimeout);
    QCOMPARE(versionPage()->txtInstallerVersionBodyText1()->text(), line1);
    QCOMPARE(versionPage()->txtInstallerVersionBodyText2()->text(), line2);
    QCOMPARE(!versionPage()->prgwCheckInstaller()->isHidden(), wheel);
    QCOMPARE(wizard().pPanelCompleted().value(2), completed);
    QVERIFY(window().btnBack()->isEnabled());
    QCOMPARE(window().btnContinue()->isEnabled(), completed);
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Continue"));
    if (!serverDown) {
        const QStringList requests = m_site->requests();
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().contains(QStringLiteral("GET /%1/versioninfo/installerversion.txt ")
                                              .arg(QFileInfo(m_site->path()).fileName())));
    }
    if (completed) {
        click(window().btnContinue());
        QCOMPARE(wizard().currentPage(), 3);
    }
}

void UpdateWizardTest::comparison_data()
{
    QTest::addColumn<Library>("library");
    QTest::addColumn<QString>("counts"); // deleted, downloaded
    QTest::addColumn<QStringList>("pending");

    QTest::newRow("empty product folder")
        << Library::EmptyFolder << "0 files need to be deleted and 5 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/port/crane.obj", "/objects/town/house.obj", "/objects/town/house.png",
                       "/partials/base.txt"};
    QTest::newRow("changed, new and extra files")
        << Library::Changed << "2 files need to be deleted and 2 files need to be downloaded"
        << QStringList{"/objects/town/house.obj", "/objects/port/crane.obj"};
    // The stored install type and scan option reach the scan through the
    // Settings page's controls.
    QTest::newRow("minimal, scenery in use")
        << Library::MinimalEnabled << "0 files need to be deleted and 4 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/town/house.obj", "/objects/town/house.png", "/partials/base.txt"};
    QTest::newRow("minimal, disabled scenery too")
        << Library::MinimalWithDisabled << "0 files need to be deleted and 5 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/port/crane.obj", "/objects/town/house.obj", "/objects/town/house.png",
                       "/partials/base.txt"};
    QTest::newRow("minimal, a local file no scenery uses")
        << Library::MinimalUnusedLocalFile << "1 files need to be deleted and 4 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/town/house.obj", "/objects/town/house.png", "/partials/base.txt"};
}

void UpdateWizardTest::comparison()
{
    QFETCH(Library, library);
    QFETCH(QString, counts);
    QFETCH(QStringList, pending);

    publish();
    setUpLibrary(library);
    open(m_site->settings());
    toComparison();

    // The scan runs: both buttons off (Continue already reads Install), the
    // first wheel and line, the other lines emptied.
    QVERIFY(!window().btnBack()->isEnabled());
    QVERIFY(!window().btnContinue()->isEnabled());
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Install"));
    QCOMPARE(wheels(), (QList<bool>{true, false, false}));
    QCOMPARE(lines(), (QStringList{QStringLiteral("Collecting local file information\u2026"), {}, {}, {}}));

    waitForComparison();
    QCOMPARE(lines(), (QStringList{
                          QStringLiteral("Collecting local file information\u2026 Done"),
                          QStringLiteral("Connecting to the server and downloading the list of available files\u2026 Done"),
                          QStringLiteral("Comparing local files to remote\u2026 Done"),
                          QStringLiteral("Your Quillmandrel install is out of date, ") + counts
                              + QStringLiteral(", click Install to begin the process."),
                      }));
    QCOMPARE(wheels(), (QList<bool>{false, false, false}));
    QVERIFY(wizard().pPanelCompleted().value(4));
    QCOMPARE(wizard().currentPage(), 4);
    QVERIFY(window().btnBack()->isEnabled());
    QVERIFY(window().btnContinue()->isEnabled());
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Install"));
    QCOMPARE(engine().pPendingFiles(), pending);

    // On to the Install page, which shows its controls as the form left them.
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 5);
    const PageInstall *install = window().pageInstall();
    QCOMPARE(install->txtCurrentFileLabel()->text(), QStringLiteral("Current File:"));
    QCOMPARE(install->txtAllFilesLabel()->text(), QStringLiteral("All Files:"));
    QVERIFY(install->prgBarFile()->isHidden() && install->prgBarOverall()->isHidden());
    QVERIFY(install->txtFilePercent()->text().isEmpty() && install->txtOverallPercent()->text().isEmpty());
}

void UpdateWizardTest::anUpToDateLibraryGoesStraightToSummary()
{
    publish();
    setUpLibrary(Library::UpToDate);
    open(m_site->settings());
    toComparison();
    QTRY_COMPARE_WITH_TIMEOUT(wizard().currentPage(), 6, kTimeout);
    QVERIFY(!engine().isWorking());

    QCOMPARE(window().txtPanelTitle()->text(), QStringLiteral("Summary"));
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Close"));
    QVERIFY(window().btnContinue()->isEnabled());
    QVERIFY(!window().btnBack()->isEnabled());
    // Neither the comparison nor the install counts as done.
    QVERIFY(!wizard().pPanelCompleted().value(4));
    QVERIFY(!wizard().pPanelCompleted().value(5));
    QCOMPARE(lines().last(),
             QStringLiteral("Your Quillmandrel install is completely up to date, you may now quit this installer."));
    QCOMPARE(window().pageSummary()->txtInstallBodyText211()->text(), QStringLiteral("Installation Complete"));
    QCOMPARE(window().pageSummary()->txtInstallBodyText21()->text(),
             QStringLiteral("Your Quillmandrel installation is fully up to date and you may now quit this installer."));

    QSignalSpy quit(m_app.get(), &App::quitRequested);
    click(window().btnContinue());
    QCOMPARE(quit.count(), 1);
}

// Back on Settings, another X-Plane folder reopens the later pages; the
// next pass scans that folder's library and compares it at once with the
// manifest the first pass fetched.
void UpdateWizardTest::anotherXPlaneFolderIsComparedWithTheManifestHeld()
{
    publish();
    setUpLibrary(Library::EmptyFolder);
    const QString other = m_work->path() + QStringLiteral("/X-Plane 11");
    for (const QString &file : filesBelow(m_library))
        writeFile(other + QStringLiteral("/Custom Scenery/Quillmandrel"), file.mid(1), [&] {
            QFile source(m_library + file);
            return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        }());
    open(m_site->settings());
    toComparison();
    waitForComparison();
    QVERIFY(wizard().pPanelCompleted().value(4));

    click(window().btnBack());
    QCOMPARE(wizard().currentPage(), 3);
    const Dialogs::FolderChooser previous =
        Dialogs::setFolderChooser([&](QWidget *, const QString &, const QString &, const QString &) { return other; });
    const auto restore = qScopeGuard([&] { Dialogs::setFolderChooser(previous); });
    click(window().pageSettings()->btnSetXPlaneFolder());
    QVERIFY(!wizard().pPanelCompleted().value(4));
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(wizard().currentPage(), 6, kTimeout);
    QCOMPARE(lines(), (QStringList{
                          QStringLiteral("Collecting local file information… Done"),
                          QStringLiteral("Connecting to the server and downloading the list of available files… Done"),
                          QStringLiteral("Comparing local files to remote… Done"),
                          QStringLiteral("Your Quillmandrel install is completely up to date, you may now quit this "
                                         "installer."),
                      }));
    QCOMPARE(m_site->requests().filter(QStringLiteral("/manifest.xml.zip ")).size(), 1);
}

void UpdateWizardTest::manifestErrors_data()
{
    QTest::addColumn<QByteArray>("archive"); // null: none (404)
    QTest::addColumn<QString>("suffix");

    const std::string emptyDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n</xmldict>\n";
    QTest::newRow("404") << QByteArray() << " (4)";
    QTest::newRow("not a zip archive") << QByteArray("<html>Service unavailable</html>") << " (0)";
    // The end record alone: an archive without members.
    QTest::newRow("zip without members") << QByteArray("PK\x05\x06" + QByteArray(18, '\0'))
                                         << " (1) The archive has no member";
    QTest::newRow("malformed document")
        << zipOf({{.name = "manifest.xml", .data = "<xmldict version=\"1.1\"><key>/a.obj</key>", .method = 8}})
        << " (3)";
    // Read as it stands, it would delete the whole library.
    QTest::newRow("document without files") << zipOf({{.name = "manifest.xml", .data = emptyDocument}}) << " (3)";
}

void UpdateWizardTest::manifestErrors()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, suffix);

    m_site->write(QStringLiteral("versioninfo/installerversion.txt"), "2.7.0");
    if (!archive.isNull())
        m_site->write(QStringLiteral("manifest.xml.zip"), archive);
    setUpLibrary(Library::EmptyFolder);
    writeFile(m_product, QStringLiteral("objects/town/house.obj"), "house");
    open(m_site->settings());
    toComparison();
    waitForComparison();

    QCOMPARE(lines(), (QStringList{QStringLiteral("Collecting local file information\u2026 Done"),
                                   QStringLiteral("There was a problem with the list of files downloaded from the "
                                                  "server, please try again later.")
                                       + suffix,
                                   {},
                                   {}}));
    QCOMPARE(wheels(), (QList<bool>{false, false, false}));
    // Only quitting is left.
    QVERIFY(!wizard().pPanelCompleted().value(4));
    QVERIFY(!window().btnBack()->isEnabled());
    QVERIFY(!window().btnContinue()->isEnabled());
    QVERIFY(engine().pDeletedFiles().isEmpty());
    QCOMPARE(filesBelow(m_product), QStringList{"/objects/town/house.obj"});
}

void UpdateWizardTest::aCertificateFromAnotherAuthorityIsRefused()
{
    publish();
    setUpLibrary(Library::EmptyFolder);
    open(m_site->untrustedSettings());

    // The version check fails without an answer and lets the user go on.
    toInstallerVersion();
    QTRY_COMPARE_WITH_TIMEOUT(versionPage()->txtInstallerVersionBodyText2()->text(),
                              QStringLiteral("The installer version couldn't be checked, continuing anyway\u2026"),
                              kTimeout);
    QCOMPARE(versionPage()->txtInstallerVersionBodyText1()->text(), QStringLiteral("Checking installer version\u2026"));

    click(window().btnContinue());
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 4);
    waitForComparison();
    const QString line2 = lines().at(1);
    QVERIFY2(line2.startsWith(QStringLiteral("Error: \"")) && line2.endsWith(u'"') && line2.size() > 9,
             qPrintable(line2));
    QVERIFY2(line2.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(line2));
    QCOMPARE(lines().mid(2), (QStringList{{}, {}}));
    QCOMPARE(wheels(), (QList<bool>{false, false, false}));
    QVERIFY(!window().btnBack()->isEnabled());
    QVERIFY(!window().btnContinue()->isEnabled());
    QVERIFY(!engine().pServerManifest() || engine().pServerManifest()->pManifest.isEmpty());
}

// Each message's words come from the user's catalogue, with the values
// filled and "Done" in the same language.
void UpdateWizardTest::messagesAreInTheUsersLanguage()
{
    QVERIFY(TestCatalogue::installGerman());
    publish();
    setUpLibrary(Library::EmptyFolder);
    open(m_site->settings());
    toComparison();
    waitForComparison();
    QCOMPARE(lines().first(), QStringLiteral("Die Informationen über die lokalen Dateien werden gesammelt\u2026 Fertig"));
    QCOMPARE(lines().last(), QStringLiteral("Ihre Quillmandrel-Installation ist veraltet: 0 Dateien müssen gelöscht "
                                            "und 5 Dateien heruntergeladen werden. Klicken Sie auf \u201EInstallieren"
                                            "\u201C, um den Vorgang zu beginnen."));
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Installieren"));
}

// The User-Agent built when the window opens goes with the requests of all
// three clients: the version text, the manifest, and a library file.
void UpdateWizardTest::everyClientSendsTheUserAgent()
{
    publish();
    setUpLibrary(Library::EmptyFolder);
    open(m_site->settings());
    toComparison();
    waitForComparison();

    QSignalSpy received(&engine().sockFile(), &HttpClient::pageReceived);
    engine().sockFile().get(ServerSettings::address(m_site->settings().downloadHost, u"/repository/ReadMe.html.zip"));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, kTimeout);
    QCOMPARE(received.first().at(1).toInt(), 200);

    const QStringList requests = m_site->requests();
    QCOMPARE(requests.size(), 3);
    const QStringList paths = {"/versioninfo/installerversion.txt ", "/manifest.xml.zip ", "/repository/ReadMe.html.zip "};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(requests[i].contains(paths[i]), qPrintable(requests[i]));
        QVERIFY2(requests[i].endsWith(kUserAgent), qPrintable(requests[i]));
    }
}

void UpdateWizardTest::theTemporaryFolderGoesWithTheApplication()
{
    publish();
    setUpLibrary(Library::EmptyFolder);
    open(m_site->settings());
    const QString temporary = m_app->temporaryFolder().path();
    QVERIFY(QFileInfo(temporary).isDir());
    toComparison();
    waitForComparison();
    // The manifest's archive and document are gone once read.
    QCOMPARE(filesBelow(temporary), QStringList());
    m_app.reset();
    QVERIFY(!QFileInfo::exists(temporary));
}

QTEST_MAIN(UpdateWizardTest)
#include "UpdateWizardTest.moc"
