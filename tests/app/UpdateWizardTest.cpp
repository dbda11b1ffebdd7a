// Tests of the wizard with the update engine behind it, against the test server: pages 2 and 4 as the user sees them.
#include "App.h"
#include "Dialogs.h"
#include "Fakes.h"
#include "Preferences.h"
#include "UpdatePageWork.h"
#include "WizardEngine.h"

#include "HttpClient.h"
#include "InstallStage.h"
#include "TemporaryFolder.h"
#include "TestServer.h"
#include "UpdateEngine.h"

#include "../manifest/DSFBuilder.h"
#include "../zip/read/ZipBuilder.h"

#include "AutoHeightPushButton.h"
#include "PageInstall.h"
#include "PageInstallerVersion.h"
#include "PageLocalScan.h"
#include "PageSettings.h"
#include "PathLabel.h"
#include "PageSummary.h"
#include "SpinningWheel.h"
#include "TestCatalogue.h"
#include "TickCanvas.h"
#include "Texts.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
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

// What a run's downloads left in its temporary folder: every file there but
// the folder's marker.
QStringList downloadsLeftIn(const QString &temporary)
{
    QStringList files = filesBelow(temporary);
    files.removeAll(u'/' + QLatin1String(TemporaryFolder::kMarkerName));
    return files;
}

QByteArray zipOf(const std::vector<qmdtest::Member> &members)
{
    return QByteArray::fromStdString(*qmdtest::BuildZip(members));
}

using DSFBuilder::dsfNaming;

enum class Library {
    EmptyFolder,
    Changed,
    MinimalEnabled,
    MinimalWithDisabled,
    MinimalUnusedLocalFile,
    MinimalUnreadableScenery,
    UpToDate
};

// What the server does wrong with the house's archive.
enum class Fault { None, NotFound, NotAnArchive, LinkMember };

// A relay in front of the test server, on a port of its own, which the test
// takes down: every connection through it cut, and no new one taken.
class TcpRelay : public QObject
{
public:
    explicit TcpRelay(int serverPort)
        : m_serverPort(quint16(serverPort))
    {
        connect(&m_listener, &QTcpServer::newConnection, this, &TcpRelay::accept);
        m_listener.listen(QHostAddress::LocalHost);
    }

    bool isListening() const { return m_listener.isListening(); }
    int port() const { return m_listener.serverPort(); }

    void goDown()
    {
        m_listener.close();
        for (QTcpSocket *socket : std::as_const(m_sockets))
            socket->abort();
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_listener.nextPendingConnection()) {
            client->setParent(this);
            auto *server = new QTcpSocket(this);
            m_sockets << client << server;
            const auto pipe = [this](QTcpSocket *from, QTcpSocket *to) {
                connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
                connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
            };
            pipe(client, server);
            pipe(server, client);
            // What the client sends before this connection is made waits in
            // the socket's buffer.
            server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        }
    }

    quint16 m_serverPort;
    QTcpServer m_listener;
    QList<QTcpSocket *> m_sockets;
};

// The choices made on the Settings page before the install.
struct LibraryChoices {
    int backup = -1;  // the backup-library radio button clicked (0 visible, 1 invisible, 2 disabled); -1 none
    int seasons = -1; // the seasons row chosen, also when it is shown already; -1 none
    bool staticAircraft = false;
    bool hdForests = false;
};

// The release the install tests publish: library files, the partials of
// "library.txt" and the two placeholder sets.
QMap<QString, QByteArray> fullRelease()
{
    return {
        {"/ReadMe.html", "read me"},
        {"/objects/town/house.obj", "house"},
        {"/objects/town/house.png", "house texture"},
        {"/objects/port/crane.obj", "crane"},
        {"/partials/header.txt", "A\n800\nLIBRARY\n\n"},
        {"/partials/library.txt", "EXPORT lib/quillmandrel/house.obj objects/town/house.obj\n"},
        {"/partials/backup_library.txt", "EXPORT_BACKUP lib/other/house.obj quillmandrel/placeholder.obj\n"},
        {"/partials/seasonal_xplane.txt", "REGION_DEFINE xplane\n"},
        {"/partials/seasonal_fourseasons.txt", "REGION_DEFINE fourseasons\n"},
        {"/partials/seasonal_sam.txt", "REGION_DEFINE sam\n"},
        {"/partials/extend_static_aircraft.txt", "EXPORT_EXTEND lib/airport/aircraft/static.obj objects/port/crane.obj\n"},
        {"/partials/extend_forests.txt", "EXPORT_EXTEND lib/g10/forests/hd.for objects/town/house.obj\n"},
        {"/placeholders/visible/placeholder.obj", "a bright red box"},
        {"/placeholders/visible/placeholder_decal.png", "a bright red decal"},
        {"/placeholders/invisible/placeholder.obj", "nothing to see"},
    };
}

// What "library.txt" is made of for a user who never touched the settings:
// the page shows X-Plane's seasons and bright red placeholders.
const QStringList kShownToANewUser = {"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt"};

// "library.txt" as the partials named compose it.
QByteArray definitionOf(const QStringList &partials)
{
    const QMap<QString, QByteArray> release = fullRelease();
    QByteArray text;
    for (const QString &partial : partials)
        text += release.value(QStringLiteral("/partials/") + partial);
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Library)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(LibraryChoices)

class UpdateWizardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionCheck_data();
    void versionCheck();
    void aLateVersionAnswerChangesOnlyItsOwnPage_data();
    void aLateVersionAnswerChangesOnlyItsOwnPage();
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

    void install_data();
    void install();
    void aServerThatGoesDownMidwayIsGivenUpAndSummaryListsWhatIsLeft();
    void aProgramStoppedMidwayConvergesWhenRunAgain();
    void aMinimalInstallKeepsTheFilesSceneryThatCannotBeReadMayUse();
    void aUserBehindAProxyInstallsThroughIt();

private:
    void publish(const QString &tree = QStringLiteral("tree"));
    void open(const ServerSettings &settings);
    void click(QAbstractButton *button)
    {
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void toInstallerVersion();
    void toComparison(const std::function<void()> &onSettings = {});
    void waitForComparison();
    void toInstall(const std::function<void()> &onSettings = {});
    void waitForSummary();
    void setUpLibrary(Library kind, const QString &library = {});
    void choose(const LibraryChoices &choices);
    QStringList installLines()
    {
        return {window().pageInstall()->txtInstallBodyText1()->text(), window().pageInstall()->txtInstallBodyText2()->text()};
    }
    QStringList summary()
    {
        const PageSummary *page = window().pageSummary();
        return {page->txtInstallBodyText211()->text(), page->txtInstallBodyText21()->text()};
    }
    QString failureList()
    {
        const QPlainTextEdit *list = window().pageSummary()->txtInstallFailures();
        return list->isHidden() ? QString() : list->toPlainText();
    }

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
    QTemporaryDir m_release; // the libraries and their server trees, made once
    QString m_fullLibrary;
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
    UpdateTest::unsetProxyVariables();
    // The runs' temporary folders go in a folder of the test's own, where
    // each run's scan removes those of runs that have ended.
    const QString temporaryBase = m_release.path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(temporaryBase));
    qputenv("TMPDIR", QFile::encodeName(temporaryBase));

    // The release: five files, and the server's tree of them.
    m_library = m_release.path() + QStringLiteral("/library");
    writeFile(m_library, QStringLiteral("ReadMe.html"), "read me");
    writeFile(m_library, QStringLiteral("objects/town/house.obj"), "house");
    writeFile(m_library, QStringLiteral("objects/town/house.png"), "house texture");
    writeFile(m_library, QStringLiteral("objects/port/crane.obj"), "crane");
    writeFile(m_library, QStringLiteral("partials/base.txt"), "EXPORT ...");
    const QString failure = UpdateTest::runMakeServerTree(m_library, m_release.path() + QStringLiteral("/tree"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The install tests' release.
    m_fullLibrary = m_release.path() + QStringLiteral("/full");
    const QMap<QString, QByteArray> release = fullRelease();
    for (auto it = release.begin(); it != release.end(); ++it)
        writeFile(m_fullLibrary, it.key().mid(1), it.value());
    const QString fullFailure =
        UpdateTest::runMakeServerTree(m_fullLibrary, m_release.path() + QStringLiteral("/full-tree"));
    QVERIFY2(fullFailure.isEmpty(), qPrintable(fullFailure));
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

void UpdateWizardTest::publish(const QString &name)
{
    const QString tree = m_release.path() + u'/' + name;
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
void UpdateWizardTest::toComparison(const std::function<void()> &onSettings)
{
    toInstallerVersion();
    QTRY_VERIFY_WITH_TIMEOUT(wizard().pPanelCompleted().value(2), kTimeout);
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 3);
    QVERIFY(wizard().pPanelCompleted().value(3));
    if (onSettings)
        onSettings();
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 4);
}

void UpdateWizardTest::waitForComparison()
{
    QTRY_VERIFY_WITH_TIMEOUT(!engine().isWorking(), kTimeout);
}

// Through the comparison, then Install: the stage is under way, its pauses
// between attempts made short.
void UpdateWizardTest::toInstall(const std::function<void()> &onSettings)
{
    toComparison(onSettings);
    waitForComparison();
    QVERIFY(wizard().pPanelCompleted().value(4));
    engine().installStage().setRetryPause(std::chrono::milliseconds(20));
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 5);
    QVERIFY(engine().isInstalling());
}

void UpdateWizardTest::waitForSummary()
{
    QTRY_VERIFY_WITH_TIMEOUT(!engine().isInstalling(), kTimeout);
    QCOMPARE(wizard().currentPage(), 6);
}

// The Settings page's controls, clicked as a user would while on it.
void UpdateWizardTest::choose(const LibraryChoices &choices)
{
    const PageSettings *page = window().pageSettings();
    if (choices.backup >= 0) {
        QRadioButton *buttons[] = {page->rdoBackupLibraryVisible(), page->rdoBackupLibraryInvisible(),
                                   page->rdoBackupLibraryDisable()};
        click(buttons[choices.backup]);
    }
    if (choices.seasons >= 0) {
        // The row shown already is chosen by choosing another first.
        if (page->popSeasons()->currentIndex() == choices.seasons)
            page->popSeasons()->setCurrentIndex(choices.seasons == 0 ? 1 : 0);
        page->popSeasons()->setCurrentIndex(choices.seasons);
    }
    if (choices.staticAircraft)
        click(page->chkStaticAircraft());
    if (choices.hdForests)
        click(page->chkHDForests());
}

// The product folder and the scenery as each case needs them, before the
// window opens.
void UpdateWizardTest::setUpLibrary(Library kind, const QString &library)
{
    const QString from = library.isEmpty() ? m_library : library;
    const auto copyOf = [&](const QString &relative) {
        QFile::copy(from + relative, m_product + relative);
    };
    QVERIFY(QDir().mkpath(m_product));
    switch (kind) {
    case Library::EmptyFolder:
        break;
    case Library::UpToDate:
    case Library::Changed:
        for (const QString &file : filesBelow(from)) {
            QVERIFY(QDir().mkpath(QFileInfo(m_product + file).path()));
            copyOf(file);
        }
        if (kind == Library::UpToDate)
            break;
        // One changed, one new on the server, two gone from it, and what an
        // earlier visible setup wrote itself, which counts as neither.
        writeFile(m_product, QStringLiteral("objects/town/house.obj"), "an older house");
        QVERIFY(QFile::remove(m_product + QStringLiteral("/objects/port/crane.obj")));
        writeFile(m_product, QStringLiteral("objects/port/old.obj"), "gone from the release");
        writeFile(m_product, QStringLiteral("objects/port/older.obj"), "gone too");
        writeFile(m_product, QStringLiteral("quillmandrel/placeholder.obj"), "written by the installer");
        writeFile(m_product, QStringLiteral("quillmandrel/placeholder_decal.png"), "an older decal");
        writeFile(m_product, QStringLiteral("library.txt"), "an older definition");
        break;
    case Library::MinimalUnreadableScenery:
        // A package kept on a disk that is not mounted: its link leads
        // nowhere, and what it uses is not known.
        QVERIFY(QFile::link(m_work->path() + QStringLiteral("/Disk not mounted/Harbour"),
                            m_xplane + QStringLiteral("/Custom Scenery/Harbour")));
        writeFile(m_product, QStringLiteral("objects/port/old.obj"), "gone from the release");
        [[fallthrough]];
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

void UpdateWizardTest::aLateVersionAnswerChangesOnlyItsOwnPage_data()
{
    QTest::addColumn<int>("page"); // where the user waits when the answer would come

    QTest::newRow("on Settings, with no X-Plane folder") << 3;
    QTest::newRow("on Compare, while the list of files is fetched") << 4;
}

// The server holds the version text back. The user goes Back and Continue on
// Installer Version, which checks again; the page completes once a check
// has failed, and the user goes on. No answer of the version check may then
// complete the page the user waits on: Continue stays off on a Settings page
// without an X-Plane folder, and on Compare, which has no lists yet.
void UpdateWizardTest::aLateVersionAnswerChangesOnlyItsOwnPage()
{
    QFETCH(int, page);

    publish();
    m_site->write(QStringLiteral("versioninfo/installerversion.txt.stall"), {});
    m_site->write(QStringLiteral("manifest.xml.zip.stall"), {});
    setUpLibrary(Library::EmptyFolder);
    if (page == 3)
        Preferences::setText(m_store.contents, Preferences::kXPlanePath, m_work->path() + QStringLiteral("/elsewhere"));
    open(m_site->settings());
    engine().sockVersion().setTransferTimeout(std::chrono::seconds(1));

    toInstallerVersion();
    click(window().btnBack());
    QCOMPARE(wizard().currentPage(), 1);
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 2);
    QVERIFY(!window().btnContinue()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(wizard().pPanelCompleted().value(2), kTimeout);
    QCOMPARE(versionPage()->txtInstallerVersionBodyText2()->text(),
             QStringLiteral("The installer version couldn't be checked, continuing anyway\u2026"));

    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 3);
    if (page == 4) {
        click(window().btnContinue());
        QCOMPARE(wizard().currentPage(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(!scanPage()->txtLocalScanBodyText2()->text().isEmpty(), kTimeout);
    } else {
        QCOMPARE(window().pageSettings()->txtXplaneFolder()->text(), QStringLiteral("[Not Set]"));
    }
    QVERIFY(!window().btnContinue()->isEnabled());

    // Every version request has ended, one way or another.
    QTRY_COMPARE_WITH_TIMEOUT(engine().sockVersion().requestsInFlight(), 0, kTimeout);
    QTest::qWait(100);
    QCOMPARE(wizard().currentPage(), page);
    QVERIFY(!wizard().pPanelCompleted().value(page));
    QVERIFY(!window().btnContinue()->isEnabled());
    if (page == 4) {
        QCOMPARE(lines().at(1),
                 QStringLiteral("Connecting to the server and downloading the list of available files\u2026"));
        QVERIFY(engine().isWorking());
        QVERIFY(!engine().isInstalling());
    }
    QCOMPARE(m_site->requests().filter(QStringLiteral("/repository/")), QStringList());
}

void UpdateWizardTest::comparison_data()
{
    QTest::addColumn<Library>("library");
    QTest::addColumn<QString>("counts"); // deleted, downloaded
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<QStringList>("deleted");

    QTest::newRow("empty product folder")
        << Library::EmptyFolder << "0 files need to be deleted and 5 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/port/crane.obj", "/objects/town/house.obj", "/objects/town/house.png",
                       "/partials/base.txt"}
        << QStringList();
    QTest::newRow("changed, new and extra files")
        << Library::Changed << "2 files need to be deleted and 2 files need to be downloaded"
        << QStringList{"/objects/town/house.obj", "/objects/port/crane.obj"}
        << QStringList{"/objects/port/older.obj", "/objects/port/old.obj"};
    // The stored install type and scan option reach the scan through the
    // Settings page's controls.
    QTest::newRow("minimal, scenery in use")
        << Library::MinimalEnabled << "0 files need to be deleted and 4 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/town/house.obj", "/objects/town/house.png", "/partials/base.txt"}
        << QStringList();
    QTest::newRow("minimal, disabled scenery too")
        << Library::MinimalWithDisabled << "0 files need to be deleted and 5 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/port/crane.obj", "/objects/town/house.obj", "/objects/town/house.png",
                       "/partials/base.txt"}
        << QStringList();
    QTest::newRow("minimal, a local file no scenery uses")
        << Library::MinimalUnusedLocalFile << "1 files need to be deleted and 4 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/town/house.obj", "/objects/town/house.png", "/partials/base.txt"}
        << QStringList{"/objects/port/crane.obj"};
    // The same, beside a package that cannot be read: the crane, which the
    // release lists, stays; what the release dropped goes.
    QTest::newRow("minimal, a package that cannot be read")
        << Library::MinimalUnreadableScenery << "1 files need to be deleted and 4 files need to be downloaded"
        << QStringList{"/ReadMe.html", "/objects/town/house.obj", "/objects/town/house.png", "/partials/base.txt"}
        << QStringList{"/objects/port/old.obj"};
}

void UpdateWizardTest::comparison()
{
    QFETCH(Library, library);
    QFETCH(QString, counts);
    QFETCH(QStringList, pending);
    QFETCH(QStringList, deleted);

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
    QCOMPARE(engine().pDeletedFiles(), deleted);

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
    publish(QStringLiteral("full-tree"));
    setUpLibrary(Library::UpToDate, m_fullLibrary);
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
    // Summary's own work is done on this road too.
    QFile definition(m_product + QStringLiteral("/library.txt"));
    QVERIFY(definition.open(QIODevice::ReadOnly));
    QCOMPARE(definition.readAll(), definitionOf(kShownToANewUser));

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
    QCOMPARE(downloadsLeftIn(temporary), QStringList());
    m_app.reset();
    QVERIFY(!QFileInfo::exists(temporary));
}

void UpdateWizardTest::install_data()
{
    QTest::addColumn<Library>("library");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<LibraryChoices>("choices");
    QTest::addColumn<QStringList>("partials");     // what "library.txt" is made of
    QTest::addColumn<QString>("placeholders");     // the set copied into "quillmandrel"
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("failure");          // the Summary page's list; empty: none

    const QString nothingToDelete = QStringLiteral("No files need to be deleted.");
    const QString deletedTwo = QStringLiteral("Deleted 2 files. Done");
    const QString house = QStringLiteral("/objects/town/house.obj: ");

    QTest::newRow("fresh install, nothing chosen")
        << Library::EmptyFolder << Fault::None << LibraryChoices{} << kShownToANewUser << "visible" << nothingToDelete
        << QString();
    QTest::newRow("fresh install, the choices shown made by hand")
        << Library::EmptyFolder << Fault::None << LibraryChoices{.backup = 0, .seasons = 0} << kShownToANewUser
        << "visible" << nothingToDelete << QString();
    QTest::newRow("fresh install, visible placeholders, HD forests")
        << Library::EmptyFolder << Fault::None << LibraryChoices{.backup = 0, .hdForests = true}
        << QStringList{"header.txt", "seasonal_xplane.txt", "library.txt", "backup_library.txt", "extend_forests.txt"}
        << "visible" << nothingToDelete << QString();
    QTest::newRow("update, invisible placeholders, SAM seasons, static aircraft")
        << Library::Changed << Fault::None << LibraryChoices{.backup = 1, .seasons = 2, .staticAircraft = true}
        << QStringList{"header.txt", "seasonal_sam.txt", "library.txt", "backup_library.txt",
                       "extend_static_aircraft.txt"}
        << "invisible" << deletedTwo << QString();
    QTest::newRow("update, backup library disabled, Four Seasons, both integrations")
        << Library::Changed << Fault::None
        << LibraryChoices{.backup = 2, .seasons = 1, .staticAircraft = true, .hdForests = true}
        << QStringList{"header.txt", "seasonal_fourseasons.txt", "library.txt", "extend_static_aircraft.txt",
                       "extend_forests.txt"}
        << "invisible" << deletedTwo << QString();
    QTest::newRow("404 for one file")
        << Library::Changed << Fault::NotFound << LibraryChoices{} << kShownToANewUser << "visible" << deletedTwo
        << house + "There was an error downloading the file (status 404), the download was aborted.";
    QTest::newRow("an archive that is none")
        << Library::Changed << Fault::NotAnArchive << LibraryChoices{} << kShownToANewUser << "visible" << deletedTwo
        << house + "Error: \"File does not appear to be a Zip file ('PK' header missing)\"";
    QTest::newRow("a member that is a link")
        << Library::EmptyFolder << Fault::LinkMember << LibraryChoices{} << kShownToANewUser << "visible"
        << nothingToDelete
        << house + "Extraction of \"house.obj\" failed: \"The archive's member is a symbolic link, not a file\"";
}

// The whole road through the wizard: the product folder ends as the
// release (less the file that failed, whose old copy stays), with the
// placeholders and "library.txt" the settings ask for; the pages say what
// happened.
void UpdateWizardTest::install()
{
    QFETCH(Library, library);
    QFETCH(Fault, fault);
    QFETCH(LibraryChoices, choices);
    QFETCH(QStringList, partials);
    QFETCH(QString, placeholders);
    QFETCH(QString, line1);
    QFETCH(QString, failure);

    publish(QStringLiteral("full-tree"));
    const QString houseArchive = QStringLiteral("repository/objects/town/house.obj.zip");
    switch (fault) {
    case Fault::None:
        break;
    case Fault::NotFound:
        QVERIFY(QFile::remove(m_site->path() + u'/' + houseArchive));
        break;
    case Fault::NotAnArchive:
        m_site->write(houseArchive, "<html>Bad gateway</html>");
        break;
    case Fault::LinkMember:
        m_site->write(houseArchive, zipOf({{.name = "house.obj", .data = "/etc/passwd",
                                            .externalAttributes = qmdtest::UnixMode(0120777)}}));
        break;
    }
    setUpLibrary(library, m_fullLibrary);
    open(m_site->settings());
    toInstall([&] { choose(choices); });
    // Both buttons off while the stage runs.
    QVERIFY(!window().btnBack()->isEnabled());
    QVERIFY(!window().btnContinue()->isEnabled());
    const int pending = int(engine().pPendingFiles().size());
    waitForSummary();

    QMap<QString, QByteArray> expected = fullRelease();
    if (fault != Fault::None) {
        if (library == Library::Changed)
            expected.insert(QStringLiteral("/objects/town/house.obj"), "an older house");
        else
            expected.remove(QStringLiteral("/objects/town/house.obj"));
    }
    expected.insert(QStringLiteral("/library.txt"), definitionOf(partials));
    expected.insert(QStringLiteral("/quillmandrel/placeholder.obj"),
                    fullRelease().value(QStringLiteral("/placeholders/") + placeholders + QStringLiteral("/placeholder.obj")));
    if (placeholders == QLatin1String("visible"))
        expected.insert(QStringLiteral("/quillmandrel/placeholder_decal.png"), "a bright red decal");
    QMap<QString, QByteArray> actual;
    for (const QString &file : filesBelow(m_product)) {
        QFile read(m_product + file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        actual.insert(file, read.readAll());
    }
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    // A control never touched stored nothing, though the library got what
    // it showed; one chosen by hand stored its value.
    const Dictionary &preferences = m_app->pPreferences();
    QCOMPARE(Preferences::text(preferences, Preferences::kBackupLibraries).has_value(), choices.backup >= 0);
    QCOMPARE(Preferences::text(preferences, Preferences::kSeasons).has_value(), choices.seasons >= 0);
    QCOMPARE(Preferences::boolean(preferences, Preferences::kStaticAircraft).has_value(), choices.staticAircraft);
    QCOMPARE(Preferences::boolean(preferences, Preferences::kHDForests).has_value(), choices.hdForests);

    // The Install page, as its last tick left it: completed, its bars and
    // percentages hidden, the captions alone; the files put in place counted.
    const int placed = failure.isEmpty() ? pending : pending - 1;
    QCOMPARE(installLines(), (QStringList{line1, QStringLiteral("Downloaded %1 files. Done").arg(placed)}));
    const PageInstall *page = window().pageInstall();
    QVERIFY(wizard().pPanelCompleted().value(5));
    for (const QWidget *hidden : {static_cast<const QWidget *>(page->prgBarFile()), static_cast<const QWidget *>(page->prgBarOverall()),
                                  static_cast<const QWidget *>(page->txtFilePercent()),
                                  static_cast<const QWidget *>(page->txtOverallPercent())})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    QCOMPARE(page->prgwInstall1()->isHidden(), library == Library::EmptyFolder);
    // The file bar and its percentage followed the last body to its end.
    QCOMPARE(page->txtFilePercent()->text(), QStringLiteral("100%"));
    QCOMPARE(page->prgBarFile()->value(), page->prgBarFile()->maximum());

    // Summary: only Close is left.
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Close"));
    QVERIFY(window().btnContinue()->isEnabled());
    QVERIFY(!window().btnBack()->isEnabled());
    if (failure.isEmpty()) {
        QCOMPARE(summary(), (QStringList{QStringLiteral("Installation Complete"),
                                         QStringLiteral("Your Quillmandrel installation is fully up to date and you may "
                                                        "now quit this installer.")}));
        QVERIFY(!window().pageSummary()->cnvComplete()->isHidden());
        QCOMPARE(failureList(), QString());
    } else {
        QCOMPARE(summary(), (QStringList{QStringLiteral("Installation Incomplete"),
                                         QStringLiteral("Your Quillmandrel installation is not fully up to date: 1 files "
                                                        "could not be installed or deleted, as listed below. Please run "
                                                        "this installer again later to finish it.")}));
        QVERIFY(window().pageSummary()->cnvComplete()->isHidden());
        QCOMPARE(failureList(), failure);
    }
    // Nothing of the downloads is left in the run's temporary folder.
    QCOMPARE(downloadsLeftIn(m_app->temporaryFolder().path()), QStringList());
}

// A minimal install beside a scenery package that cannot be read, to its
// end: what the scenery read uses is fetched, what the release dropped is
// deleted, and every file the release lists stays, for the package may use
// it, under the release's own spelling: a second spelling of it goes, and a
// second run finds the library up to date. With every package read, the
// unused file goes, as before.
void UpdateWizardTest::aMinimalInstallKeepsTheFilesSceneryThatCannotBeReadMayUse()
{
    publish(QStringLiteral("full-tree"));
    setUpLibrary(Library::MinimalUnreadableScenery, m_fullLibrary);
    writeFile(m_product, QStringLiteral("objects/port/Crane.obj"), "another crane");
    open(m_site->settings());
    toInstall();
    waitForSummary();
    QCOMPARE(failureList(), QString());
    QCOMPARE(installLines().first(), QStringLiteral("Deleted 2 files. Done"));
    QVERIFY(!QFileInfo::exists(m_product + QStringLiteral("/objects/port/old.obj")));
    QCOMPARE(QDir(m_product + QStringLiteral("/objects/port")).entryList(QDir::Files), QStringList{"crane.obj"});
    QFile crane(m_product + QStringLiteral("/objects/port/crane.obj"));
    QVERIFY(crane.open(QIODevice::ReadOnly));
    QCOMPARE(crane.readAll(), QByteArray("crane"));
    QFile house(m_product + QStringLiteral("/objects/town/house.obj"));
    QVERIFY(house.open(QIODevice::ReadOnly));
    QCOMPARE(house.readAll(), QByteArray("house"));

    m_app.reset();
    m_pageWork.reset();
    open(m_site->settings());
    toComparison();
    QTRY_COMPARE_WITH_TIMEOUT(wizard().currentPage(), 6, kTimeout);

    // The disk is back, and its package uses nothing of the library.
    m_app.reset();
    m_pageWork.reset();
    const QString harbour = m_xplane + QStringLiteral("/Custom Scenery/Harbour");
    QVERIFY(QFile::remove(harbour));
    QVERIFY(QDir().mkpath(harbour));
    open(m_site->settings());
    toComparison();
    waitForComparison();
    QCOMPARE(engine().pDeletedFiles(), QStringList{"/objects/port/crane.obj"});
}

// The server goes away while a file is being fetched: its connection is cut
// and no new one is taken. Each file is tried a few times, then the server
// is given up; what was installed before stays, nothing is half-written,
// and the Summary page lists every file left.
void UpdateWizardTest::aServerThatGoesDownMidwayIsGivenUpAndSummaryListsWhatIsLeft()
{
    publish(QStringLiteral("full-tree"));
    // The crane's request gets no answer until the server goes.
    m_site->write(QStringLiteral("repository/objects/port/crane.obj.zip.stall"), {});
    setUpLibrary(Library::EmptyFolder);
    TcpRelay relay(m_server->port);
    QVERIFY(relay.isListening());
    ServerSettings settings = m_site->settings();
    settings.downloadHost.setPort(relay.port());
    settings.webHost.setPort(relay.port());
    open(settings);
    toInstall();
    const QStringList pending = engine().pPendingFiles();
    const qsizetype crane = pending.indexOf(QStringLiteral("/objects/port/crane.obj"));
    QVERIFY(crane > 0);
    QTRY_COMPARE_WITH_TIMEOUT(engine().pPendingFiles().first(), pending.at(crane), kTimeout);
    relay.goDown();
    waitForSummary();

    // Before the crane: installed; from it on: each a failure with the reason.
    for (qsizetype i = 0; i < crane; ++i)
        QVERIFY2(QFileInfo::exists(m_product + pending.at(i)), qPrintable(pending.at(i)));
    const QStringList failures = failureList().split(u'\n');
    QCOMPARE(failures.size(), pending.size() - crane + 1);
    for (qsizetype i = crane; i < pending.size(); ++i) {
        QVERIFY(!QFileInfo::exists(m_product + pending.at(i)));
        const QString &line = failures.at(i - crane);
        QVERIFY2(line.startsWith(pending.at(i) + QStringLiteral(": Error: \"")), qPrintable(line));
    }
    // The partials came after the crane: no definition can be made, and
    // none is written.
    QVERIFY(pending.indexOf(QStringLiteral("/partials/header.txt")) > crane);
    QCOMPARE(failures.last(),
             QStringLiteral("/library.txt: Error: \"/partials/header.txt (No such file or directory)\""));
    QVERIFY(!QFileInfo::exists(m_product + QStringLiteral("/library.txt")));
    // Each file before the crane fetched once.
    QStringList fetched = m_site->requests().filter(QStringLiteral("/repository/"));
    fetched.removeIf([](const QString &line) { return line.contains(QStringLiteral("/repository/objects/port/crane.obj.zip")); });
    QCOMPARE(fetched.size(), int(crane));
    QCOMPARE(summary().first(), QStringLiteral("Installation Incomplete"));
    QVERIFY(summary().last().contains(QStringLiteral(": %1 files could not").arg(pending.size() - crane + 1)));
    // Only the files put in place count.
    QCOMPARE(installLines().last(), QStringLiteral("Downloaded %1 files. Done").arg(crane));
}

// The program quits while a file is being fetched (the user closed it, or
// it was asked to end): every file in the product folder is whole, the run's
// temporary folder goes, and the next run fetches the rest and converges.
void UpdateWizardTest::aProgramStoppedMidwayConvergesWhenRunAgain()
{
    publish(QStringLiteral("full-tree"));
    m_site->write(QStringLiteral("repository/objects/port/crane.obj.zip.stall"), {});
    setUpLibrary(Library::EmptyFolder);
    // An earlier run's definition, which X-Plane reads until this one ends.
    writeFile(m_product, QStringLiteral("library.txt"), "an older definition");
    open(m_site->settings());
    toInstall();
    QTRY_COMPARE_WITH_TIMEOUT(engine().pPendingFiles().first(), QStringLiteral("/objects/port/crane.obj"), kTimeout);
    const QString temporary = m_app->temporaryFolder().path();
    m_app->quit();
    m_app.reset();
    m_pageWork.reset();
    QVERIFY(!QFileInfo::exists(temporary));

    QMap<QString, QByteArray> release = fullRelease();
    release.insert(QStringLiteral("/library.txt"), "an older definition");
    const QStringList left = filesBelow(m_product);
    QVERIFY(left.size() > 1);
    QVERIFY(left.contains(QStringLiteral("/library.txt")));
    for (const QString &file : left) {
        QFile read(m_product + file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QVERIFY2(read.readAll() == release.value(file), qPrintable(file));
    }
    release.remove(QStringLiteral("/library.txt"));

    // Run again: the rest is fetched, and a third run finds nothing to do.
    QVERIFY(QFile::remove(m_site->path() + QStringLiteral("/repository/objects/port/crane.obj.zip.stall")));
    open(m_site->settings());
    toInstall();
    QCOMPARE(engine().pPendingFiles().size(), release.size() - (left.size() - 1));
    waitForSummary();
    QCOMPARE(failureList(), QString());
    QStringList expected = release.keys();
    expected << QStringLiteral("/library.txt") << QStringLiteral("/quillmandrel/placeholder.obj")
             << QStringLiteral("/quillmandrel/placeholder_decal.png");
    expected.sort();
    QCOMPARE(filesBelow(m_product), expected);
    QFile definition(m_product + QStringLiteral("/library.txt"));
    QVERIFY(definition.open(QIODevice::ReadOnly));
    QCOMPARE(definition.readAll(), definitionOf(kShownToANewUser));

    // A third run finds the library complete: nothing to fetch and nothing
    // to delete, the files the installer writes itself included, so it goes
    // straight to Summary, which writes them again.
    m_app.reset();
    m_pageWork.reset();
    open(m_site->settings());
    toComparison();
    QTRY_COMPARE_WITH_TIMEOUT(wizard().currentPage(), 6, kTimeout);
    QVERIFY(!engine().isWorking());
    QCOMPARE(engine().pPendingFiles(), QStringList());
    QCOMPARE(engine().pDeletedFiles(), QStringList());
    QCOMPARE(lines().last(),
             QStringLiteral("Your Quillmandrel install is completely up to date, you may now quit this installer."));
    QCOMPARE(summary().first(), QStringLiteral("Installation Complete"));
    QCOMPARE(filesBelow(m_product), expected);
}

// A user whose network lets nothing out but through a company's proxy,
// which asks for a user name and password: the server's name resolves
// nowhere, so every request of the run goes through the proxy that
// https_proxy names, with its credentials, and the release is installed.
void UpdateWizardTest::aUserBehindAProxyInstallsThroughIt()
{
    publish(QStringLiteral("full-tree"));
    setUpLibrary(Library::EmptyFolder);
    const QByteArray credentials =
        QUrl::toPercentEncoding(m_server->proxyUser) + ':' + QUrl::toPercentEncoding(m_server->proxyPassword);
    qputenv("https_proxy", "http://" + credentials + "@127.0.0.1:" + QByteArray::number(m_server->authProxyPort));
    const auto noProxy = qScopeGuard([] { qunsetenv("https_proxy"); });
    const qsizetype before = m_server->proxyLog().size();
    open(m_site->proxiedSettings());
    toInstall();
    QCOMPARE(versionPage()->txtInstallerVersionBodyText2()->text(),
             QStringLiteral("The installer is the most up to date version, please click Continue to proceed."));
    waitForSummary();

    const QMap<QString, QByteArray> release = fullRelease();
    for (auto it = release.cbegin(); it != release.cend(); ++it) {
        QFile file(m_product + it.key());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(it.key()));
        QCOMPARE(file.readAll(), it.value());
    }
    QCOMPARE(failureList(), QString());
    const QString tunnel = QStringLiteral("%1 CONNECT %2:%3 200")
                               .arg(m_server->authProxyPort)
                               .arg(QLatin1String(Site::kProxiedHost))
                               .arg(m_server->port);
    QVERIFY(m_server->proxyLog().mid(before).contains(tunnel));
}

QTEST_MAIN(UpdateWizardTest)
#include "UpdateWizardTest.moc"
