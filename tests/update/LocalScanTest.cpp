// Tests of LocalScan: the known-name case fixes, and the worker that gathers the manifests and hands them over.
#include "update/LocalScan.h"
#include "update/FileReplacement.h"
#include "update/ManifestComparison.h"
#include "update/NoFollowFolder.h"
#include "update/TemporaryFolder.h"

#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

using namespace UpdateTest;

const QString kB767 = QStringLiteral("objects/aircraft/jets/heavy/b767-300ER");
const QString kB737 = QStringLiteral("doc/B737-800 Easyjet.html");
const QString kA320 = QStringLiteral("doc/A320 Easyjet.html");

struct FixCase {
    const char* name;
    QStringList present;
    QStringList expected;
};

TEST(LocalScan, PreProcessingFixesTheKnownNamesUntilAFolderOnTheWayIsMissing)
{
    const FixCase cases[] = {
        {"all three",
         {kB767 + QStringLiteral("/a.obj"), kB737, kA320},
         {"/doc/", "/doc/A320 easyJet.html", "/doc/B737-800 easyJet.html", "/objects/", "/objects/aircraft/",
          "/objects/aircraft/jets/", "/objects/aircraft/jets/heavy/", "/objects/aircraft/jets/heavy/b767-300er/",
          "/objects/aircraft/jets/heavy/b767-300er/a.obj"}},
        // The way to the first item ends at "objects": the doc files stay.
        {"no objects folder", {kB737, kA320}, {"/doc/", "/doc/A320 Easyjet.html", "/doc/B737-800 Easyjet.html"}},
        {"the folders but not the first item",
         {QStringLiteral("objects/aircraft/jets/heavy/other.obj"), kA320},
         {"/doc/", "/doc/A320 easyJet.html", "/objects/", "/objects/aircraft/", "/objects/aircraft/jets/",
          "/objects/aircraft/jets/heavy/", "/objects/aircraft/jets/heavy/other.obj"}},
        // A name already standing is never replaced.
        {"the new name is taken",
         {QStringLiteral("objects/aircraft/jets/heavy/x"), kB737, QStringLiteral("doc/B737-800 easyJet.html")},
         {"/doc/", "/doc/B737-800 Easyjet.html", "/doc/B737-800 easyJet.html", "/objects/", "/objects/aircraft/",
          "/objects/aircraft/jets/", "/objects/aircraft/jets/heavy/", "/objects/aircraft/jets/heavy/x"}},
    };
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir product;
        for (const QString& file : c.present)
            writeFile(product.path(), file, c.name);
        LocalScan::preProcessLocalFolderItem(product.path());
        EXPECT_EQ(entriesBelow(product.path()), c.expected);
    }
}

TEST(LocalScan, PreProcessingNeverWalksThroughALink)
{
    QTemporaryDir product;
    QTemporaryDir elsewhere;
    writeFile(elsewhere.path(), QStringLiteral("aircraft/jets/heavy/b767-300ER/a.obj"), "x");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                        QFile::encodeName(product.path() + QStringLiteral("/objects")).constData()),
              0);
    LocalScan::preProcessLocalFolderItem(product.path());
    EXPECT_TRUE(exists(elsewhere.path() + QStringLiteral("/aircraft/jets/heavy/b767-300ER/a.obj")));
}

// An X-Plane folder with the product folder and one scenery package in each
// of the two scenery folders.
struct XPlane {
    QTemporaryDir dir;
    QString product = dir.path() + QStringLiteral("/Custom Scenery/Quillmandrel");

    XPlane()
    {
        writeFile(product, QStringLiteral("objects/a.obj"), "a");
        writeFile(dir.path(), QStringLiteral("Custom Scenery/Town/Earth nav data/+40+010/+47+012.dsf"),
                  dsfNaming({QStringLiteral("quillmandrel/objects/a.obj"), QStringLiteral("lib/other.obj")}));
        writeFile(dir.path(), QStringLiteral("Custom Scenery (disabled)/Port/Earth nav data/+50+000/+51+001.dsf"),
                  dsfNaming({QStringLiteral("quillmandrel/objects/b.obj")}));
    }

    LocalScanInputs inputs(const QString& installType, bool scanDisabled) const
    {
        LocalScanInputs in;
        in.productFolder = product;
        in.xplaneFolder = dir.path();
        in.installType = installType;
        in.scanDisabled = scanDisabled;
        return in;
    }
};

TEST(LocalScan, WorkerHandsOverTheManifestsWhenItHasEnded)
{
    XPlane xplane;
    struct Case {
        const char* installType;
        bool scanDisabled;
        QStringList dsf;
    };
    const Case cases[] = {
        {"full", true, {}},
        {"", true, {}},
        {"minimal", false, {"/objects/a.obj"}},
        {"Minimal", true, {"/objects/a.obj", "/objects/b.obj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installType);
        LocalScan scan;
        scan.start(xplane.inputs(QString::fromLatin1(c.installType), c.scanDisabled));
        ASSERT_TRUE(waitUntil([&] { return !scan.isRunning(); }));
        LocalScan::Result result = scan.takeResult();
        EXPECT_EQ(result.local.pManifest.keys(), QStringList{QStringLiteral("/objects/a.obj")});
        EXPECT_EQ(result.local.pRootFolderItem, xplane.product);
        QStringList dsf = result.dsf.pManifest.keys();
        dsf.sort();
        EXPECT_EQ(dsf, c.dsf);
    }
}

// A run killed while it writes objects/a.obj: its new copy beside the file,
// and its temporary folder with a download in it.
QByteArray runKilledWhileWriting(const QString& product, const QString& temporaryBase)
{
    auto* temporary = new TemporaryFolder(temporaryBase);
    int error = 0;
    const std::optional<NoFollowFolder> objects =
        NoFollowFolder::open(product, {QStringLiteral("objects")}, false, error);
    if (!objects)
        return {};
    auto* copy = new FileReplacement(objects->fd(), QStringLiteral("a.obj"));
    if (!copy->write(QByteArray(100000, 'n')))
        return {};
    return QFile::encodeName(temporary->path());
}

TEST(LocalScan, TheScanFirstRemovesWhatKilledRunsLeftUnlessAnotherRunMayBeWriting)
{
    QTemporaryDir work;
    const QString product = work.path() + QStringLiteral("/Quillmandrel");
    const QString temporaryBase = work.path() + QStringLiteral("/tmp");
    writeFile(product, QStringLiteral("objects/a.obj"), "a");
    // Files of the user's that only have a new copy's name: hidden, so the
    // scan passes over them, and kept.
    const QStringList usersFiles{QStringLiteral("/.new-draft1"), QStringLiteral("/.notes.new-backup"),
                                 QStringLiteral("/objects/.my.obj.new-test01")};
    for (const QString& path : usersFiles)
        writeFile(product, path.mid(1), "the user's\n");
    QDir().mkpath(temporaryBase);
    // Folders of the user's that only have a run folder's name: a branch's
    // sources as an archive of it unpacks, a backup, more sources.
    const QStringList users{QStringLiteral("quillmandrel-installer-backup"),
                            QStringLiteral("quillmandrel-installer-master"),
                            QStringLiteral("quillmandrel-installer-source")};
    for (const QString& name : users)
        writeFile(temporaryBase + u'/' + name, QStringLiteral("src/main.cpp"), "int main() {}\n");
    TemporaryFolder own(temporaryBase);
    KilledRun killed([&] { return runKilledWhileWriting(product, temporaryBase); });
    killed.kill();
    const QString killedFolder = QFile::decodeName(killed.text());
    ASSERT_TRUE(exists(killedFolder));
    const QStringList withCopy = entriesBelow(product);
    ASSERT_EQ(withCopy.size(), 3 + usersFiles.size());
    ASSERT_EQ(withCopy.filter(QStringLiteral("/objects/.a.obj.new-")).size(), 1) << qPrintable(withCopy.join(u' '));

    LocalScanInputs inputs;
    inputs.productFolder = product;
    inputs.temporaryFolder = own.path();
    const QStringList scanned{QStringLiteral("/objects/a.obj")};
    {
        // Another run lives: its folder stays, and so does the new copy,
        // which it may be writing.
        KilledRun live([&] { return QFile::encodeName((new TemporaryFolder(temporaryBase))->path()); });
        EXPECT_EQ(LocalScan::scan(inputs).local.pManifest.keys(), scanned);
        EXPECT_FALSE(exists(killedFolder));
        EXPECT_TRUE(exists(QFile::decodeName(live.text())));
        EXPECT_EQ(entriesBelow(product), withCopy);
    }
    EXPECT_EQ(LocalScan::scan(inputs).local.pManifest.keys(), scanned);
    EXPECT_EQ(entriesBelow(product), (QStringList{"/.new-draft1", "/.notes.new-backup", "/objects/",
                                                  "/objects/.my.obj.new-test01", "/objects/a.obj"}));
    for (const QString& path : usersFiles)
        EXPECT_EQ(readFile(product + path), QByteArray("the user's\n"));
    QStringList left = QDir(temporaryBase).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList kept = users + QStringList{QFileInfo(own.path()).fileName()};
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    for (const QString& name : users)
        EXPECT_EQ(entriesBelow(temporaryBase + u'/' + name), (QStringList{"/src/", "/src/main.cpp"}));
}

// A minimal install's scan and comparison, where a scenery package's DSF
// file may not be read by the user (root reads anything, so the user nobody
// scans): the files of the release that package may use stay; what the
// release dropped goes. Once the file can be read, the install deletes what
// no scenery uses, as before.
TEST(LocalScan, AMinimalInstallDeletesNoListedFileWhileADSFFileCannotBeRead)
{
    XPlane xplane;
    ASSERT_EQ(::chmod(QFile::encodeName(xplane.dir.path()).constData(), 0755), 0);
    writeFile(xplane.product, QStringLiteral("objects/harbour/crane.obj"), "crane");
    writeFile(xplane.product, QStringLiteral("objects/rocks/rock.obj"), "rock");
    writeFile(xplane.product, QStringLiteral("objects/dropped.obj"), "gone from the release");
    const QString sealed =
        xplane.dir.path() + QStringLiteral("/Custom Scenery/Harbour/Earth nav data/+50+000/+51+001.dsf");
    writeFile(QFileInfo(sealed).path(), QFileInfo(sealed).fileName(),
              dsfNaming({QStringLiteral("quillmandrel/objects/harbour/crane.obj")}));
    const FolderManifest server = manifestOf({{"/objects/a.obj", "a"},
                                              {"/objects/harbour/crane.obj", "crane"},
                                              {"/objects/rocks/rock.obj", "rock"},
                                              {"/partials/base.txt", "p"}});
    const LocalScanInputs inputs = xplane.inputs(QStringLiteral("minimal"), false);
    const auto compared = [&] {
        LocalScan::Result scanned = LocalScan::scan(inputs, nullptr, 1);
        return ManifestComparison::compare(std::move(scanned.local), std::move(scanned.dsf), server, true);
    };

    ASSERT_EQ(::chmod(QFile::encodeName(sealed).constData(), 0), 0);
    EXPECT_TRUE(asUnprivilegedUser([&] {
        const ManifestComparison::Result result = compared();
        return result.dsf.pUnreadSceneryItems == QStringList{sealed}
            && result.deleted == QStringList{QStringLiteral("/objects/dropped.obj")}
            && result.pending == QStringList{QStringLiteral("/partials/base.txt")};
    }));

    ASSERT_EQ(::chmod(QFile::encodeName(sealed).constData(), 0644), 0);
    ManifestComparison::Result result = compared();
    EXPECT_EQ(result.dsf.pUnreadSceneryItems, QStringList());
    result.deleted.sort();
    EXPECT_EQ(result.deleted, (QStringList{"/objects/dropped.obj", "/objects/rocks/rock.obj"}));
}

// A DSF file cut short where its atoms seem to end (a copy that stopped),
// or before the end of its 8-byte signature (an empty file too: a copy
// just begun): what its missing bytes named is not known, so a minimal
// install deletes no file the release lists, only the one it dropped
// (a.obj); whole, the file is read and what no scenery uses goes, and so it
// does beside a file of eight bytes or more that is no DSF file at all.
TEST(LocalScan, AMinimalInstallDeletesNoListedFileWhileADSFFileLacksItsEnd)
{
    const QByteArray whole = dsfNaming({QStringLiteral("quillmandrel/objects/harbour/crane.obj")});
    const QStringList held = {"/objects/a.obj"};
    const QStringList unused = {"/objects/a.obj", "/objects/harbour/crane.obj", "/objects/rocks/rock.obj"};
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList deleted;
    } cases[] = {
        {"without its digest", whole.chopped(16), held},
        {"cut after the header atom", whole.left(40), held},
        {"cut 8 bytes into the header atom", whole.left(28), held},
        {"cut within the signature", whole.left(5), held},
        {"empty", QByteArray(), held},
        {"whole", whole, {"/objects/a.obj", "/objects/rocks/rock.obj"}},
        {"eight bytes, not a DSF file", "XPLNEDSX", unused},
    };
    const FolderManifest server =
        manifestOf({{"/objects/harbour/crane.obj", "crane"}, {"/objects/rocks/rock.obj", "rock"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XPlane xplane;
        writeFile(xplane.product, QStringLiteral("objects/harbour/crane.obj"), "crane");
        writeFile(xplane.product, QStringLiteral("objects/rocks/rock.obj"), "rock");
        const QString dsf = writeFile(
            xplane.dir.path(), QStringLiteral("Custom Scenery/Harbour/Earth nav data/+50+000/+51+001.dsf"), c.bytes);
        LocalScan::Result scanned = LocalScan::scan(xplane.inputs(QStringLiteral("minimal"), false), nullptr, 1);
        EXPECT_EQ(scanned.dsf.pUnreadSceneryItems, c.deleted == held ? QStringList{dsf} : QStringList());
        ManifestComparison::Result result =
            ManifestComparison::compare(std::move(scanned.local), std::move(scanned.dsf), server, true);
        result.deleted.sort();
        EXPECT_EQ(result.deleted, c.deleted);
        EXPECT_EQ(result.pending, QStringList());
    }
}

TEST(LocalScan, AScanStillRunningIsStoppedWhenTheScanGoes)
{
    QTemporaryDir product;
    for (int i = 0; i < 400; ++i)
        writeFile(product.path(), QStringLiteral("f/%1.obj").arg(i), QByteArray(64 * 1024, char(i)));
    LocalScanInputs inputs;
    inputs.productFolder = product.path();
    auto scan = std::make_unique<LocalScan>();
    scan->start(inputs);
    scan.reset(); // cancels and waits; must neither hang nor crash
    SUCCEED();
}

} // namespace
