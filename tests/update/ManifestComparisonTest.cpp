// Tests of ManifestComparison: the files to download and to delete, for a full and a minimal install.
#include "update/ManifestComparison.h"

#include "UpdateTestSupport.h"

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

} // namespace
