// Tests of the Install page's work against the test server: deletions, downloads one at a time, every failure, and the Summary page's work.
#include "update/FileReplacement.h"
#include "update/HttpClient.h"
#include "update/InstallStage.h"
#include "update/ManifestComparison.h"
#include "update/NoFollowFolder.h"
#include "update/TemporaryFolder.h"
#include "update/UpdateEngine.h"
#include "update/UpdatePrivate.h"

#include "manifest/DiskPath.h"
#include "manifest/XMLDictionary.h"

#include "zip/platform/FileDescriptor.h"

#include "../zip/platform/PlatformTestSupport.h"
#include "../zip/read/ZipBuilder.h"
#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace UpdateTest;

// A path of bytes as the Install page shows it.
QString shown(const QByteArray& path)
{
    return DiskPath::shown(DiskPath::text(path));
}

class InstallStageTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        library = work.path() + QStringLiteral("/library");
        writeFile(library, QStringLiteral("doc/A320 easyJet é.html"), "read me");
        writeFile(library, QStringLiteral("objects/port/crane.obj"), QByteArray(70000, 'c'));
        writeFile(library, QStringLiteral("objects/town/house.obj"), "house");
        makeServerTree(library, site->path());
        QDir().mkpath(product);
        engine = std::make_unique<UpdateEngine>(wizard, site->settings(), InstallerBuild{}, temporary);
        engine->installStage().setRetryPause(std::chrono::milliseconds(20));
    }

    // A case of its own: the X-Plane folder numbered run, and a new engine
    // and wizard.
    void startCase(int run)
    {
        xplane = work.path() + QStringLiteral("/X-Plane %1").arg(run);
        product = xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
        engine.reset();
        wizard = RecordingWizard();
        engine = std::make_unique<UpdateEngine>(wizard, site->settings(), InstallerBuild{}, temporary);
    }

    LocalScanInputs inputs() const
    {
        LocalScanInputs in;
        in.productFolder = product;
        in.xplaneFolder = xplane;
        return in;
    }

    // Page 4's work, then page 5's to its end (Summary, or the stop).
    void compareAndInstall()
    {
        wizard.page = 4;
        engine->startLocalScan(inputs());
        ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
        ASSERT_EQ(wizard.page, 4) << "nothing to install";
        wizard.page = 5;
        wizard.log.clear();
        engine->startInstall();
        ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }, 60s));
    }

    // The files of the product folder and their content, to compare with
    // the library's.
    static QMap<QString, QByteArray> filesBelow(const QString& root)
    {
        QMap<QString, QByteArray> files;
        for (const QString& entry : entriesBelow(root)) {
            if (!entry.endsWith(u'/'))
                files.insert(entry, readFile(root + entry));
        }
        return files;
    }

    QStringList requestsFor(const QString& path) const
    {
        return site->requests().filter(QStringLiteral("/repository") + path + QStringLiteral(".zip"));
    }

    void serve(const QString& path, const QByteArray& archive)
    {
        site->write(QStringLiteral("repository") + path + QStringLiteral(".zip"), archive);
    }

    // The partials every "library.txt" takes, which this release does not
    // publish, as an earlier release left them.
    void writeDefinitionPartials()
    {
        writeFile(product, QStringLiteral("partials/header.txt"), "A\n800\nLIBRARY\n");
        writeFile(product, QStringLiteral("partials/library.txt"), "EXPORT lib/house.obj objects/town/house.obj\n");
    }

    // The lines the second label was given, by key.
    QStringList line2Keys() const
    {
        QStringList keys;
        for (const StatusMessage& message : wizard.history(StatusLabel::txtInstallBodyText2))
            keys.append(message.key);
        return keys;
    }

    ScratchFolder work;
    QString library;
    QString xplane = work.path() + QStringLiteral("/X-Plane 12");
    QString product = xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
    TemporaryFolder temporary{work.path()};
    RecordingWizard wizard;
    std::unique_ptr<UpdateEngine> engine;
};

TEST_F(InstallStageTest, AFreshInstallFetchesEveryFileOneAtATimeAndMovesToSummary)
{
    compareAndInstall();
    EXPECT_EQ(filesBelow(product), filesBelow(library));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText1), StatusMessage::text(MessageKey::kNoFilesToDelete));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"3"}));
    EXPECT_FALSE(wizard.wheels.contains(ProgressWheel::prgwInstall1));
    const QStringList end = {"txtInstallBodyText2 = wndMain.kDownloadedFiles + done", "setPanelCompleted(5, true)",
                             "prgBarOverall hidden", "prgBarFile hidden", "selectPanel(6)", "enableContinue(1)",
                             "enableBack(0)"};
    ASSERT_GE(wizard.log.size(), end.size());
    EXPECT_EQ(wizard.log.mid(wizard.log.size() - end.size()), end);
    EXPECT_EQ(wizard.log.mid(0, 5), (QStringList{"enableBack(0)", "enableContinue(0)", "txtInstallBodyText2 = ",
                                                 "prgBarOverall = 0 of 3", "txtInstallBodyText1 = wndMain.kNoFilesToDelete"}));
    // Each path once, each component encoded.
    for (const QString& path : {QStringLiteral("/objects/port/crane.obj"), QStringLiteral("/objects/town/house.obj")})
        EXPECT_EQ(requestsFor(path).size(), 1) << qPrintable(path);
    EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/doc/A320%20easyJet%20%C3%A9.html.zip")).size(), 1);
    // The file bar followed the last file's body to its end.
    EXPECT_EQ(wizard.label(StatusLabel::txtFilePercent), StatusMessage::literal(QStringLiteral("100%")));
    EXPECT_EQ(wizard.progress.value(ProgressBar::prgBarFile).first, wizard.progress.value(ProgressBar::prgBarFile).second);
    EXPECT_TRUE(engine->pPendingFiles().isEmpty());
    EXPECT_TRUE(engine->installStage().failures().isEmpty());
    // Nothing of the downloads is left behind: folders, and the folder's
    // marker.
    for (const QString& entry : entriesBelow(temporary.path()))
        EXPECT_TRUE(entry.endsWith(u'/') || entry == u'/' + QLatin1String(TemporaryFolder::kMarkerName))
            << qPrintable(entry);

    // The Summary page's work: with nothing failed, the page keeps its own
    // texts; it runs once per run.
    writeDefinitionPartials();
    LibrarySettings settings;
    settings.productFolder = product;
    engine->buildLibrary(settings);
    EXPECT_TRUE(engine->pPartialsInstallDone());
    EXPECT_FALSE(wizard.failures);
    EXPECT_FALSE(wizard.labels.contains(StatusLabel::txtInstallBodyText21));
    EXPECT_TRUE(exists(product + QStringLiteral("/library.txt")));
    QFile::remove(product + QStringLiteral("/library.txt"));
    engine->buildLibrary(settings);
    EXPECT_FALSE(exists(product + QStringLiteral("/library.txt")));
}

TEST_F(InstallStageTest, AnUpdateDeletesWhatTheReleaseDropsReplacesWhatChangedAndConverges)
{
    writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
    writeFile(product, QStringLiteral("objects/port/crane.obj"), QByteArray(70000, 'c'));
    writeFile(product, QStringLiteral("objects/port/gone.obj"), "gone from the release");
    writeFile(product, QStringLiteral("objects/gone too.obj"), "gone too");
    // A file of its own, which the release does not list.
    writeFile(product, QStringLiteral("objects/town:gone.obj"), "gone as well");
    compareAndInstall();
    EXPECT_EQ(filesBelow(product), filesBelow(library));
    EXPECT_EQ(wizard.history(StatusLabel::txtInstallBodyText1),
              (QList<StatusMessage>{StatusMessage::text(MessageKey::kDeletingFiles, {"/objects/town:gone.obj", "1", "3"}),
                                    StatusMessage::text(MessageKey::kDeletingFiles, {"/objects/port/gone.obj", "2", "3"}),
                                    StatusMessage::text(MessageKey::kDeletingFiles, {"/objects/gone too.obj", "3", "3"}),
                                    StatusMessage::completed(MessageKey::kDeletedFiles, {"3"})}));
    EXPECT_TRUE(wizard.wheel(ProgressWheel::prgwInstall1));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"2"}));
    // Folders the deletions empty stay.
    EXPECT_TRUE(QFileInfo(product + QStringLiteral("/objects/port")).isDir());
    EXPECT_TRUE(requestsFor(QStringLiteral("/objects/port/crane.obj")).isEmpty());

    // A second pass finds the library up to date.
    wizard.page = 4;
    engine->startLocalScan(inputs());
    ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
    EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4), StatusMessage::text(MessageKey::kInstallUpToDate));
}

// A file whose name the release does not list is deleted, however much its
// name looks like one the release lists, and the release's file at its own
// path is compared and fetched on its own: after one run the product folder
// holds the release and nothing else, and a second pass finds it up to date.
TEST_F(InstallStageTest, AFileTheReleaseDoesNotListGoesAndASecondPassFindsTheLibraryUpToDate)
{
    using Files = QList<QPair<QString, QByteArray>>;
    const QString house = QStringLiteral("/objects/town/house.obj");
    const struct {
        const char* name;
        bool houseMissing;
        Files extra;
        QStringList deletions; // as the first line shows them
        int downloaded;
    } cases[] = {
        // On this system ":" is a character of a name: "town:house.obj" is
        // not the file town/house.obj.
        {"the release's bytes under a colon", true, {{"objects/town:house.obj", "house"}},
         {"/objects/town:house.obj"}, 1},
        {"other bytes under a colon", true, {{"objects/town:house.obj", "an older house"}},
         {"/objects/town:house.obj"}, 1},
        {"a colon beside the release's file", false, {{"objects/town:house.obj", "house"}},
         {"/objects/town:house.obj"}, 0},
        // Names are bytes: each is reached by its own, and shown with U+FFFD
        // for what is not UTF-8.
        {"names not in UTF-8",
         false,
         {{DiskPath::text("objects/town/M\xfcnchen.obj"), "house"},
          {DiskPath::text("objects/\xff.obj"), "ff"},
          {DiskPath::text("Fl\xfcgel/a.obj"), "a"}},
         {shown("/objects/\xff.obj"), shown("/objects/town/M\xfcnchen.obj"), shown("/Fl\xfcgel/a.obj")},
         0},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(++run);
        const QMap<QString, QByteArray> release = filesBelow(library);
        for (auto it = release.begin(); it != release.end(); ++it) {
            if (!(c.houseMissing && it.key() == house))
                writeFile(product, it.key().mid(1), it.value());
        }
        for (const auto& [path, content] : c.extra)
            writeFile(product, path, content);

        compareAndInstall();
        QList<StatusMessage> deletions;
        for (const QString& path : c.deletions) {
            deletions.append(StatusMessage::text(MessageKey::kDeletingFiles, {path, QString::number(deletions.size() + 1),
                                                                               QString::number(c.deletions.size())}));
        }
        deletions.append(StatusMessage::completed(MessageKey::kDeletedFiles, {QString::number(c.deletions.size())}));
        EXPECT_EQ(wizard.history(StatusLabel::txtInstallBodyText1), deletions);
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                  StatusMessage::completed(MessageKey::kDownloadedFiles, {QString::number(c.downloaded)}));
        EXPECT_TRUE(engine->installStage().failures().isEmpty());
        EXPECT_EQ(filesBelow(product), release);

        wizard.page = 4;
        engine->startLocalScan(inputs());
        ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
        EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4), StatusMessage::text(MessageKey::kInstallUpToDate));
    }
}

TEST_F(InstallStageTest, AFileThatFailsIsSkippedItsOldCopyStaysAndSummaryListsIt)
{
    writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
    writeFile(product, QStringLiteral("objects/port/crane.obj"), "an older crane");
    QFile::remove(site->path() + QStringLiteral("/repository/objects/town/house.obj.zip"));
    serve(QStringLiteral("/objects/port/crane.obj"), "<html>Bad gateway</html>");
    compareAndInstall();

    const QString crane = QStringLiteral("/objects/port/crane.obj");
    const QString house = QStringLiteral("/objects/town/house.obj");
    const StatusMessage notZip = StatusMessage::text(MessageKey::kError, {"File does not appear to be a Zip file ('PK' header missing)"});
    const StatusMessage notFound = StatusMessage::text(MessageKey::kErrorHTTP, {"404"});
    EXPECT_TRUE(wizard.history(StatusLabel::txtInstallBodyText2).contains(notZip));
    EXPECT_TRUE(wizard.history(StatusLabel::txtInstallBodyText2).contains(notFound));
    QList<InstallFailure> failures = engine->installStage().failures();
    std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    EXPECT_EQ(failures, (QList<InstallFailure>{{crane, notZip}, {house, notFound}}));
    // Each answered once, and not asked for again in the run.
    EXPECT_EQ(requestsFor(crane).size(), 1);
    EXPECT_EQ(requestsFor(house).size(), 1);
    EXPECT_EQ(readFile(product + house), QByteArray("an older house"));
    EXPECT_EQ(readFile(product + crane), QByteArray("an older crane"));
    EXPECT_EQ(readFile(product + QStringLiteral("/doc/A320 easyJet é.html")), QByteArray("read me"));
    // Every file was handled; one was put in place.
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"1"}));
    EXPECT_EQ(wizard.page, 6);

    // The Summary page does not announce an up-to-date library.
    writeDefinitionPartials();
    LibrarySettings settings;
    settings.productFolder = product;
    engine->buildLibrary(settings);
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText211), StatusMessage::text(MessageKey::kInstallIncomplete1));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText21), StatusMessage::text(MessageKey::kInstallIncomplete2, {"2"}));
    ASSERT_TRUE(wizard.failures);
    EXPECT_EQ(*wizard.failures, engine->installStage().failures());
}

// One file that cannot be written or removed on a sound disk (a bad sector
// under it) fails with an input/output error, as every file does on a disk
// that fails every access; here the product folder still takes a new file,
// so that file alone fails, listed for the Summary page with its old copy
// left as it was, and every other file is deleted or put in place. So does
// one that answers that the file system is not connected, as every file of
// a FUSE file system whose process is gone does. Nothing of the disk's check
// is left in the product folder.
TEST_F(InstallStageTest, AFileThatFailsWithAnInputOutputErrorOnASoundDiskFailsAlone)
{
    const QString ioError = QStringLiteral(" (Input/output error)");
    const QString notConnected = QStringLiteral(" (Transport endpoint is not connected)");
    const struct {
        const char* name;
        QByteArray failing; // the name of the file the disk fails
        int error;          // and how
        InstallFailure failure;
        int deleted;
        int placed;
    } cases[] = {
        {"a file to put in place", "house.obj", EIO,
         {"/objects/town/house.obj", StatusMessage::withSuffix(MessageKey::kErrorWritingFile, ioError)}, 2, 2},
        {"a file to delete", "gone.obj", EIO,
         {"/objects/port/gone.obj", StatusMessage::withSuffix(MessageKey::kErrorDeletingFile, ioError)}, 1, 3},
        {"a file to put in place, not connected", "house.obj", ENOTCONN,
         {"/objects/town/house.obj", StatusMessage::withSuffix(MessageKey::kErrorWritingFile, notConnected)}, 2, 2},
        {"a file to delete, not connected", "gone.obj", ENOTCONN,
         {"/objects/port/gone.obj", StatusMessage::withSuffix(MessageKey::kErrorDeletingFile, notConnected)}, 1, 3},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(++run);
        writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
        writeFile(product, QStringLiteral("objects/port/gone.obj"), "dropped by the release");
        writeFile(product, QStringLiteral("objects/gone too.obj"), "dropped too");
        QMap<QString, QByteArray> expected = filesBelow(library);
        expected.insert(c.failure.path, readFile(product + c.failure.path));
        const qsizetype requested = site->requests().filter(QStringLiteral("/repository/")).size();
        UpdatePrivate::failFileForTesting(c.failing, c.error);
        const auto sound = qScopeGuard([] { UpdatePrivate::failFileForTesting({}, 0); });
        compareAndInstall();

        EXPECT_FALSE(engine->installStage().isStopped());
        EXPECT_EQ(engine->installStage().failures(), QList<InstallFailure>{c.failure});
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText1),
                  StatusMessage::completed(MessageKey::kDeletedFiles, {QString::number(c.deleted)}));
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                  StatusMessage::completed(MessageKey::kDownloadedFiles, {QString::number(c.placed)}));
        EXPECT_EQ(wizard.page, 6);
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")).size() - requested, 3);
        EXPECT_EQ(filesBelow(product), expected);
    }
}

// Files over kExtractHere are put in place on a worker: the good one
// replaces its old copy, the one whose archive gives other bytes of the
// same size fails and leaves its old copy.
TEST_F(InstallStageTest, LargeFilesArePutInPlaceOnAWorkerAndCheckedAsAnyOther)
{
    QByteArray texture(int(InstallStage::kExtractHere) + 300000, '\0');
    for (int i = 0; i < texture.size(); ++i)
        texture[i] = char((quint32(i) * 7919u) >> 5);
    QByteArray other = texture;
    other[other.size() / 2] = char(~other[other.size() / 2]);
    writeFile(library, QStringLiteral("objects/town/house.png"), texture);
    writeFile(library, QStringLiteral("objects/port/crane.png"), texture);
    makeServerTree(library, site->path());
    serve(QStringLiteral("/objects/port/crane.png"),
          QByteArray::fromStdString(*qmdtest::BuildZip({{.name = "crane.png", .data = other.toStdString(), .method = 8}})));
    writeFile(product, QStringLiteral("objects/town/house.png"), "an older texture");
    writeFile(product, QStringLiteral("objects/port/crane.png"), "an older crane texture");
    compareAndInstall();

    EXPECT_EQ(readFile(product + QStringLiteral("/objects/town/house.png")), texture);
    EXPECT_EQ(readFile(product + QStringLiteral("/objects/port/crane.png")), QByteArray("an older crane texture"));
    EXPECT_EQ(engine->installStage().failures(),
              (QList<InstallFailure>{{QStringLiteral("/objects/port/crane.png"),
                                      StatusMessage::text(MessageKey::kExtractionFailed,
                                                          {"crane.png", "The file's MD5 digest is not the one the list "
                                                                        "of files gives"})}}));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"4"}));
    EXPECT_EQ(wizard.page, 6);
    for (const QString& entry : entriesBelow(product))
        EXPECT_FALSE(entry.contains(QStringLiteral(".new-"))) << qPrintable(entry);
}

// An engine that goes while its install stage's worker puts a large file in
// place waits for the worker before anything the worker uses goes (the
// product folder's manifest, whose root the worker reads on its way to the
// file's folder): the file is whole in its place, and nothing of the new
// copy is left. The archive holds many members after the file's own, so the
// worker spends a while reading its directory before it reaches the folder.
TEST_F(InstallStageTest, AnEngineThatGoesWhileALargeFileIsPutInPlaceWaitsForTheWorkerFirst)
{
    QDir(library).removeRecursively();
    QDir(site->path()).removeRecursively();
    QDir().mkpath(site->path());
    const QByteArray texture = QByteArray::fromStdString(qmdtest::SampleText(8 << 20));
    writeFile(library, QStringLiteral("objects/big/texture.png"), texture);
    makeServerTree(library, site->path());
    std::vector<qmdtest::Member> members{{.name = "texture.png", .data = texture.toStdString(), .method = 8}};
    for (int i = 0; i < 60000; ++i)
        members.push_back({.name = std::to_string(i)});
    serve(QStringLiteral("/objects/big/texture.png"), QByteArray::fromStdString(*qmdtest::BuildZip(members)));

    // The product folder's path as no other string holds it, so that the
    // manifest's root goes with the manifest.
    LocalScanInputs in;
    in.productFolder = QString(product.constData(), product.size());
    wizard.page = 4;
    engine->startLocalScan(in);
    ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
    ASSERT_EQ(engine->pPendingFiles(), QStringList{"/objects/big/texture.png"});
    wizard.page = 5;
    // Connected after the stage: it runs once the stage has started the worker.
    bool arrived = false;
    QObject::connect(&engine->sockFile(), &HttpClient::fileReceived, &engine->sockFile(),
                     [&](const QUrl&, int status, const QString&) { arrived = status == 200; });
    engine->startInstall();
    const QDeadlineTimer deadline(60s);
    while (!arrived && engine->isInstalling() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(arrived);
    engine.reset();

    EXPECT_EQ(readFile(product + QStringLiteral("/objects/big/texture.png")), texture);
    for (const QString& entry : entriesBelow(product))
        EXPECT_FALSE(entry.contains(QStringLiteral(".new-"))) << qPrintable(entry);
}

TEST_F(InstallStageTest, ATransferCutShortIsTriedAgainAFewTimesThenFailsWithTheReason)
{
    const QString crane = QStringLiteral("/objects/port/crane.obj");
    site->write(QStringLiteral("repository") + crane + QStringLiteral(".zip.drop"), "PK");
    compareAndInstall();

    EXPECT_EQ(requestsFor(crane).size(), InstallStage::kAttempts);
    const QList<InstallFailure> failures = engine->installStage().failures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, crane);
    EXPECT_EQ(failures[0].reason.key, QLatin1String(MessageKey::kError));
    EXPECT_FALSE(exists(product + crane));
    EXPECT_EQ(readFile(product + QStringLiteral("/objects/town/house.obj")), QByteArray("house"));
    // The ticks showed the file being fetched while it was tried.
    EXPECT_TRUE(wizard.history(StatusLabel::txtInstallBodyText2)
                    .contains(StatusMessage::text(MessageKey::kDownloadingFiles, {crane, "2", "3"})));
    EXPECT_TRUE(wizard.progressShown.contains(ProgressBar::prgBarOverall));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"2"}));
}

// A proxy that let the manifest's tunnel through and refuses the
// credentials from then on (a password expired, an account locked during a
// long install), or asks for some and none are set, refuses every file:
// the stage stops at once with its reason, the file neither tried again
// nor failed, and no other file requested. A proxy that can no longer
// reach the server gives no answer, as before: each file is tried
// kAttempts times, and the server given up after kUnansweredFiles.
TEST_F(InstallStageTest, AProxyThatRefusesTheCredentialsMidwayStopsTheStageAtOnce)
{
    struct Case {
        const char* name;
        const char* host; // the first part of a name of the run's own
        bool credentials;
        int exitCode; // the install driver's
        QString line2; // as the install driver writes it
        int filesFailed;
        // What the proxy was asked after the manifest's tunnel, in order.
        QStringList asked;
    };
    const QString port = QString::number(server->onceProxyPort);
    const QString refused = QStringLiteral("wndMain.kError The proxy 127.0.0.1:%1 ").arg(port);
    QStringList unanswered;
    for (int i = 0; i < InstallStage::kAttempts * InstallStage::kUnansweredFiles; ++i)
        unanswered.append(QStringLiteral("CONNECT 502"));
    const Case cases[] = {
        {"the credentials refused", "locked", true, 1,
         refused + QStringLiteral("refused the user name and password given for it"), 0,
         {"CONNECT 407", "OFFER basic", "CONNECT 407"}},
        {"credentials asked for, none set", "asked", false, 1,
         refused + QStringLiteral("asks for a user name and password"), 0, {"CONNECT 407"}},
        // Summary reached with the files not done.
        {"the server gone from the proxy", "gone", true, 3, QStringLiteral("wndMain.kDownloadedFiles 0"),
         InstallStage::kUnansweredFiles, unanswered},
    };
    static int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(product).removeRecursively();
        QDir().mkpath(product);
        const QString host = QStringLiteral("%1-%2-%3.quillmandrel.invalid")
                                 .arg(QLatin1String(c.host))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++serial);
        QUrl downloadHost = site->settings().downloadHost;
        downloadHost.setHost(host);
        const QString credentials = c.credentials
            ? QString::fromUtf8(QUrl::toPercentEncoding(server->proxyUser) + ':'
                                + QUrl::toPercentEncoding(server->proxyPassword) + '@')
            : QString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : kProxyVariables)
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("https_proxy"), QStringLiteral("http://") + credentials + QStringLiteral("127.0.0.1:") + port);
        environment.insert(QStringLiteral("TMPDIR"), work.path());
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(QMD_INSTALL_DRIVER),
                  {downloadHost.toString(), site->settings().extraCaFile, product, QStringLiteral("20")});
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), c.exitCode);
        const QStringList output = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(output.isEmpty());
        EXPECT_EQ(output.first(), c.line2);
        EXPECT_EQ(output.mid(1).filter(QRegularExpression(QStringLiteral("^/(doc|objects)/.*\twndMain\\.kError "))).size(),
                  c.filesFailed)
            << qPrintable(output.join(u'\n'));

        // Offers and requests for tunnels, after the manifest's.
        QStringList lines = server->proxyLog().filter(QStringLiteral(" %1:%2 ").arg(host).arg(server->port));
        ASSERT_EQ(lines.value(0), QStringLiteral("%1 CONNECT %2:%3 200").arg(port, host).arg(server->port));
        QStringList asked;
        for (const QString& line : lines.mid(1))
            asked.append(line.section(u' ', 1, 1) + u' ' + line.section(u' ', 3));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(filesBelow(product).keys(), QStringList());
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")), QStringList());
    }
}

TEST_F(InstallStageTest, APathThatWouldLeaveTheProductFolderStopsTheStageBeforeItsRequest)
{
    // A release whose second file climbs out through ":" components.
    const QString escaping = QStringLiteral("/objects:..:..:..:escaped.obj");
    const QByteArray document = XMLDictionary::ExportXMLString(
                                    manifestOf({{"/objects/town/house.obj", "house"}, {escaping, "escaped"},
                                                {"/objects/port/crane.obj", QByteArray(70000, 'c')}})
                                        .pManifest,
                                    false, true)
                                    .toUtf8();
    site->write(QStringLiteral("manifest.xml.zip"),
                QByteArray::fromStdString(*qmdtest::BuildZip({{.name = "manifest.xml", .data = document.toStdString()}})));
    site->write(QStringLiteral("escaped.obj.zip"),
                QByteArray::fromStdString(*qmdtest::BuildZip({{.name = "escaped.obj", .data = "escaped"}})));
    // What an earlier run's Summary page wrote, which X-Plane reads meanwhile.
    writeFile(product, QStringLiteral("library.txt"), "the definition in use");
    writeFile(product, QStringLiteral("quillmandrel/placeholder_decal.png"), "a decal");
    writeFile(product, QStringLiteral("quillmandrel/placeholder.agp"), "a placeholder");
    compareAndInstall();

    EXPECT_TRUE(engine->installStage().isStopped());
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::text(MessageKey::kErrorWritingFile));
    EXPECT_FALSE(wizard.completed.value(5));
    EXPECT_EQ(wizard.back, 0);
    EXPECT_EQ(wizard.continued, 0);
    EXPECT_EQ(wizard.page, 5);
    EXPECT_EQ(engine->pPendingFiles().first(), escaping);
    EXPECT_EQ(site->requests().filter(QStringLiteral("escaped")), QStringList());
    EXPECT_EQ(entriesBelow(work.path()).filter(QStringLiteral("escaped")), QStringList());
    EXPECT_EQ(filesBelow(product).keys(), (QStringList{"/library.txt", "/objects/town/house.obj",
                                                       "/quillmandrel/placeholder.agp",
                                                       "/quillmandrel/placeholder_decal.png"}));
    EXPECT_EQ(readFile(product + QStringLiteral("/library.txt")), QByteArray("the definition in use"));
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText1), StatusMessage::text(MessageKey::kNoFilesToDelete));
}

// The product folder as the Install page finds it after the scan. One the
// scan read that is no longer there (gone, another folder, a file or a link
// in its place) stops the stage before the deletions and the first request,
// saying it changed since the comparison. One the scan found missing is made
// in the "Custom Scenery" that was there then, and the install goes on;
// where it cannot be made there the stage stops with the folder and the
// system's reason, and where a folder stands there meanwhile, or "Custom
// Scenery" went, it stops as changed. Nothing is made or removed anywhere on
// a stop.
TEST_F(InstallStageTest, AProductFolderThatCannotBeHadStopsTheStageBeforeAnyRequest)
{
    enum class Change { None, Removed, RemovedWithCustomScenery, FileInPlace, LinkToNothing, AnotherFolder, Immutable };
    const struct {
        const char* name;
        bool missingAtScan;
        Change change;
        const char* reason; // the system's reason for a stop; "changed": the folder changed; none: it installs
    } cases[] = {
        {"gone since the scan", false, Change::Removed, "changed"},
        {"gone with Custom Scenery", false, Change::RemovedWithCustomScenery, "changed"},
        {"a file in its place", false, Change::FileInPlace, "changed"},
        {"a link to nothing in its place", false, Change::LinkToNothing, "changed"},
        {"another folder in its place", false, Change::AnotherFolder, "changed"},
        {"missing at the scan", true, Change::None, nullptr},
        {"missing at the scan, another's folder there since", true, Change::AnotherFolder, "changed"},
        {"missing at the scan, Custom Scenery gone since", true, Change::RemovedWithCustomScenery, "changed"},
        {"missing at the scan, a file in its place", true, Change::FileInPlace, "Not a directory"},
        {"missing at the scan, a link to nothing in its place", true, Change::LinkToNothing, "No such file or directory"},
        {"missing at the scan, in an immutable Custom Scenery", true, Change::Immutable, "Operation not permitted"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(++run);
        const QString customScenery = xplane + QStringLiteral("/Custom Scenery");
        QDir().mkpath(customScenery);
        if (!c.missingAtScan) {
            // An older house to replace and a file the release dropped.
            writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
            writeFile(product, QStringLiteral("objects/gone.obj"), "dropped by the release");
        }
        wizard.page = 4;
        engine->startLocalScan(inputs());
        ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
        ASSERT_EQ(engine->pPendingFiles().size(), 3);
        ASSERT_EQ(engine->pDeletedFiles(),
                  c.missingAtScan ? QStringList() : QStringList{QStringLiteral("/objects/gone.obj")});

        const std::string native = QFile::encodeName(customScenery).toStdString();
        bool immutable = false;
        const auto unlock = qScopeGuard([&] {
            if (immutable)
                qmdtest::SetImmutable(native, false);
        });
        QDir(product).removeRecursively();
        if (c.change == Change::RemovedWithCustomScenery) {
            ASSERT_TRUE(QDir(customScenery).removeRecursively());
        } else if (c.change == Change::FileInPlace) {
            writeFile(customScenery, QStringLiteral("Quillmandrel"), "not a folder");
        } else if (c.change == Change::LinkToNothing) {
            ASSERT_TRUE(QFile::link(work.path() + QStringLiteral("/disk/Quillmandrel"), product));
        } else if (c.change == Change::AnotherFolder) {
            writeFile(product, QStringLiteral("objects/town/house.obj"), "another's house");
        } else if (c.change == Change::Immutable) {
            immutable = ::geteuid() == 0 && qmdtest::SetImmutable(native, true);
            if (!immutable) {
                std::cout << "[ SKIPPED  ] " << c.name << ": no immutable folder here (needs root)\n";
                continue;
            }
        }
        const QStringList before = entriesBelow(work.path());
        const qsizetype requested = site->requests().filter(QStringLiteral("/repository/")).size();
        wizard.page = 5;
        wizard.log.clear();
        engine->startInstall();
        ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }, 60s));
        const qsizetype requests = site->requests().filter(QStringLiteral("/repository/")).size() - requested;

        if (!c.reason) {
            // Made with what the release holds.
            EXPECT_EQ(filesBelow(product), filesBelow(library));
            EXPECT_EQ(requests, 3);
            EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                      StatusMessage::completed(MessageKey::kDownloadedFiles, {"3"}));
            EXPECT_TRUE(engine->installStage().failures().isEmpty());
            EXPECT_EQ(wizard.page, 6);
            continue;
        }
        EXPECT_TRUE(engine->installStage().isStopped());
        if (QLatin1String(c.reason) == QLatin1String("changed")) {
            EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                      StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {product}));
        } else {
            EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                      StatusMessage::withSuffix(MessageKey::kErrorWritingFile,
                                                QStringLiteral(" (%1: %2)").arg(product, QLatin1String(c.reason))));
        }
        EXPECT_EQ(requests, 0);
        EXPECT_EQ(entriesBelow(work.path()), before);
        EXPECT_TRUE(engine->installStage().failures().isEmpty());
        EXPECT_FALSE(wizard.labels.contains(StatusLabel::txtInstallBodyText1));
        EXPECT_FALSE(wizard.completed.value(5));
        EXPECT_EQ(wizard.back, 0);
        EXPECT_EQ(wizard.continued, 0);
        EXPECT_EQ(wizard.page, 5);
    }
}

// A product folder that goes while the files come stops the stage before
// the next file is put in place, saying it changed: nothing more is
// requested, and nothing is made in its place.
TEST_F(InstallStageTest, AProductFolderGoneMidwayStopsTheStageAtTheFirstFileItFails)
{
    QDir().mkpath(product);
    wizard.page = 4;
    engine->startLocalScan(inputs());
    ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
    ASSERT_EQ(engine->pPendingFiles().size(), 3);
    // Connected after the stage: the first file is in place, and the second
    // requested, when it runs.
    QObject::connect(&engine->sockFile(), &HttpClient::fileReceived, &engine->sockFile(),
                     [&] { QDir(product).removeRecursively(); }, Qt::SingleShotConnection);
    wizard.page = 5;
    engine->startInstall();
    ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }, 60s));

    EXPECT_TRUE(engine->installStage().isStopped());
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
              StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {product}));
    EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")).size(), 2);
    EXPECT_EQ(engine->pPendingFiles().size(), 1);
    EXPECT_TRUE(engine->installStage().failures().isEmpty());
    EXPECT_FALSE(exists(product));
    EXPECT_EQ(wizard.page, 5);
}

// Every deletion and every write of the install lands in the product folder
// the comparison read, whatever happens to the disks on its way meanwhile: a
// disk pulled (a lazy unmount) leaves its mount point bare on the disk
// below, and a disk mounted over the folder hides it. The stage stops at the
// first deletion, request or file it would put in place there, saying the
// folder changed; the library's disk keeps what was put in place and the old
// "library.txt", and the Summary page's work, should it come, writes no
// definition there either. A library on a disk of its own, reached directly
// or through links, that stays where it is installs as ever; the folder
// compared is held meanwhile, so a plain unmount of its disk is refused as
// busy, and the install goes on there.
TEST_F(InstallStageTest, AnInstallWritesOnlyIntoTheFolderTheComparisonRead)
{
    enum class Disk { None, CustomScenery, Product };
    enum class Change { None, Unmount, LazyUnmount, MountOver };
    const struct {
        const char* name;
        Disk disk;         // the folder that is the library disk's mount point
        bool throughLinks; // "Custom Scenery" a link, and in it the product folder a link to the disk
        Change change;
        bool midway;       // once the first file is in place; else before Install
        int requests;      // for a stop
    } cases[] = {
        {"Custom Scenery's disk pulled before Install", Disk::CustomScenery, false, Change::LazyUnmount, false, 0},
        {"the product folder's disk pulled before Install", Disk::Product, false, Change::LazyUnmount, false, 0},
        {"the product folder's disk pulled midway", Disk::Product, false, Change::LazyUnmount, true, 2},
        {"Custom Scenery's disk pulled midway", Disk::CustomScenery, false, Change::LazyUnmount, true, 2},
        {"the disk behind links pulled before Install", Disk::Product, true, Change::LazyUnmount, false, 0},
        {"a disk mounted over the product folder before Install", Disk::None, false, Change::MountOver, false, 0},
        {"a disk mounted over the product folder midway", Disk::None, false, Change::MountOver, true, 2},
        {"a disk mounted over Custom Scenery's disk midway", Disk::CustomScenery, false, Change::MountOver, true, 2},
        // What must keep working.
        {"the product folder on a disk of its own", Disk::Product, false, Change::None, false, 0},
        {"Custom Scenery on a disk of its own", Disk::CustomScenery, false, Change::None, false, 0},
        {"links to a disk of its own", Disk::Product, true, Change::None, false, 0},
        {"the product folder's disk unmounted before Install: refused, in use", Disk::Product, false, Change::Unmount,
         false, 0},
        {"Custom Scenery's disk unmounted before Install: refused, in use", Disk::CustomScenery, false, Change::Unmount,
         false, 0},
    };
    // The mounts are made in a mount namespace of this thread's own, which
    // the workers it starts share; it is left again at the end, and with it
    // every mount.
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    // Disks are folders bound in place, so that what they hold can be looked
    // at once they are unmounted again.
    const auto bind = [](const QString& source, const QString& target) {
        return ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                       nullptr)
            == 0;
    };
    const auto unmount = [](const QString& target, int flags = 0) {
        return ::umount2(QFile::encodeName(target).constData(), flags) == 0;
    };
    const QMap<QString, QByteArray> release = filesBelow(library);
    const QString house = QStringLiteral("/objects/town/house.obj");

    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = work.path() + QStringLiteral("/run %1").arg(++run);
        const QString disk = base + QStringLiteral("/disk");
        const QString other = base + QStringLiteral("/another disk");
        xplane = base + QStringLiteral("/X-Plane");
        const QString customScenery = xplane + QStringLiteral("/Custom Scenery");
        product = customScenery + QStringLiteral("/Quillmandrel");
        QDir().mkpath(other);
        // The library disk's mount point, and its files on the disk itself.
        QString mountPoint;
        QString onDisk = product;
        if (c.disk == Disk::CustomScenery) {
            mountPoint = customScenery;
            onDisk = disk + QStringLiteral("/Quillmandrel");
        } else if (c.disk == Disk::Product) {
            mountPoint = c.throughLinks ? base + QStringLiteral("/media/Quillmandrel") : product;
            onDisk = disk;
        }
        writeFile(onDisk, house, "an older house");
        writeFile(onDisk, QStringLiteral("objects/gone.obj"), "dropped by the release");
        writeFile(onDisk, QStringLiteral("library.txt"), "the definition in use");
        // Only what lies below the mount point on the disk beneath it.
        QDir().mkpath(c.throughLinks ? xplane : c.disk == Disk::CustomScenery ? customScenery : product);
        if (c.throughLinks) {
            QDir().mkpath(mountPoint);
            QDir().mkpath(base + QStringLiteral("/scenery"));
            ASSERT_TRUE(QFile::link(base + QStringLiteral("/scenery"), customScenery));
            ASSERT_TRUE(QFile::link(mountPoint, product));
        }
        if (!mountPoint.isEmpty()) {
            ASSERT_TRUE(bind(disk, mountPoint));
        }

        engine.reset();
        wizard = RecordingWizard();
        engine = std::make_unique<UpdateEngine>(wizard, site->settings(), InstallerBuild{}, temporary);
        wizard.page = 4;
        engine->startLocalScan(inputs());
        ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
        ASSERT_EQ(engine->pPendingFiles().size(), 3);
        ASSERT_EQ(engine->pDeletedFiles(), QStringList{"/objects/gone.obj"});

        // The folder a disk is unmounted from or mounted over.
        const QString changed = c.change == Change::MountOver && c.disk == Disk::None ? product : mountPoint;
        const auto change = [&] {
            if (c.change == Change::MountOver) {
                EXPECT_TRUE(bind(other, changed));
            } else if (c.change == Change::LazyUnmount) {
                EXPECT_TRUE(unmount(changed, MNT_DETACH));
            } else if (c.change == Change::Unmount) {
                const bool unmounted = unmount(changed);
                const int error = errno;
                EXPECT_FALSE(unmounted);
                EXPECT_EQ(error, EBUSY);
            }
        };
        // The disk stays where it is.
        const bool stays = c.change == Change::None || c.change == Change::Unmount;
        if (c.midway) {
            QObject::connect(&engine->sockFile(), &HttpClient::fileReceived, &engine->sockFile(), change,
                             Qt::SingleShotConnection);
        } else {
            change();
        }
        const qsizetype requested = site->requests().filter(QStringLiteral("/repository/")).size();
        wizard.page = 5;
        engine->startInstall();
        ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }, 60s));
        const qsizetype requests = site->requests().filter(QStringLiteral("/repository/")).size() - requested;
        // Page 6 entered all the same, with the partials of an earlier
        // release in place where the library is.
        if (stays)
            writeDefinitionPartials();
        LibrarySettings settings;
        settings.productFolder = product;
        wizard.page = 6;
        engine->buildLibrary(settings);

        if (stays) {
            EXPECT_TRUE(engine->failures().isEmpty());
            QMap<QString, QByteArray> installed = filesBelow(onDisk);
            EXPECT_TRUE(installed.take(QStringLiteral("/library.txt")).startsWith("A\n800\nLIBRARY\n"));
            for (const QString& path : installed.keys()) {
                if (path.startsWith(u"/partials/") || path.startsWith(u"/quillmandrel/"))
                    installed.remove(path);
            }
            EXPECT_EQ(installed, release);
            if (!mountPoint.isEmpty()) {
                EXPECT_TRUE(unmount(mountPoint));
            }
            continue;
        }
        EXPECT_TRUE(engine->installStage().isStopped());
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2),
                  StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {product}));
        EXPECT_EQ(requests, c.requests);
        EXPECT_FALSE(wizard.completed.value(5));
        EXPECT_EQ(wizard.continued, 0);
        EXPECT_EQ(wizard.back, 0);
        EXPECT_EQ(engine->failures().value(engine->failures().size() - 1),
                  (InstallFailure{QStringLiteral("/library.txt"),
                                  StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {product})}));
        // Nothing landed where the comparison's folder no longer is: a bare
        // mount point, or the disk mounted over it.
        EXPECT_EQ(entriesBelow(changed), QStringList());
        if (c.change == Change::MountOver) {
            EXPECT_TRUE(unmount(changed));
        }
        if (c.disk != Disk::None && c.change == Change::MountOver) {
            EXPECT_TRUE(unmount(mountPoint));
        }
        // The library's disk keeps what was put in place, and the rest as it
        // was.
        QMap<QString, QByteArray> left = filesBelow(onDisk);
        EXPECT_EQ(left.take(QStringLiteral("/library.txt")), QByteArray("the definition in use"));
        if (c.midway) {
            EXPECT_EQ(left, (QMap<QString, QByteArray>{{house, release.value(house)}}));
        } else {
            EXPECT_EQ(left, (QMap<QString, QByteArray>{{house, "an older house"},
                                                       {QStringLiteral("/objects/gone.obj"), "dropped by the release"}}));
        }
        // No new copy is left behind anywhere.
        EXPECT_EQ(entriesBelow(base).filter(QStringLiteral("/.")), QStringList());
    }
}

// A whole run of the install driver whose library disk is pulled while a
// file is tried again: the run stops there, exits with 1, and the disk keeps
// what was put in place and the old "library.txt".
TEST_F(InstallStageTest, ARunWhoseLibraryDiskGoesMidwayEndsInAFailure)
{
    const qmdtest::PrivateMountNamespace mounts;
    if (!mounts.entered())
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    const QString disk = work.path() + QStringLiteral("/disk");
    writeFile(disk, QStringLiteral("objects/town/house.obj"), "an older house");
    writeFile(disk, QStringLiteral("objects/gone.obj"), "dropped by the release");
    writeFile(disk, QStringLiteral("library.txt"), "the definition in use");
    ASSERT_EQ(::mount(QFile::encodeName(disk).constData(), QFile::encodeName(product).constData(), nullptr, MS_BIND,
                      nullptr),
              0);
    // The second file's transfer is cut short, and tried again after a
    // pause long enough to pull the disk in.
    const QString crane = QStringLiteral("/objects/port/crane.obj");
    const QString drop = QStringLiteral("repository") + crane + QStringLiteral(".zip.drop");
    site->write(drop, "PK");

    // The driver shares this thread's mount namespace.
    QProcess driver;
    driver.setProgram(QStringLiteral(QMD_INSTALL_DRIVER));
    driver.setArguments({site->settings().downloadHost.toString(), site->settings().extraCaFile, product,
                         QStringLiteral("3000")});
    driver.start();
    ASSERT_TRUE(driver.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !requestsFor(crane).isEmpty(); }, 60s));
    ASSERT_EQ(::umount2(QFile::encodeName(product).constData(), MNT_DETACH), 0);
    QFile::remove(site->path() + u'/' + drop);
    ASSERT_TRUE(driver.waitForFinished(60000));

    EXPECT_EQ(driver.exitCode(), 1);
    EXPECT_EQ(driver.readAllStandardOutput().trimmed(), "wndMain.kErrorLibraryFolderChanged " + product.toUtf8());
    EXPECT_EQ(requestsFor(crane).size(), 1);
    EXPECT_EQ(entriesBelow(product), QStringList());
    EXPECT_EQ(readFile(disk + QStringLiteral("/objects/town/house.obj")), QByteArray("house"));
    EXPECT_FALSE(exists(disk + QStringLiteral("/objects/gone.obj")));
    EXPECT_FALSE(exists(disk + crane));
    EXPECT_EQ(readFile(disk + QStringLiteral("/library.txt")), QByteArray("the definition in use"));
}

TEST_F(InstallStageTest, AnInstallKilledMidwayLeavesNoFileHalfWrittenAndTheNextRunConverges)
{
    // A release of 60 files, whose 40th keeps its request waiting.
    QDir(library).removeRecursively();
    QDir(site->path()).removeRecursively();
    QDir().mkpath(site->path());
    for (int i = 1; i <= 60; ++i)
        writeFile(library, QStringLiteral("objects/%1.obj").arg(i, 2, 10, QLatin1Char('0')), QByteArray(1000 + i, char('a' + i % 26)));
    makeServerTree(library, site->path());
    site->write(QStringLiteral("repository/objects/40.obj.zip.drop"), "PK");

    QProcess run;
    // Its temporary folder, which a killed run leaves, goes with the test's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), work.path());
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(QMD_INSTALL_DRIVER),
              {site->settings().downloadHost.toString(), site->settings().extraCaFile, product});
    ASSERT_TRUE(run.waitForStarted());
    const QString objects = product + QStringLiteral("/objects");
    ASSERT_TRUE(waitUntil([&] { return QDir(objects).entryList(QDir::Files).size() >= 39 || run.state() == QProcess::NotRunning; },
                          60s));
    // The temporary folders of runs other than this test's engine's.
    const auto otherRunFolders = [&] {
        QStringList folders = QDir(work.path()).entryList({QStringLiteral("quillmandrel-installer-*")}, QDir::Dirs);
        folders.removeOne(QFileInfo(temporary.path()).fileName());
        return folders;
    };
    // While that run lives, nobody else removes its folder.
    ASSERT_EQ(otherRunFolders().size(), 1);
    EXPECT_TRUE(TemporaryFolder::removeStaleFolders(temporary.path()));
    EXPECT_EQ(otherRunFolders().size(), 1);
    run.kill();
    ASSERT_TRUE(run.waitForFinished());
    ASSERT_EQ(run.exitStatus(), QProcess::CrashExit);
    // Another run killed as it wrote the 40th file: its new copy stays
    // beside the file's place.
    KilledRun writing([&] {
        int error = 0;
        const std::optional<NoFollowFolder> folder = NoFollowFolder::open(objects, {}, false, error);
        auto* copy = folder ? new FileReplacement(folder->fd(), QStringLiteral("40.obj")) : nullptr;
        return copy && copy->write(QByteArray(700, 'h')) ? QByteArray("written") : QByteArray();
    });
    ASSERT_EQ(writing.text(), QByteArray("written"));
    writing.kill();
    ASSERT_EQ(QDir(objects).entryList({QStringLiteral(".40.obj.new-*")}, QDir::Files | QDir::Hidden).size(), 1);

    // Every file there is whole: the release's own.
    const QMap<QString, QByteArray> release = filesBelow(library);
    QMap<QString, QByteArray> left = filesBelow(product);
    EXPECT_EQ(left.size(), 40);
    for (const QString& file : left.keys()) {
        if (file.startsWith(QStringLiteral("/objects/.40.obj.new-")))
            left.remove(file);
    }
    EXPECT_EQ(left.size(), 39);
    for (auto it = left.begin(); it != left.end(); ++it)
        EXPECT_EQ(it.value(), release.value(it.key())) << qPrintable(it.key());

    // Run again: what the killed runs left goes, the rest is fetched, and a
    // third pass finds nothing to do.
    QFile::remove(site->path() + QStringLiteral("/repository/objects/40.obj.zip.drop"));
    compareAndInstall();
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"21"}));
    EXPECT_EQ(filesBelow(product).keys(), release.keys());
    EXPECT_EQ(filesBelow(product), release);
    EXPECT_EQ(otherRunFolders(), QStringList());
    EXPECT_TRUE(exists(temporary.path()));
    wizard.page = 4;
    engine->startLocalScan(inputs());
    ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
    EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4), StatusMessage::text(MessageKey::kInstallUpToDate));
}

// How a run of the install driver is set up in a process of its own.
struct WriteFailureRun {
    const char* name;
    QStringList localFiles; // below the product folder beforehand
    QString folderInPlace;  // a folder where a file of the release goes
    // In a mount namespace of the run's own: a small file system over the
    // product folder or over the temporary folders' base ("size=64k"), or
    // the product folder bound read-only.
    const char* productSize = nullptr;
    const char* temporarySize = nullptr;
    bool readOnly = false;
    // The product folder not writable; the run as the user nobody when the
    // tests run as root.
    bool notWritable = false;
    // No product folder, in a folder that refuses to take one (root's when
    // the tests run as root, else not writable); the run as the user nobody
    // when the tests run as root.
    bool productMissing = false;
    // The run as the user nobody when the tests run as root.
    bool unprivileged = false;
    int exitCode = 0;
    // As the driver writes it, the run's temporary folder written as
    // "TEMPORARY", the product folder as "PRODUCT".
    QString line2;
    int requests = 0;
};

// The driver's exit code and standard output (the second line, then the
// files that failed); none when the run's set-up cannot be made here (a
// mount namespace needs the privilege to make one).
std::optional<QPair<int, QByteArray>> runDriver(const WriteFailureRun& run, const QString& host, const QString& caFile,
                                                const QString& product, const QString& temporary, const QString& output)
{
    constexpr int kCannot = 77;
    // Everything the child needs is made before the fork; after it, the
    // child makes only system calls.
    QList<QByteArray> args{QByteArray(QMD_INSTALL_DRIVER), host.toUtf8(), QFile::encodeName(caFile),
                           QFile::encodeName(product)};
    QList<QByteArray> environment{"LC_ALL=C", "PATH=/usr/bin:/bin", "TMPDIR=" + QFile::encodeName(temporary),
                                  "HOME=" + QFile::encodeName(temporary)};
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const QByteArray productPath = QFile::encodeName(product);
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    const QByteArray outputPath = QFile::encodeName(output);
    QByteArray temporarySize(run.temporarySize ? run.temporarySize : "");
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's runtime keeps a file of 512 KiB in TMPDIR for as
    // long as the driver runs: the small file system there gets that much
    // more.
    if (!temporarySize.isEmpty())
        temporarySize = "size=" + QByteArray::number(temporarySize.mid(5).chopped(1).toInt() + 512) + 'k';
#endif
    const bool mounts = run.productSize || run.temporarySize || run.readOnly;
    const bool nobody = (run.notWritable || run.unprivileged || run.productMissing) && ::geteuid() == 0;
    // The driver is opened before the child becomes nobody, who may not
    // reach the build folder (a checkout in a folder only its owner may
    // enter); it then runs from the descriptor, which needs only that its
    // file may be executed by anyone.
    const FileDescriptor driver(::open(argv[0], O_PATH | O_CLOEXEC));
    if (!driver.IsValid())
        return std::nullopt;

    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int out = ::open(outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0)
            ::_exit(kCannot);
        if (mounts && !qmdtest::EnterPrivateMountNamespace())
            ::_exit(kCannot);
        if (run.productSize && ::mount("tmpfs", productPath.constData(), "tmpfs", 0, run.productSize) != 0)
            ::_exit(kCannot);
        if (run.temporarySize && ::mount("tmpfs", temporaryPath.constData(), "tmpfs", 0, temporarySize.constData()) != 0)
            ::_exit(kCannot);
        if (run.readOnly
            && (::mount(productPath.constData(), productPath.constData(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, productPath.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0))
            ::_exit(kCannot);
        if (nobody && !qmdtest::BecomeUnprivilegedUser())
            ::_exit(kCannot);
        ::fexecve(driver.Get(), argv.data(), envp.data());
        ::_exit(kCannot);
    }
    int status = 0;
    QDeadlineTimer deadline(60s);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return QPair<int, QByteArray>{-1, QByteArray("the run did not end")};
        }
        QThread::msleep(20);
    }
    if (!WIFEXITED(status))
        return QPair<int, QByteArray>{-1, QByteArray("the run did not end normally")};
    if (WEXITSTATUS(status) == kCannot)
        return std::nullopt;
    return QPair<int, QByteArray>{WEXITSTATUS(status), readFile(output).trimmed()};
}

// Writing into the product folder that fails for a reason every other file
// would meet too stops the stage at the first failure, with the reason,
// and nothing more is requested; a failure of one file alone does not.
TEST_F(InstallStageTest, AWriteFailureThatHoldsForEveryFileStopsTheStageAtOnce)
{
    // A release of four files of 100,000 bytes that do not compress.
    QDir(library).removeRecursively();
    QDir(site->path()).removeRecursively();
    QDir().mkpath(site->path());
    quint32 state = 1;
    for (int i = 1; i <= 4; ++i) {
        QByteArray content(100000, Qt::Uninitialized);
        for (char& byte : content) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        writeFile(library, QStringLiteral("objects/%1.obj").arg(i), content);
    }
    makeServerTree(library, site->path());

    // The product folder itself (missing and not to be made, refusing the
    // user, read-only) is looked at before the deletions and the first
    // request: nothing is fetched in vain, and what it holds stays as it is.
    const WriteFailureRun runs[] = {
        {.name = "a folder in one file's place", .folderInPlace = "objects/2.obj", .exitCode = 3,
         .line2 = "wndMain.kDownloadedFiles 3", .requests = 4},
        {.name = "no space left in the product folder", .productSize = "size=160k", .exitCode = 1,
         .line2 = "wndMain.kErrorWritingFile (No space left on device)", .requests = 2},
        {.name = "no space left in the temporary folder", .temporarySize = "size=64k", .exitCode = 1,
         .line2 = "wndMain.kErrorWritingFile (TEMPORARY: No space left on device)", .requests = 1},
        {.name = "a read-only product folder", .readOnly = true, .exitCode = 1,
         .line2 = "wndMain.kErrorWritingFile (PRODUCT: Read-only file system)", .requests = 0},
        {.name = "a read-only product folder with a file to delete", .localFiles = {"objects/gone.obj"},
         .readOnly = true, .exitCode = 1, .line2 = "wndMain.kErrorWritingFile (PRODUCT: Read-only file system)",
         .requests = 0},
        {.name = "permission denied on the product folder", .localFiles = {"objects/gone.obj", "library.txt"},
         .notWritable = true, .exitCode = 1, .line2 = "wndMain.kErrorWritingFile (PRODUCT: Permission denied)",
         .requests = 0},
        {.name = "no product folder, and none to be made", .productMissing = true, .exitCode = 1,
         .line2 = "wndMain.kErrorWritingFile (PRODUCT: Permission denied)", .requests = 0},
    };
    for (const WriteFailureRun& run : runs) {
        SCOPED_TRACE(run.name);
        // Everything of the run below a folder the user nobody can reach.
        QTemporaryDir scratch;
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
        const QString customScenery = scratch.path() + QStringLiteral("/Custom Scenery");
        const QString runProduct = customScenery + QStringLiteral("/Quillmandrel");
        const QString runTemporary = scratch.path() + QStringLiteral("/tmp");
        if (!run.productMissing)
            QDir().mkpath(runProduct);
        QDir().mkpath(customScenery);
        QDir().mkpath(runTemporary);
        ::chmod(QFile::encodeName(runTemporary).constData(), 0777);
        const QString caFile = scratch.path() + QStringLiteral("/ca.pem");
        ASSERT_TRUE(QFile::copy(site->settings().extraCaFile, caFile));
        ::chmod(QFile::encodeName(caFile).constData(), 0644);
        for (const QString& file : run.localFiles)
            writeFile(runProduct, file, "a file the release dropped");
        if (!run.folderInPlace.isEmpty())
            QDir().mkpath(runProduct + u'/' + run.folderInPlace);
        if (run.notWritable)
            ::chmod(QFile::encodeName(runProduct).constData(), 0555);
        // Root's already when the tests run as root.
        if (run.productMissing)
            ::chmod(QFile::encodeName(customScenery).constData(), 0555);
        QStringList before = entriesBelow(scratch.path());
        const qsizetype requested = site->requests().filter(QStringLiteral("/repository/")).size();

        const std::optional<QPair<int, QByteArray>> result =
            runDriver(run, site->settings().downloadHost.toString(), caFile, runProduct, runTemporary,
                      scratch.path() + QStringLiteral("/output"));
        ::chmod(QFile::encodeName(runProduct).constData(), 0755);
        ::chmod(QFile::encodeName(customScenery).constData(), 0755);
        if (!result) {
            std::cout << "[ SKIPPED  ] " << run.name << ": its mounts or its user cannot be set up here\n";
            continue;
        }
        EXPECT_EQ(result->first, run.exitCode) << result->second.toStdString();
        const QRegularExpression temporary(QRegularExpression::escape(runTemporary)
                                           + QStringLiteral("/quillmandrel-installer-[^/:]+"));
        EXPECT_EQ(QString::fromUtf8(result->second.split('\n').first())
                      .replace(temporary, QStringLiteral("TEMPORARY"))
                      .replace(runProduct, QStringLiteral("PRODUCT")),
                  run.line2);
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")).size() - requested, run.requests);
        // What the run could not change is as it was; the old "library.txt"
        // too.
        if (run.readOnly || run.notWritable || run.productMissing) {
            QStringList after = entriesBelow(scratch.path());
            after.removeIf([](const QString& entry) { return entry.startsWith(u"/tmp/") || entry == u"/output"; });
            before.removeIf([](const QString& entry) { return entry.startsWith(u"/tmp/"); });
            EXPECT_EQ(after, before);
        }
        if (run.localFiles.contains(u"library.txt")) {
            EXPECT_EQ(readFile(runProduct + QStringLiteral("/library.txt")), QByteArray("a file the release dropped"));
        }
    }
}

// A folder below the product folder that refuses the user (another's, or
// one the user cannot enter) fails only the files in it, for the user
// nobody as for anyone: what lies elsewhere is deleted and put in place as
// before, folders of the user's inside such a folder included, and every
// file that failed is listed for the Summary page. Once a file's failure
// has shown such a folder, the files still pending there fail without a
// request. The product folder itself refusing still stops the stage at
// once.
TEST_F(InstallStageTest, AFolderThatRefusesTheUserFailsOnlyTheFilesInIt)
{
    using Files = QList<QPair<QString, QByteArray>>;
    // The partials every definition takes, as the earlier release left
    // them: the Summary page's work has what it needs.
    const Files partials = {
        {"partials/header.txt", "A\n800\nLIBRARY\n"},
        {"partials/library.txt", "EXPORT lib/1.obj objects/1.obj\n"},
    };
    const Files release = partials + Files{
        {"objects/1.obj", "the first object, changed"},
        {"objects/2.obj", "the second object"},
        {"objects/5.obj", "the fifth object"},
        {"objects/deep/d.obj", "a deep object, changed"},
        {"objects/deep/d2.obj", "a second deep object"},
        {"objects/open/o.obj", "an open object, changed"},
        {"enter/e.obj", "an object behind a closed door"},
        {"enter/deep/e.obj", "an object further behind it"},
        {"town/t.obj", "a town object"},
    };
    // What the earlier release left: three files to replace, five to add.
    const Files earlier = partials + Files{
        {"objects/1.obj", "the first object"},
        {"objects/2.obj", "the second object"},
        {"objects/deep/d.obj", "a deep object"},
        {"objects/open/o.obj", "an open object"},
        {"sub/s.obj", "dropped by the release"},
    };
    constexpr int kPending = 8;
    QDir(library).removeRecursively();
    QDir(site->path()).removeRecursively();
    QDir().mkpath(site->path());
    for (const auto& [path, content] : release)
        writeFile(library, path, content);
    makeServerTree(library, site->path());

    struct Refusing {
        QString folder; // below the product folder; "" for the product folder itself
        bool entry;     // not even to be entered (mode 0), else not to be written (0555)
    };
    struct Case {
        const char* name;
        QList<Refusing> refusing;
        Files more; // beside the earlier release's files
        int exitCode;
        QString line2;
        QStringList failed; // "path<tab>reason"
        int requests;
    };
    const QString denied = QStringLiteral(" (Permission denied)");
    const QString notWritten = QStringLiteral("\twndMain.kErrorWritingFile") + denied;
    const QString notDeleted = QStringLiteral("\twndMain.kErrorDeletingFile") + denied;
    // The driver's exit code: 0 with nothing failed, 3 with failures listed
    // on Summary, 1 when the stage stopped.
    const Case cases[] = {
        {"no folder refuses", {}, {}, 0, "wndMain.kDownloadedFiles 8", {}, kPending},
        {"another's folder holding a file the release drops", {{"sub", false}}, {}, 3, "wndMain.kDownloadedFiles 8",
         {"/sub/s.obj" + notDeleted}, kPending},
        {"another's folder holding files to replace and to add", {{"objects", false}}, {}, 3,
         "wndMain.kDownloadedFiles 6", {"/objects/1.obj" + notWritten, "/objects/5.obj" + notWritten}, kPending - 1},
        {"another's folder inside another's", {{"objects", false}, {"objects/deep", false}}, {}, 3,
         "wndMain.kDownloadedFiles 4",
         {"/objects/1.obj" + notWritten, "/objects/5.obj" + notWritten, "/objects/deep/d.obj" + notWritten,
          "/objects/deep/d2.obj" + notWritten},
         kPending - 2},
        {"another's folder holding a file to delete and files to fetch", {{"objects", false}},
         {{"objects/gone.obj", "dropped by the release"}}, 3, "wndMain.kDownloadedFiles 6",
         {"/objects/1.obj" + notWritten, "/objects/5.obj" + notWritten, "/objects/gone.obj" + notDeleted},
         kPending - 2},
        {"a folder the user cannot enter", {{"enter", true}}, {}, 3, "wndMain.kDownloadedFiles 6",
         {"/enter/deep/e.obj" + notWritten, "/enter/e.obj" + notWritten}, kPending - 1},
        // Before the deletions, then.
        {"the product folder itself", {{"", false}}, {{"gone.obj", "dropped by the release"}}, 1,
         "wndMain.kErrorWritingFile (PRODUCT: Permission denied)", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
        const QString runProduct = scratch.path() + QStringLiteral("/Quillmandrel");
        const QString runTemporary = scratch.path() + QStringLiteral("/tmp");
        QDir().mkpath(runProduct + QStringLiteral("/enter"));
        QDir().mkpath(runTemporary);
        ::chmod(QFile::encodeName(runTemporary).constData(), 0777);
        const QString caFile = scratch.path() + QStringLiteral("/ca.pem");
        ASSERT_TRUE(QFile::copy(site->settings().extraCaFile, caFile));
        ::chmod(QFile::encodeName(caFile).constData(), 0644);
        QMap<QString, QByteArray> before;
        for (const auto& [path, content] : earlier + c.more) {
            writeFile(runProduct, path, content);
            before.insert(u'/' + path, content);
        }
        // The product folder is the user's; the refusing folders are root's
        // when the tests run as root.
        qmdtest::GiveToUnprivilegedUser(QFile::encodeName(runProduct).toStdString());
        const auto folderOf = [&](const Refusing& refusing) {
            return QFile::encodeName(refusing.folder.isEmpty() ? runProduct : runProduct + u'/' + refusing.folder);
        };
        for (const Refusing& refusing : c.refusing) {
            if (::geteuid() == 0) {
                ASSERT_EQ(::lchown(folderOf(refusing).constData(), 0, 0), 0);
            }
            ASSERT_EQ(::chmod(folderOf(refusing).constData(), refusing.entry ? 0 : 0555), 0);
        }
        const qsizetype requested = site->requests().filter(QStringLiteral("/repository/")).size();

        const std::optional<QPair<int, QByteArray>> result =
            runDriver({.name = c.name, .unprivileged = true}, site->settings().downloadHost.toString(), caFile,
                      runProduct, runTemporary, scratch.path() + QStringLiteral("/output"));
        for (const Refusing& refusing : c.refusing)
            ::chmod(folderOf(refusing).constData(), 0755);
        if (!result) {
            std::cout << "[ SKIPPED  ] " << c.name << ": its user cannot be set up here\n";
            continue;
        }
        EXPECT_EQ(result->first, c.exitCode) << result->second.toStdString();
        QStringList lines = QString::fromUtf8(result->second).split(u'\n');
        EXPECT_EQ(lines.takeFirst().replace(runProduct, QStringLiteral("PRODUCT")), c.line2);
        lines.sort();
        EXPECT_EQ(lines, c.failed);
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")).size() - requested, c.requests);
        if (c.exitCode == 1)
            continue;
        // Each file that failed is as it was; every other one is the
        // release's, and what the release dropped is gone.
        QStringList failed;
        for (const QString& line : c.failed)
            failed.append(line.section(u'\t', 0, 0));
        const auto onDisk = [&](const QString& path) {
            return exists(runProduct + path) ? std::optional<QByteArray>(readFile(runProduct + path)) : std::nullopt;
        };
        for (const auto& [path, content] : release) {
            const QString file = u'/' + path;
            const std::optional<QByteArray> expected =
                !failed.contains(file) ? std::optional<QByteArray>(content)
                : before.contains(file) ? std::optional<QByteArray>(before.value(file))
                                        : std::nullopt;
            EXPECT_EQ(onDisk(file), expected) << qPrintable(file);
            before.remove(file);
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const std::optional<QByteArray> expected =
                failed.contains(it.key()) ? std::optional<QByteArray>(it.value()) : std::nullopt;
            EXPECT_EQ(onDisk(it.key()), expected) << qPrintable(it.key());
        }
    }
}

// A run whose comparison fails (the server down, or no manifest on it)
// stops there: nothing is deleted, fetched or written, the old
// "library.txt" stays, and the driver exits 1 with page 4's manifest line.
TEST_F(InstallStageTest, ARunWhoseComparisonFailsInstallsNothing)
{
    writeFile(product, QStringLiteral("library.txt"), "the definition in use");
    writeFile(product, QStringLiteral("objects/gone.obj"), "a file the release does not list");
    writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
    const QStringList before = entriesBelow(product);
    const struct {
        const char* name;
        bool serverDown;
        const char* line; // the start of page 4's manifest line
    } cases[] = {
        {"the server down", true, "wndMain.kError "},
        {"no manifest on the server", false, "wndMain.kErrorManifest (4)"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.serverDown) {
            ASSERT_TRUE(QFile::remove(site->path() + QStringLiteral("/manifest.xml.zip")));
        }
        const QString runTemporary = work.path() + QStringLiteral("/tmp%1").arg(++run);
        QDir().mkpath(runTemporary);
        const ServerSettings servers = c.serverDown ? site->closedSettings() : site->settings();
        const std::optional<QPair<int, QByteArray>> result =
            runDriver({.name = c.name}, servers.downloadHost.toString(), site->settings().extraCaFile, product,
                      runTemporary, work.path() + QStringLiteral("/output%1").arg(run));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->first, 1) << result->second.toStdString();
        const QList<QByteArray> lines = result->second.split('\n');
        EXPECT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(c.line)) << lines.first().toStdString();
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")), QStringList());
        EXPECT_EQ(entriesBelow(product), before);
        EXPECT_EQ(readFile(product + QStringLiteral("/library.txt")), QByteArray("the definition in use"));
        EXPECT_EQ(readFile(product + QStringLiteral("/objects/gone.obj")), QByteArray("a file the release does not list"));
    }
}

TEST(InstallStageUnreachable, AServerThatCannotBeReachedIsGivenUpAfterAFewFiles)
{
    const TestServer* server = TestServer::find();
    if (!server)
        GTEST_SKIP() << "the test server is not running (run the tests through ctest)";
    const Site site(*server);
    QTemporaryDir work;
    const QString product = work.path() + QStringLiteral("/Quillmandrel");
    QDir().mkpath(product);
    TemporaryFolder temporary(work.path());
    RecordingWizard wizard;
    wizard.page = 5;
    HttpClient sockFile(site.closedSettings());
    InstallStage stage(wizard, sockFile, site.closedSettings(), temporary);
    stage.setRetryPause(std::chrono::milliseconds(1));

    QList<QPair<QString, QByteArray>> files;
    for (int i = 1; i <= 5; ++i)
        files.append({QStringLiteral("/objects/%1.obj").arg(i), QByteArray::number(i)});
    const FolderManifest server5 = manifestOf(files);
    ComparedFolder folder = ComparedFolder::record(product);
    QStringList pending = server5.pManifest.keys();
    const QStringList deleted;
    stage.start(pending, deleted, folder, server5);
    ASSERT_TRUE(waitUntil([&] { return !stage.isWorking(); }));

    // Three files tried kAttempts times each; the two others not at all.
    EXPECT_EQ(pending, (QStringList{"/objects/4.obj", "/objects/5.obj"}));
    ASSERT_EQ(stage.failures().size(), 5);
    for (const InstallFailure& failure : stage.failures()) {
        EXPECT_EQ(failure.reason.key, QLatin1String(MessageKey::kError));
        EXPECT_TRUE(failure.reason.values.value(0).contains(QStringLiteral("refused"), Qt::CaseInsensitive))
            << qPrintable(failure.reason.values.value(0));
    }
    // None was downloaded.
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText2), StatusMessage::completed(MessageKey::kDownloadedFiles, {"0"}));
    EXPECT_EQ(wizard.selected, QList<int>{6});
    EXPECT_EQ(entriesBelow(product), QStringList());
}

// The install stage with nothing to fetch, run to its end: the deletions
// of paths below product, then Summary. Gives what failed.
QList<InstallFailure> deleteOnly(const QString& work, const QStringList& deleted, const QString& product,
                                 RecordingWizard& wizard)
{
    TemporaryFolder temporary(work);
    wizard.page = 5;
    // Nothing is requested; the address is closed anyway.
    const ServerSettings servers{QUrl(QStringLiteral("https://127.0.0.1:1")), QUrl(QStringLiteral("https://127.0.0.1:1")), {}};
    HttpClient sockFile(servers);
    InstallStage stage(wizard, sockFile, servers, temporary);
    QStringList pending;
    const FolderManifest server;
    ComparedFolder folder = ComparedFolder::record(product);
    stage.start(pending, deleted, folder, server);
    EXPECT_TRUE(waitUntil([&] { return !stage.isWorking(); }));
    return stage.failures();
}

// A deletion that would pass through a link is refused and listed as a
// failure: the file outside stays, and the Summary page will list it.
TEST(InstallStageDeletions, ADeletionThroughALinkFailsAndLeavesTheFileOutside)
{
    QTemporaryDir work;
    const QString product = work.path() + QStringLiteral("/Quillmandrel");
    const QString outside = work.path() + QStringLiteral("/outside");
    writeFile(outside, QStringLiteral("gone.obj"), "not the library's");
    writeFile(product, QStringLiteral("objects/old.obj"), "gone from the release");
    ASSERT_TRUE(QFile::link(outside, product + QStringLiteral("/linked")));
    RecordingWizard wizard;
    const QList<InstallFailure> failures =
        deleteOnly(work.path(), {QStringLiteral("/linked/gone.obj"), QStringLiteral("/objects/old.obj")}, product, wizard);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, QStringLiteral("/linked/gone.obj"));
    EXPECT_EQ(failures[0].reason.key, QLatin1String(MessageKey::kErrorDeletingFile));
    EXPECT_FALSE(failures[0].reason.suffix.isEmpty());
    EXPECT_EQ(readFile(outside + QStringLiteral("/gone.obj")), QByteArray("not the library's"));
    EXPECT_FALSE(exists(product + QStringLiteral("/objects/old.obj")));
    // Only the file removed counts.
    EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText1), StatusMessage::completed(MessageKey::kDeletedFiles, {"1"}));
    EXPECT_EQ(wizard.selected, QList<int>{6});
}

// A deletion removes the very file the scan found under its path, whatever
// its name holds (a ":" is a character of a name); nothing outside the
// product folder is touched, and the first line counts the files removed.
TEST(InstallStageDeletions, ADeletionRemovesTheFileTheScanFoundUnderItsPath)
{
    using Files = QList<QPair<QString, QByteArray>>;
    struct Case {
        const char* name;
        Files local;      // below the product folder
        bool linked;      // "linked" is a link to a folder outside
        QStringList left; // the files and links below it afterwards
        int deleted;
    };
    const Files kept = {{"objects/kept.obj", "kept"}};
    const Case cases[] = {
        {"a name with \":\"", kept + Files{{"x:y.png", "colon"}}, false, {"/objects/kept.obj"}, 1},
        {"a folder's name with \":\"", kept + Files{{"a:b/c.obj", "c"}}, false, {"/objects/kept.obj"}, 1},
        {"a name whose first part names a link out", kept + Files{{"linked:gone.obj", "gone"}}, true,
         {"/linked", "/objects/kept.obj"}, 1},
        {"in a folder that takes the release's spelling first", {{"Objects/kept.obj", "kept"}, {"Objects/x:y.png", "colon"}},
         false, {"/objects/kept.obj"}, 1},
        // "x:y.png" is not x/y.png: both go.
        {"a name with \":\" beside the file with \"/\"", kept + Files{{"x:y.png", "colon"}, {"x/y.png", "real"}},
         false, {"/objects/kept.obj"}, 2},
        // Names are bytes, not all UTF-8.
        {"names not in UTF-8",
         kept + Files{{DiskPath::text("objects/M\xfcnchen.obj"), "m"}, {DiskPath::text("\xff.obj"), "ff"}}, false,
         {"/objects/kept.obj"}, 2},
        {"a folder's name not in UTF-8", kept + Files{{DiskPath::text("Fl\xfcgel/a.obj"), "a"}}, false,
         {"/objects/kept.obj"}, 1},
        {"not in UTF-8, in a folder that takes the release's spelling first",
         {{"Objects/kept.obj", "kept"}, {DiskPath::text("Objects/M\xfcnchen.obj"), "m"}}, false, {"/objects/kept.obj"}, 1},
        {"names not in UTF-8 that differ in letter case alone",
         kept + Files{{DiskPath::text("objects/M\xfcnchen.obj"), "a"}, {DiskPath::text("objects/m\xfcnchen.obj"), "b"}},
         false, {"/objects/kept.obj"}, 2},
        // All three show as U+FFFD ".obj"; the last is UTF-8 for U+FFFD.
        {"names that show alike",
         kept + Files{{DiskPath::text("\xfc.obj"), "1"}, {DiskPath::text("\xfd.obj"), "2"},
                      {DiskPath::text("\xef\xbf\xbd.obj"), "3"}},
         false, {"/objects/kept.obj"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder work;
        const QString product = work.path() + QStringLiteral("/Quillmandrel");
        const QString outside = work.path() + QStringLiteral("/outside");
        writeFile(outside, QStringLiteral("gone.obj"), "not the library's");
        for (const auto& [path, content] : c.local)
            writeFile(product, path, content);
        if (c.linked) {
            ASSERT_TRUE(QFile::link(outside, product + QStringLiteral("/linked")));
        }
        const FolderManifest server = manifestOf({{QStringLiteral("/objects/kept.obj"), "kept"}});
        const ManifestComparison::Result result =
            ManifestComparison::compare(gathered(product), FolderManifest(), server, false);
        ASSERT_EQ(result.pending, QStringList());
        RecordingWizard wizard;
        EXPECT_EQ(deleteOnly(work.path(), result.deleted, product, wizard), QList<InstallFailure>());
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText1),
                  StatusMessage::completed(MessageKey::kDeletedFiles, {QString::number(c.deleted)}));
        // Each shown as the user can read it.
        QStringList shownPaths;
        for (const StatusMessage& message : wizard.history(StatusLabel::txtInstallBodyText1)) {
            if (message.key == QLatin1String(MessageKey::kDeletingFiles))
                shownPaths.append(message.values.value(0));
        }
        QStringList deletedShown;
        for (const QString& path : result.deleted)
            deletedShown.append(DiskPath::shown(path));
        EXPECT_EQ(shownPaths, deletedShown);
        QStringList left = entriesBelow(product);
        left.removeIf([](const QString& entry) { return entry.endsWith(u'/'); });
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(entriesBelow(outside), QStringList{"/gone.obj"});
        EXPECT_EQ(wizard.selected, QList<int>{6});
    }
}

} // namespace
