// Tests of UpdateEngine against the test server: the Compare Local To Remote page from the scan to its result, and the run's held state.
#include "update/UpdateEngine.h"

#include "update/HttpClient.h"
#include "update/TemporaryFolder.h"

#include "manifest/DiskPath.h"

#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

#include <unistd.h>

namespace {

using namespace UpdateTest;

// A fresh fixture for each test. It publishes a five-file release as a server tree in the test's
// own site and builds an engine aimed at that site, with the wizard on page 4. Members are built
// in declaration order, so work comes first because library, xplane, product and temporary are all
// derived from its path. The engine is declared last, so it is destroyed before the wizard and
// folders it was given.
class UpdateEngineTest : public ServerTest {
protected:
    // Runs before each test; on success the site holds the published release and the engine is
    // ready for startLocalScan.
    void SetUp() override
    {
        ServerTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that call, and the site is then left
        // empty. Without this check the code below would use a site that was never made.
        if (IsSkipped())
            return;
        // The release: a library of five files.
        library = QStringLiteral("%1/library").arg(work.path());
        writeFile(library, QStringLiteral("ReadMe.html"), "read me");
        writeFile(library, QStringLiteral("objects/town/house.obj"), "house");
        writeFile(library, QStringLiteral("objects/town/house.png"), "house texture");
        writeFile(library, QStringLiteral("objects/port/crane.obj"), "crane");
        writeFile(library, QStringLiteral("partials/base.txt"), "EXPORT ...");
        // Publishes the release into the site, which gives the manifest and files the engine
        // fetches; a library file written later only reaches the server after another
        // makeServerTree.
        makeServerTree(library, site->path());
        // The comparison runs on page 4. Tests move the wizard to page 5 before an install and
        // back to 4 for a new pass.
        wizard.page = 4;
        engine = std::make_unique<UpdateEngine>(wizard, site->settings(), InstallerBuild{}, temporary);
        // Two tests look for this exact string, quoted, at the end of the server's access-log
        // lines.
        engine->setUserAgent(QStringLiteral("Quillmandrel Installer 2.7.0 Linux"));
    }

    // Scan inputs with only the two folders set. The minimal-install tests change installType,
    // minimalInstall and scanDisabled on a copy.
    LocalScanInputs inputs() const
    {
        LocalScanInputs in;
        in.productFolder = product;
        in.xplaneFolder = xplane;
        return in;
    }

    // Page 4's work from its start to its result (or its manifest error).
    void compare(const LocalScanInputs& in)
    {
        // Clearing the log makes each pass's log start with kScanStart, which a second pass on the
        // same engine relies on.
        wizard.log.clear();
        engine->startLocalScan(in);
        // The scan runs in the background, so the engine must report itself busy right after the
        // start, before any events are processed.
        EXPECT_TRUE(engine->isWorking());
        // waitUntil processes events while it polls, so the queued end of the comparison can
        // arrive; if it never comes, the assertion fails the test.
        ASSERT_TRUE(waitUntil([&] { return !engine->isWorking(); }));
    }

    // Makes the product folder an exact copy of the release. The relative name drops the library
    // path and its slash: ".../library/objects/town/house.obj" becomes "objects/town/house.obj".
    void copyLibraryToProduct()
    {
        QDirIterator it(library, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            writeFile(product, file.mid(library.size() + 1), readFile(file));
        }
    }

    // Counts this site's access-log lines for the manifest, which shows whether a pass fetched it
    // again or reused the one the engine holds.
    int manifestRequests() const { return site->requests().filter(QStringLiteral("/manifest.xml.zip")).size(); }

    ScratchFolder work;
    QString library;
    // The space in "X-Plane 12" is part of every path the scan and the DSF reading go through.
    QString xplane = work.path() + QStringLiteral("/X-Plane 12");
    // The product sits inside Custom Scenery, next to the scenery packages the minimal-install
    // tests write.
    QString product = xplane + QStringLiteral("/Custom Scenery/Quillmandrel");
    // The engine's temporary folder lives inside the scratch folder, so it is removed along with
    // it.
    TemporaryFolder temporary{work.path()};
    RecordingWizard wizard;
    std::unique_ptr<UpdateEngine> engine;
};

// The log every pass writes up to the manifest download: both buttons off, step 1 shown and ended,
// the lower texts cleared, and step 2 started.
const QStringList kScanStart = {
    "enableBack(0)",
    "enableContinue(0)",
    "prgwLocalScan1 shown",
    "txtLocalScanBodyText1 = wndMain.kCollectingLocalFileInformation",
    "txtLocalScanBodyText2 = ",
    "txtLocalScanBodyText3 = ",
    "txtLocalScanBodyText4 = ",
    "prgwLocalScan1 hidden",
    "txtLocalScanBodyText1 = wndMain.kCollectingLocalFileInformation + done",
    "prgwLocalScan2 shown",
    "txtLocalScanBodyText2 = wndMain.kDownloadingManifest",
};

// What follows once the manifest has been read. A pass whose manifest fails never writes these
// lines.
const QStringList kComparison = {
    "prgwLocalScan2 hidden",
    "txtLocalScanBodyText2 = wndMain.kDownloadingManifest + done",
    "prgwLocalScan3 shown",
    "txtLocalScanBodyText3 = wndMain.kComparingLocalToRemote",
    "prgwLocalScan3 hidden",
    "txtLocalScanBodyText3 = wndMain.kComparingLocalToRemote + done",
};

// Against an empty product folder, nothing is to be deleted and all five release files are to be
// downloaded, so the label gets the values "0" and "5".
TEST_F(UpdateEngineTest, AnEmptyProductFolderIsOutOfDateWithEveryFileToDownload)
{
    QDir().mkpath(product);
    compare(inputs());
    const QStringList result = {"txtLocalScanBodyText4 = wndMain.kInstallOutOfDate", "setPanelCompleted(4, true)",
                                "enableContinue(-1)", "enableBack(-1)"};
    EXPECT_EQ(wizard.log, kScanStart + kComparison + result);
    EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4),
              StatusMessage::text(MessageKey::kInstallOutOfDate, {"0", "5"}));
    // EXPECT_EQ compares the lists in order, so this also fixes the order the engine returns them
    // in.
    EXPECT_EQ(engine->pPendingFiles(), (QStringList{"/ReadMe.html", "/objects/port/crane.obj", "/objects/town/house.obj",
                                                   "/objects/town/house.png", "/partials/base.txt"}));
    EXPECT_EQ(engine->pLocalManifest().pRootFolderItem, product);
    ASSERT_TRUE(engine->pServerManifest());
    EXPECT_EQ(engine->pServerManifest()->pManifest.count(), 5);
    // The User-Agent went with the request.
    ASSERT_EQ(manifestRequests(), 1);
    // The manifest is the site's only request so far, so the first access-log line is the one that
    // carried the User-Agent.
    EXPECT_TRUE(site->requests().first().endsWith(QStringLiteral("\"Quillmandrel Installer 2.7.0 Linux\"")));
}

// When nothing differs, the engine selects Summary (panel 6) and never marks page 4 as completed.
TEST_F(UpdateEngineTest, AnUpToDateLibraryGoesStraightToSummary)
{
    copyLibraryToProduct();
    compare(inputs());
    const QStringList result = {"txtLocalScanBodyText4 = wndMain.kInstallUpToDate", "selectPanel(6)",
                                "enableContinue(1)", "enableBack(0)"};
    EXPECT_EQ(wizard.log, kScanStart + kComparison + result);
    EXPECT_TRUE(wizard.completed.isEmpty());
}

TEST_F(UpdateEngineTest, ChangedNewAndExtraFilesAreCounted)
{
    copyLibraryToProduct();
    writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
    QFile::remove(product + QStringLiteral("/objects/port/crane.obj"));
    writeFile(product, QStringLiteral("objects/port/old.obj"), "gone from the release");
    writeFile(product, QStringLiteral("objects/port/older.obj"), "gone too");
    writeFile(product, QStringLiteral("quillmandrel/placeholder.obj"), "written by the installer");
    compare(inputs());
    EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4),
              StatusMessage::text(MessageKey::kInstallOutOfDate, {"2", "2"}));
    EXPECT_EQ(engine->pPendingFiles(), (QStringList{"/objects/town/house.obj", "/objects/port/crane.obj"}));
    EXPECT_EQ(engine->pDeletedFiles(), (QStringList{"/objects/port/older.obj", "/objects/port/old.obj"}));
    EXPECT_TRUE(wizard.completed.value(4));
}

// Only the enabled package's DSF is read at first, so crane.obj is left out. The other files,
// which no DSF names, stay pending.
TEST_F(UpdateEngineTest, AMinimalInstallKeepsWhatTheSceneryUsesAndALaterPassComparesWithTheWholeRelease)
{
    QDir().mkpath(product);
    writeFile(xplane, QStringLiteral("Custom Scenery/Town/Earth nav data/+40+010/+47+012.dsf"),
              dsfNaming({QStringLiteral("quillmandrel/objects/town/house.obj")}));
    writeFile(xplane, QStringLiteral("Custom Scenery (disabled)/Port/Earth nav data/+50+000/+51+001.dsf"),
              dsfNaming({QStringLiteral("quillmandrel/objects/port/crane.obj")}));
    LocalScanInputs in = inputs();
    in.installType = QStringLiteral("minimal");
    in.minimalInstall = true;

    compare(in);
    EXPECT_EQ(engine->pPendingFiles(), (QStringList{"/ReadMe.html", "/objects/town/house.obj",
                                                   "/objects/town/house.png", "/partials/base.txt"}));
    // The DSF manifest holds what the scenery uses, in the same "/..." form as the pending list.
    EXPECT_EQ(engine->pDSFManifest().pManifest.keys(), QStringList{"/objects/town/house.obj"});

    // Again, now with the disabled packages read too: the manifest held from
    // the first pass is compared at once, and it was never narrowed.
    in.scanDisabled = true;
    // The second pass adds the disabled package, which puts crane.obj back. The single manifest
    // request and the five entries show that the held manifest was reused and never narrowed.
    compare(in);
    // The log still shows the manifest step even though nothing was fetched.
    EXPECT_EQ(wizard.log.mid(0, kScanStart.size()), kScanStart);
    EXPECT_EQ(wizard.log.mid(kScanStart.size(), kComparison.size()), kComparison);
    EXPECT_EQ(manifestRequests(), 1);
    EXPECT_EQ(engine->pServerManifest()->pManifest.count(), 5);
    EXPECT_EQ(engine->pPendingFiles(), (QStringList{"/ReadMe.html", "/objects/port/crane.obj", "/objects/town/house.obj",
                                                   "/objects/town/house.png", "/partials/base.txt"}));
}

// A minimal install reads every scenery package, whatever bytes its name
// and its files' names hold (Latin-1 from old archives, a link so named),
// and keeps what they use: a complete library stays up to date, with
// nothing deleted.
TEST_F(UpdateEngineTest, AMinimalInstallReadsPackagesWhoseNamesAreNotUtf8)
{
    copyLibraryToProduct();
    const QString scenery = xplane + QStringLiteral("/Custom Scenery");
    // DiskPath::text turns the raw Latin-1 bytes into a path the helpers write back byte for byte;
    // the folder name is not valid UTF-8.
    writeFile(scenery, DiskPath::text("Flughafen M\xfcnchen/Earth nav data/+40+010/+48+011.dsf"),
              dsfNaming({QStringLiteral("quillmandrel/objects/town/house.obj")}));
    // The second package lives outside Custom Scenery and is only reached through the link below.
    const QString port = work.path() + DiskPath::text("/elsewhere/Hafen K\xf6ln");
    writeFile(port, DiskPath::text("Earth nav data/+50+000/K\xf6ln.dsf"),
              dsfNaming({QStringLiteral("quillmandrel/objects/port/crane.obj")}));
    const QByteArray link = DiskPath::bytes(scenery + DiskPath::text("/Hafen K\xf6ln"));
    // symlink gets the raw bytes, so the link's own name keeps its non-UTF-8 bytes.
    ASSERT_EQ(::symlink(DiskPath::bytes(port).constData(), link.constData()), 0);
    LocalScanInputs in = inputs();
    in.installType = QStringLiteral("minimal");
    in.minimalInstall = true;

    compare(in);
    QStringList used = engine->pDSFManifest().pManifest.keys();
    // The order packages are read in is not fixed, so the list is sorted before it is compared.
    used.sort();
    EXPECT_EQ(used, (QStringList{"/objects/port/crane.obj", "/objects/town/house.obj"}));
    EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4), StatusMessage::text(MessageKey::kInstallUpToDate));
    EXPECT_EQ(engine->pDeletedFiles(), QStringList());
}

TEST_F(UpdateEngineTest, AManifestErrorLeavesThePageWithBothButtonsOff)
{
    copyLibraryToProduct();
    // Serving bytes that are not a zip archive makes the manifest download succeed while reading
    // it fails.
    site->write(QStringLiteral("manifest.xml.zip"), "not a zip archive");
    compare(inputs());
    const QStringList error = {"txtLocalScanBodyText2 = wndMain.kErrorManifest (0)", "prgwLocalScan2 hidden"};
    // The log stops at the error: the comparison lines and any result are missing.
    EXPECT_EQ(wizard.log, kScanStart + error);
    // Both values come from kScanStart's enable calls, since nothing after the error turns a
    // button back on.
    EXPECT_EQ(wizard.back, 0);
    EXPECT_EQ(wizard.continued, 0);
    EXPECT_TRUE(wizard.completed.isEmpty());
    // Nothing is to be deleted on the strength of a manifest that failed.
    EXPECT_TRUE(engine->pDeletedFiles().isEmpty());
}

// A pass whose manifest failed gives no lists: the install does nothing
// (nothing deleted, requested or shown). A later pass fetches the manifest
// again, rather than compare with one never read, and its lists install.
TEST_F(UpdateEngineTest, NoInstallAfterAFailedComparisonAndALaterPassFetchesTheManifestAgain)
{
    copyLibraryToProduct();
    writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
    writeFile(product, QStringLiteral("objects/gone.obj"), "dropped by the release");
    // Keeps the good manifest so the later pass can serve it again.
    const QByteArray manifest = readFile(site->path() + QStringLiteral("/manifest.xml.zip"));
    site->write(QStringLiteral("manifest.xml.zip"), "not a zip archive");
    compare(inputs());
    ASSERT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText2),
              StatusMessage::withSuffix(MessageKey::kErrorManifest, QStringLiteral(" (0)")));
    // The install runs on page 5.
    wizard.page = 5;
    wizard.log.clear();
    engine->startInstall();
    // With no lists from a successful comparison, startInstall never starts work.
    EXPECT_FALSE(engine->isInstalling());
    // One event pass, after which the page's report is expected in the log.
    QCoreApplication::processEvents();
    // The page says why, offers no way on to Summary, and Back leads to a
    // comparison run anew.
    EXPECT_EQ(wizard.log, (QStringList{"txtInstallBodyText2 = wndMain.kErrorNotCompared", "setPanelCompleted(4, false)",
                                       "enableContinue(0)", "enableBack(-1)"}));
    // Both files are as they were, and no file was requested from the repository.
    EXPECT_EQ(readFile(product + QStringLiteral("/objects/gone.obj")), QByteArray("dropped by the release"));
    EXPECT_EQ(readFile(product + QStringLiteral("/objects/town/house.obj")), QByteArray("an older house"));
    EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")), QStringList());

    site->write(QStringLiteral("manifest.xml.zip"), manifest);
    wizard.page = 4;
    compare(inputs());
    // A second request, so the failed pass's manifest was not treated as held.
    EXPECT_EQ(manifestRequests(), 2);
    // One download (house.obj) and one deletion (gone.obj).
    EXPECT_EQ(wizard.label(StatusLabel::txtLocalScanBodyText4),
              StatusMessage::text(MessageKey::kInstallOutOfDate, {"1", "1"}));
    EXPECT_EQ(engine->pPendingFiles(), QStringList{"/objects/town/house.obj"});
    EXPECT_EQ(engine->pDeletedFiles(), QStringList{"/objects/gone.obj"});
    wizard.page = 5;
    engine->startInstall();
    EXPECT_TRUE(engine->isInstalling());
    ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }));
    // A finished install moves the wizard to Summary through selectPanel.
    EXPECT_EQ(wizard.page, 6);
    EXPECT_FALSE(QFileInfo::exists(product + QStringLiteral("/objects/gone.obj")));
    EXPECT_EQ(readFile(product + QStringLiteral("/objects/town/house.obj")), QByteArray("house"));
}

// "library.txt" is written on Summary only after a comparison and the
// install it called for: Summary reached without them (the comparison never
// run, failed, or its lists never installed) writes nothing, says the
// installation is incomplete and lists the definition as not written,
// instead of announcing a library fully up to date. What must keep working:
// a library found up to date, and one installed, get their definition.
TEST_F(UpdateEngineTest, TheSummaryWritesTheDefinitionOnlyAfterAComparisonAndItsInstall)
{
    // Each case leaves the engine in a different state before Summary is reached.
    enum class Pass { None, Failed, ListsNotInstalled, UpToDate, Installed };
    const struct {
        const char* name;
        Pass pass;
    } cases[] = {
        {"no comparison", Pass::None},
        {"a comparison that failed", Pass::Failed},
        {"a comparison whose lists were not installed", Pass::ListsNotInstalled},
        {"a library found up to date", Pass::UpToDate},
        {"a library installed", Pass::Installed},
    };
    // The release holds the partials the definition is made of.
    writeFile(library, QStringLiteral("partials/header.txt"), "A\n800\nLIBRARY\n");
    writeFile(library, QStringLiteral("partials/library.txt"), "EXPORT lib/house.obj objects/town/house.obj\n");
    makeServerTree(library, site->path());
    const QByteArray manifest = readFile(site->path() + QStringLiteral("/manifest.xml.zip"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the complete release plus a stale library.txt, so the file's
        // contents show whether the definition was written.
        QDir(product).removeRecursively();
        copyLibraryToProduct();
        if (c.pass == Pass::ListsNotInstalled || c.pass == Pass::Installed)
            writeFile(product, QStringLiteral("objects/town/house.obj"), "an older house");
        writeFile(product, QStringLiteral("library.txt"), "the definition in use");
        site->write(QStringLiteral("manifest.xml.zip"), c.pass == Pass::Failed ? "not a zip archive" : manifest);
        // The old engine is destroyed before the wizard is reset, and each case gets a new engine,
        // so no held manifest or lists carry over between cases.
        engine.reset();
        wizard = RecordingWizard();
        wizard.page = 4;
        engine = std::make_unique<UpdateEngine>(wizard, site->settings(), InstallerBuild{}, temporary);
        if (c.pass != Pass::None)
            compare(inputs());
        if (c.pass == Pass::Installed) {
            wizard.page = 5;
            engine->startInstall();
            ASSERT_TRUE(waitUntil([&] { return !engine->isInstalling(); }));
        }
        // Only a library found up to date, or one installed, reaches Summary by itself; the other
        // cases are put there by hand just below.
        ASSERT_EQ(wizard.page == 6, c.pass == Pass::UpToDate || c.pass == Pass::Installed);
        wizard.page = 6;
        LibrarySettings settings;
        settings.productFolder = product;
        engine->buildLibrary(settings);
        if (c.pass == Pass::UpToDate || c.pass == Pass::Installed) {
            EXPECT_TRUE(engine->failures().isEmpty());
            // The rewritten definition starts with the header partial.
            EXPECT_TRUE(readFile(product + QStringLiteral("/library.txt")).startsWith("A\n800\nLIBRARY\n"));
            EXPECT_FALSE(wizard.labels.contains(StatusLabel::txtInstallBodyText211));
            continue;
        }
        EXPECT_EQ(readFile(product + QStringLiteral("/library.txt")), QByteArray("the definition in use"));
        // The definition is listed as not written, with kErrorNotCompared as the reason, and the
        // engine's list is the one shown to the wizard.
        EXPECT_EQ(engine->failures(), (QList<InstallFailure>{{QStringLiteral("/library.txt"),
                                                              StatusMessage::text(MessageKey::kErrorNotCompared)}}));
        EXPECT_EQ(wizard.failures, engine->failures());
        EXPECT_EQ(wizard.label(StatusLabel::txtInstallBodyText211), StatusMessage::text(MessageKey::kInstallIncomplete1));
        EXPECT_EQ(site->requests().filter(QStringLiteral("/repository/")), QStringList());
    }
}

// The comparison hands its end over through a queued call; an engine that
// goes first waits for the worker and takes the call with it.
TEST_F(UpdateEngineTest, AnEngineThatGoesWhileComparingReportsNothingMore)
{
    copyLibraryToProduct();
    engine->startLocalScan(inputs());
    ASSERT_TRUE(waitUntil([&] {
        return wizard.log.contains(QStringLiteral("txtLocalScanBodyText3 = wndMain.kComparingLocalToRemote"));
    }));
    const qsizetype reported = wizard.log.size();
    engine.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(wizard.log.size(), reported);
}

TEST_F(UpdateEngineTest, TheVersionCheckSendsTheUserAgentToo)
{
    // The version check runs on page 2 and ends by marking that panel completed.
    wizard.page = 2;
    site->write(QStringLiteral("versioninfo/installerversion.txt"), "2.7.0");
    engine->checkInstallerVersion();
    ASSERT_TRUE(waitUntil([&] { return wizard.completed.value(2); }));
    const QStringList requests = site->requests();
    ASSERT_EQ(requests.size(), 1);
    // This site served only the version file, and the request succeeded.
    EXPECT_TRUE(requests.first().contains(QStringLiteral("/versioninfo/installerversion.txt HTTP/1.1\" 200")));
    EXPECT_TRUE(requests.first().endsWith(QStringLiteral("\"Quillmandrel Installer 2.7.0 Linux\"")));
}

} // namespace
