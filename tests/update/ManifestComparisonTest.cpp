// Tests of ManifestComparison: the files to download and to delete, for a full and a minimal install.
#include "update/ManifestComparison.h"

#include "UpdateTestSupport.h"

#include <QDir>

namespace {

using namespace UpdateTest;

TEST(ManifestComparison, ListsChangedAndNewFilesToDownloadAndExtraFilesToDelete)
{
    QTemporaryDir product;
    writeFile(product.path(), QStringLiteral("same.obj"), "same");
    writeFile(product.path(), QStringLiteral("objects/changed.obj"), "old");
    writeFile(product.path(), QStringLiteral("objects/resized.png"), "12345");
    writeFile(product.path(), QStringLiteral("objects/extra.obj"), "extra");
    // Written by the installer itself: neither deleted nor fetched.
    writeFile(product.path(), QStringLiteral("quillmandrel/placeholder.obj"), "mine");
    writeFile(product.path(), QStringLiteral(".DS_Store"), "hidden");

    const FolderManifest server = manifestOf({{"/same.obj", "same"},
                                              {"/new/b.obj", "b"},
                                              {"/objects/changed.obj", "new"},
                                              {"/objects/resized.png", "123456"},
                                              {"/new/a.obj", "a"},
                                              {"/quillmandrel/placeholder.png", "theirs"}});
    const ManifestComparison::Result result =
        ManifestComparison::compare(gathered(product.path()), FolderManifest(), server, false);
    // Changed ones in the local manifest's order (the scan walks last entry
    // first), then the new ones in the server's.
    EXPECT_EQ(result.pending, (QStringList{"/objects/resized.png", "/objects/changed.obj", "/new/b.obj", "/new/a.obj"}));
    EXPECT_EQ(result.deleted, QStringList{"/objects/extra.obj"});
    EXPECT_EQ(result.local.pRootFolderItem, product.path());
}

// The letter case of the library's files is fixed only in the folder the
// scan read: one moved away and replaced since keeps its spelling, and the
// folder in its place is left alone; the lists are the scan's all the same.
TEST(ManifestComparison, FilesAreRenamedOnlyInTheFolderTheScanRead)
{
    QTemporaryDir work;
    const QString product = work.path() + QStringLiteral("/Quillmandrel");
    const QString moved = work.path() + QStringLiteral("/moved");
    const FolderManifest server = manifestOf({{"/objects/a.obj", "a"}});
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced since the scan" : "the folder the scan read");
        QDir(product).removeRecursively();
        QDir(moved).removeRecursively();
        writeFile(product, QStringLiteral("Objects/a.obj"), "a");
        const ComparedFolder scanned = ComparedFolder::record(product);
        FolderManifest local = gathered(product);
        if (replaced) {
            ASSERT_TRUE(QDir().rename(product, moved));
            writeFile(product, QStringLiteral("Objects/a.obj"), "a");
        }

        const ManifestComparison::Result result =
            ManifestComparison::compare(std::move(local), FolderManifest(), server, false, &scanned);
        EXPECT_EQ(result.pending, QStringList());
        EXPECT_EQ(result.deleted, QStringList());
        const QStringList spelled = replaced ? QStringList{"/Objects/", "/Objects/a.obj"}
                                             : QStringList{"/objects/", "/objects/a.obj"};
        EXPECT_EQ(entriesBelow(product), spelled);
        if (replaced) {
            EXPECT_EQ(entriesBelow(moved), (QStringList{"/Objects/", "/Objects/a.obj"}));
        }
    }
}

TEST(ManifestComparison, AnEmptyProductFolderFetchesEverythingInTheServersOrder)
{
    QTemporaryDir product;
    const ManifestComparison::Result result = ManifestComparison::compare(
        gathered(product.path()), FolderManifest(), manifestOf({{"/z.obj", "z"}, {"/A/b.obj", "b"}, {"/a.obj", "a"}}),
        false);
    EXPECT_EQ(result.pending, (QStringList{"/z.obj", "/A/b.obj", "/a.obj"}));
    EXPECT_EQ(result.deleted, QStringList());
}

TEST(ManifestComparison, AMinimalInstallNarrowsACopyAndAnotherPassStartsFromTheWholeRelease)
{
    QTemporaryDir product;
    writeFile(product.path(), QStringLiteral("objects/unused/u.obj"), "u");
    writeFile(product.path(), QStringLiteral("partials/base.txt"), "p");
    const FolderManifest server = manifestOf({{"/objects/town/house.obj", "h"},
                                              {"/objects/town/house.png", "t"},
                                              {"/objects/port/crane.obj", "c"},
                                              {"/objects/unused/u.obj", "u"},
                                              {"/partials/base.txt", "p"},
                                              {"/placeholders/visible/x.obj", "x"}});
    FolderManifest town;
    town.pManifest.setValue(QStringLiteral("/objects/town/house.obj"), Value(QStringLiteral("/objects/town/house.obj")));

    const ManifestComparison::Result first = ManifestComparison::compare(gathered(product.path()), town, server, true);
    EXPECT_EQ(first.pending,
              (QStringList{"/objects/town/house.obj", "/objects/town/house.png", "/placeholders/visible/x.obj"}));
    EXPECT_EQ(first.deleted, QStringList{"/objects/unused/u.obj"});
    EXPECT_EQ(server.pManifest.count(), 6);

    // A later pass, with a port's scenery now read too.
    FolderManifest both = town;
    both.pManifest.setValue(QStringLiteral("/objects/port/crane.obj"), Value(QStringLiteral("/objects/port/crane.obj")));
    const ManifestComparison::Result second = ManifestComparison::compare(gathered(product.path()), both, server, true);
    EXPECT_EQ(second.pending, (QStringList{"/objects/town/house.obj", "/objects/town/house.png",
                                           "/objects/port/crane.obj", "/placeholders/visible/x.obj"}));
    // And a full install keeps everything.
    EXPECT_EQ(ManifestComparison::compare(gathered(product.path()), both, server, false).pending.size(), 4);
}

// Scenery that could not be read (a DSF file encrypted, damaged or not to be
// opened, a package on a disk that is not mounted) may use any file of the
// release: a minimal install then deletes no file the release lists, in any
// letter case, but still fetches what the scenery it read uses and deletes
// what the release dropped. With everything read it deletes as before, and a
// full install is not narrowed at all.
TEST(ManifestComparison, SceneryThatCouldNotBeReadKeepsEveryFileTheReleaseLists)
{
    const FolderManifest server = manifestOf({{"/objects/town/house.obj", "house"},
                                              {"/objects/town/house.png", "house texture"},
                                              {"/objects/port/crane.obj", "crane"},
                                              {"/objects/port/buoy.obj", "buoy"},
                                              {"/partials/base.txt", "p"}});
    FolderManifest town;
    town.pManifest.setValue(QStringLiteral("/objects/town/house.obj"), Value(QStringLiteral("/objects/town/house.obj")));
    FolderManifest townAndUnread = town;
    townAndUnread.pUnreadSceneryItems = QStringList{QStringLiteral("/X-Plane 12/Custom Scenery/Port")};

    struct Case {
        const char* name;
        const FolderManifest& dsf;
        bool minimal;
        QStringList pending;
        QStringList deleted;
    };
    const Case cases[] = {
        // The buoy takes the release's spelling before it goes, as in a
        // full install.
        {"minimal, all scenery read", town, true, {"/objects/town/house.obj", "/objects/town/house.png"},
         {"/objects/port/buoy.obj", "/objects/port/crane.obj", "/objects/port/dropped.obj"}},
        {"minimal, some scenery not read", townAndUnread, true, {"/objects/town/house.obj", "/objects/town/house.png"},
         {"/objects/port/dropped.obj"}},
        {"full, some scenery not read", townAndUnread, false,
         {"/objects/port/buoy.obj", "/objects/town/house.obj", "/objects/town/house.png"},
         {"/objects/port/dropped.obj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir product;
        writeFile(product.path(), QStringLiteral("objects/town/house.obj"), "an older house"); // used, changed
        writeFile(product.path(), QStringLiteral("objects/port/crane.obj"), "crane");          // listed, unused
        writeFile(product.path(), QStringLiteral("objects/port/Buoy.obj"), "an older buoy");   // listed in another case
        writeFile(product.path(), QStringLiteral("objects/port/dropped.obj"), "dropped");      // gone from the release
        writeFile(product.path(), QStringLiteral("partials/base.txt"), "p");
        ManifestComparison::Result result = ManifestComparison::compare(gathered(product.path()), c.dsf, server, c.minimal);
        result.pending.sort();
        result.deleted.sort();
        EXPECT_EQ(result.pending, c.pending);
        EXPECT_EQ(result.deleted, c.deleted);
        // The DSF manifest goes back with what could not be read.
        EXPECT_EQ(result.dsf.pUnreadSceneryItems, c.dsf.pUnreadSceneryItems);
    }
}

} // namespace
