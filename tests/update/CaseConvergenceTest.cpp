// Tests of letter case: local files and folders converge to the server's spelling, and a second run finds nothing to do.
#include "update/CaseConvergence.h"
#include "update/ManifestComparison.h"
#include "update/NoFollowFolder.h"

#include "manifest/DiskPath.h"

#include "UpdateTestSupport.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace UpdateTest;
using Files = QList<QPair<QString, QByteArray>>;

// Returns only files: entries from entriesBelow that do not end in "/", since folder entries carry
// a trailing slash, as in "/objects/". The first test compares the result with a sorted list of
// server paths, so the order given here must match that one.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    for (const QString& entry : entriesBelow(root)) {
        if (!entry.endsWith(u'/'))
            files.append(entry);
    }
    return files;
}

// What the install does with the comparison's lists: deletes, then fetches
// the server's content, each at the place getLocalFolderItem gives.
void install(const ManifestComparison::Result& result, const Files& server)
{
    // Deletions run before fetches, as in the install. A path the manifest cannot locate ends the
    // whole helper at once through ASSERT_TRUE, so later paths are left untouched.
    for (const QString& path : result.deleted) {
        const std::optional<QString> item = result.local.getLocalFolderItem(path);
        ASSERT_TRUE(item) << qPrintable(path);
        EXPECT_EQ(::unlink(DiskPath::bytes(*item).constData()), 0) << qPrintable(*item);
    }
    for (const QString& path : result.pending) {
        const std::optional<QString> item = result.local.getLocalFolderItem(path);
        ASSERT_TRUE(item) << qPrintable(path);
        // The match is exact, so a pending path must carry the server's spelling letter for
        // letter: "/objects/A.obj" would not find "/objects/a.obj".
        const auto it = std::find_if(server.begin(), server.end(), [&](const auto& file) { return file.first == path; });
        ASSERT_NE(it, server.end()) << "not spelled as the server: " << qPrintable(path);
        ::unlink(DiskPath::bytes(*item).constData());
        ASSERT_FALSE(exists(*item)) << qPrintable(*item);
        // writeFile takes a folder and a name, so an item ".../objects/a.obj" splits at its last
        // "/" into ".../objects" and "a.obj".
        const qsizetype slash = item->lastIndexOf(u'/');
        writeFile(item->left(slash), item->mid(slash + 1), it->second);
    }
}

// One case of the first test. Local paths are relative to the product folder and every other path
// starts with "/". pending and deleted are the first comparison's lists, in the order expected.
struct CaseRun {
    const char* name;
    Files local;
    Files server;
    QStringList pending;
    QStringList deleted;
};

// Each run checks three things: the first comparison's lists, that the files after install() carry
// exactly the server's spellings, and that a second comparison of the changed folder lists
// nothing.
TEST(CaseConvergence, OneInstallLeavesTheServersSpellingAndASecondRunFindsNothingToDo)
{
    // Take "a folder the server spells otherwise": oak.obj matches by content, so it is neither
    // fetched nor deleted. old.obj is deleted as "/Objects/old.obj", under the server's spelling
    // of the folder rather than the local "objects".
    const CaseRun runs[] = {
        {"two files differ in case, one spelled as the server",
         {{"objects/A.obj", "old"}, {"objects/a.obj", "new"}},
         {{"/objects/a.obj", "new"}},
         {},
         {"/objects/A.obj"}},
        {"two files differ in case, neither spelled as the server",
         {{"objects/A.obj", "new"}, {"objects/a.OBJ", "old"}},
         {{"/objects/a.obj", "new"}},
         {"/objects/a.obj"},
         {"/objects/A.obj"}},
        {"a folder the server spells otherwise",
         {{"objects/trees/oak.obj", "oak"}, {"objects/old.obj", "old"}},
         {{"/Objects/trees/oak.obj", "oak"}, {"/Objects/new.obj", "new"}},
         {"/Objects/new.obj"},
         {"/Objects/old.obj"}},
        {"both spellings of a folder",
         {{"objects/a.obj", "a"}, {"Objects/b.obj", "b"}, {"objects/c.obj", "c"}},
         {{"/Objects/a.obj", "a"}, {"/Objects/b.obj", "b"}, {"/Objects/c.obj", "c2"}},
         {"/Objects/c.obj"},
         {}},
        {"a file the server spells otherwise, with new content",
         {{"Doc/ReadMe.HTML", "old"}},
         {{"/doc/ReadMe.html", "new"}},
         {"/doc/ReadMe.html"},
         {}},
        {"a name with \":\" holding the server's file",
         {{"Objects/trees:oak.obj", "oak"}},
         {{"/objects/trees/oak.obj", "oak"}},
         {"/objects/trees/oak.obj"},
         {"/Objects/trees:oak.obj"}},
        {"a name not in UTF-8 in a folder the server spells otherwise",
         {{"objects/trees/oak.obj", "oak"}, {DiskPath::text("objects/M\xfcnchen.obj"), "m"}},
         {{"/Objects/trees/oak.obj", "oak"}},
         {},
         {DiskPath::text("/Objects/M\xfcnchen.obj")}},
        {"names not in UTF-8 that differ in letter case alone",
         {{DiskPath::text("objects/M\xfcnchen.obj"), "a"}, {DiskPath::text("objects/m\xfcnchen.obj"), "b"}},
         {{"/objects/a.obj", "a"}},
         {"/objects/a.obj"},
         {DiskPath::text("/objects/m\xfcnchen.obj"), DiskPath::text("/objects/M\xfcnchen.obj")}},
        // "\xfc.obj" and U+FFFD's own bytes show alike; the first is none of
        // the server's files, the second is the server's, changed.
        {"two names that show alike",
         {{DiskPath::text("objects/\xfc.obj"), "x"}, {DiskPath::text("objects/\xef\xbf\xbd.obj"), "old"}},
         {{DiskPath::text("/objects/\xef\xbf\xbd.obj"), "x"}},
         {DiskPath::text("/objects/\xef\xbf\xbd.obj")},
         {DiskPath::text("/objects/\xfc.obj")}},
    };
    // Every run gets a fresh temporary folder, so no case sees another's files.
    for (const CaseRun& run : runs) {
        SCOPED_TRACE(run.name);
        QTemporaryDir product;
        for (const auto& [path, content] : run.local)
            writeFile(product.path(), path, content);
        const FolderManifest server = manifestOf(run.server);

        // An empty scenery manifest and false for the last argument are the same arguments the
        // second test passes for Install::Full.
        ManifestComparison::Result first =
            ManifestComparison::compare(gathered(product.path()), FolderManifest(), server, false);
        EXPECT_EQ(first.pending, run.pending);
        EXPECT_EQ(first.deleted, run.deleted);
        install(first, run.server);

        // The server's paths, sorted, are exactly what must stand below the product folder now, in
        // the server's letter case and nothing more.
        QStringList wanted;
        for (const auto& file : run.server)
            wanted.append(file.first);
        wanted.sort();
        EXPECT_EQ(filesBelow(product.path()), wanted);

        // Regathering from disk, rather than reusing the first result, shows that the folder
        // itself converged.
        const ManifestComparison::Result second =
            ManifestComparison::compare(gathered(product.path()), FolderManifest(), server, false);
        EXPECT_EQ(second.pending, QStringList());
        EXPECT_EQ(second.deleted, QStringList());
    }
}

// The gathering keeps the first file it meets of two spellings and the other
// as a case variant, in the order the file system lists them: this gives
// the same files the other way round, keeper and variant swapped.
FolderManifest swapped(const FolderManifest& local)
{
    // The copy keeps every other field of local; only the two lists are rebuilt.
    FolderManifest other = local;
    other.pManifest.clear();
    other.pCaseVariants.clear();
    QList<QPair<QString, Value>> variants = local.pCaseVariants;
    local.pManifest.forEach([&](const QString& path, const Value& entry) {
        // Matching ignores case over the whole path, so a variant that differs only in a folder's
        // spelling, such as "/objects/Trees/Tree.obj", is found too.
        const auto variant = std::find_if(variants.begin(), variants.end(), [&](const auto& v) {
            return v.first.compare(path, Qt::CaseInsensitive) == 0;
        });
        if (variant == variants.end()) {
            other.pManifest.setValue(path, entry);
            return;
        }
        // The variant takes the keeper's place and the keeper becomes a variant. A manifest
        // holding ".../Tree.obj" with variant ".../tree.obj" turns into a manifest holding
        // ".../tree.obj" with variant ".../Tree.obj".
        other.pManifest.setValue(variant->first, variant->second);
        other.pCaseVariants.append({path, entry});
        // Erased so that each variant swaps in for at most one keeper. Any variant that no keeper
        // matched stays in the list and is appended at the end.
        variants.erase(variant);
    });
    other.pCaseVariants += variants;
    return other;
}

// Every file below root with its content.
QMap<QString, QByteArray> contentsBelow(const QString& root)
{
    // Keys start with "/" as filesBelow gives them, so root + file is the file's full path.
    QMap<QString, QByteArray> contents;
    for (const QString& file : filesBelow(root))
        contents.insert(file, readFile(root + file));
    return contents;
}

// The spelling kept is always the release's own, chosen against the whole
// release in a minimal install too, whichever spelling the gathering met
// first. While scenery is unread no file the release lists is deleted in
// any spelling; a second spelling goes beside the release's own, or with
// the file when nothing needs it. X-Plane ends with the release's file, and
// a second run finds nothing to do.
TEST(CaseConvergence, TheSpellingKeptIsTheReleasesOwnInEveryInstall)
{
    // tree and house name the same paths as the two release entries; they key the expected
    // contents below.
    const Files release = {{"/objects/trees/Tree.obj", "tree"}, {"/objects/town/house.obj", "house"}};
    const QString tree = QStringLiteral("/objects/trees/Tree.obj");
    const QString house = QStringLiteral("/objects/town/house.obj");
    // Full runs with minimal false. Minimal and MinimalUnread run with minimal true, and
    // MinimalUnread also adds an unread scenery item.
    enum class Install { Full, Minimal, MinimalUnread };
    // named holds the paths that read scenery uses. after is the whole expected content of the
    // product folder after install, keyed as contentsBelow keys it.
    const struct {
        const char* name;
        Install install;
        QStringList named; // by the scenery that was read
        Files local;
        QMap<QString, QByteArray> after;
    } cases[] = {
        {"minimal, scenery unread: the release's spelling and another",
         Install::MinimalUnread,
         {house},
         {{"objects/trees/Tree.obj", "tree"}, {"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, scenery unread: another spelling alone takes the release's",
         Install::MinimalUnread,
         {house},
         {{"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "other bytes"}}},
        {"minimal, scenery unread: two other spellings",
         Install::MinimalUnread,
         {house},
         {{"objects/trees/tree.obj", "other bytes"}, {"objects/trees/TREE.obj", "other bytes"}},
         {{house, "house"}, {tree, "other bytes"}}},
        {"minimal, scenery unread: another spelling of the folder",
         Install::MinimalUnread,
         {house},
         {{"objects/trees/Tree.obj", "tree"}, {"objects/Trees/Tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, scenery unread: the folder under another spelling",
         Install::MinimalUnread,
         {house},
         {{"objects/Trees/Tree.obj", "tree"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, scenery unread: the folder under another spelling, with another spelling of the file",
         Install::MinimalUnread,
         {house},
         {{"objects/Trees/Tree.obj", "tree"}, {"objects/Trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, scenery unread: the folder and the file spelled otherwise in two places",
         Install::MinimalUnread,
         {house},
         {{"objects/Trees/Tree.obj", "tree"}, {"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, all read, the tree in use",
         Install::Minimal,
         {house, tree},
         {{"objects/trees/Tree.obj", "tree"}, {"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, all read, the tree in use under another spelling alone",
         Install::Minimal,
         {house, tree},
         {{"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"minimal, all read, the tree not in use",
         Install::Minimal,
         {house},
         {{"objects/trees/Tree.obj", "tree"}, {"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}}},
        {"full", Install::Full, {}, {{"objects/trees/Tree.obj", "tree"}, {"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"full, another spelling alone", Install::Full, {}, {{"objects/trees/tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
        {"full, another spelling of the folder",
         Install::Full,
         {},
         {{"objects/Trees/Tree.obj", "tree"}, {"objects/trees/Tree.obj", "other bytes"}},
         {{house, "house"}, {tree, "tree"}}},
    };
    const FolderManifest server = manifestOf(release);
    for (const auto& c : cases) {
        // The scenery manifest holds each named path, with that path as its value. A path left
        // out, like the tree in "the tree not in use", ends with both spellings gone in a minimal
        // install.
        FolderManifest dsf;
        for (const QString& path : c.named)
            dsf.pManifest.setValue(path, Value(path));
        // A non-empty list of unread scenery items is all that separates MinimalUnread from
        // Minimal.
        if (c.install == Install::MinimalUnread)
            dsf.pUnreadSceneryItems = QStringList{QStringLiteral("/X-Plane 12/Custom Scenery/Harbour")};
        const bool minimal = c.install != Install::Full;
        // Each case runs once as gathered and again with keeper and variant swapped, so the result
        // cannot hang on which spelling the file system listed first.
        for (const bool swap : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swap ? ", met the other way round" : ""));
            QTemporaryDir product;
            for (const auto& [path, content] : c.local)
                writeFile(product.path(), path, content);
            const FolderManifest local = gathered(product.path());
            // Without variants, swapped() would return the same manifest, and the second pass
            // would only repeat the first.
            if (swap && local.pCaseVariants.isEmpty())
                continue;

            const ManifestComparison::Result first =
                ManifestComparison::compare(swap ? swapped(local) : local, dsf, server, minimal);
            install(first, release);
            // In "another spelling alone takes the release's", the lone "tree.obj" ends at the
            // release's spelling "Tree.obj" still holding its own bytes, "other bytes", rather
            // than the release's "tree".
            EXPECT_EQ(contentsBelow(product.path()), c.after);

            // The second comparison uses the same scenery manifest and install kind as the first
            // pass, so it asks the same question of the converged folder.
            const ManifestComparison::Result second =
                ManifestComparison::compare(gathered(product.path()), dsf, server, minimal);
            EXPECT_EQ(second.pending, QStringList());
            EXPECT_EQ(second.deleted, QStringList());
        }
    }
}

// Which spelling the gathering keeps depends on the file system's listing order. The test
// therefore accepts either one and ties each digest to its own spelling's content.
TEST(CaseConvergence, GatheringKeepsEachCaseVariantWithItsOwnDigest)
{
    QTemporaryDir product;
    writeFile(product.path(), QStringLiteral("a.obj"), "lower");
    writeFile(product.path(), QStringLiteral("A.obj"), "upper");
    const FolderManifest local = gathered(product.path());
    ASSERT_EQ(local.pManifest.count(), 1);
    ASSERT_EQ(local.pCaseVariants.size(), 1);
    const QString kept = local.pManifest.keys().first();
    const QString other = local.pCaseVariants.first().first;
    EXPECT_EQ(QSet<QString>({kept, other}), QSet<QString>({"/a.obj", "/A.obj"}));
    // Reads the "digest" string from an entry's dictionary.
    auto digestOf = [](const Value& entry) { return *entry.dictionary()->value(u"digest")->as<QString>(); };
    EXPECT_EQ(digestOf(*local.pManifest.value(kept)), md5(kept == u"/a.obj" ? "lower" : "upper"));
    EXPECT_EQ(digestOf(local.pCaseVariants.first().second), md5(other == u"/a.obj" ? "lower" : "upper"));
}

TEST(CaseConvergence, AChangedFileIsFetchedUnderTheServersSpellingWhenItCannotBeRenamed)
{
    QTemporaryDir product;
    QTemporaryDir elsewhere;
    writeFile(product.path(), QStringLiteral("objects/A.obj"), "old");
    // The server's spelling is taken by a link, which the scan leaves out
    // and a rename never replaces.
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                        QFile::encodeName(product.path() + QStringLiteral("/objects/a.obj")).constData()),
              0);
    // The comparison itself may rename on disk, as the fourth test shows. This check therefore
    // comes after it: "A.obj" was not moved onto the link's name and still holds "old".
    const ManifestComparison::Result result = ManifestComparison::compare(
        gathered(product.path()), FolderManifest(), manifestOf({{"/objects/a.obj", "new"}}), false);
    // The server's file is still listed for fetching under its own spelling, and "A.obj" is not
    // listed for deletion.
    EXPECT_EQ(result.pending, QStringList{"/objects/a.obj"});
    EXPECT_EQ(result.deleted, QStringList());
    EXPECT_EQ(readFile(product.path() + QStringLiteral("/objects/A.obj")), "old");
}

// A name with ":", or one that is not UTF-8, is a file of its own, which
// the server does not list: it is never renamed to a server's path that
// has "/" in the ":"'s place or shows as it does; a folder renamed for other
// files carries it along, and its path, listed for deletion, leads to it
// there.
TEST(CaseConvergence, ANameTheServerDoesNotListIsNeverTakenForOneItDoes)
{
    // after lists the entries below the product folder once only the comparison has run, so it
    // shows the renames the comparison makes. In "in a folder renamed for another file", "Objects"
    // becomes "objects" for b.obj. "x:y.png" moves with it and is deleted as "/objects/x:y.png",
    // while "/objects/x/y.png" is fetched.
    const struct {
        const char* name;
        Files local;
        Files server;
        QStringList after; // below the product folder, before the install
        QStringList pending;
        QStringList deleted;
    } cases[] = {
        {"the server spells its path otherwise",
         {{"Objects:a.obj", "a"}},
         {{"/objects/a.obj", "a"}},
         {"/Objects:a.obj"},
         {"/objects/a.obj"},
         {"/Objects:a.obj"}},
        {"in a folder renamed for another file",
         {{"Objects/b.obj", "b"}, {"Objects/x:y.png", "x"}},
         {{"/objects/b.obj", "b"}, {"/objects/x/y.png", "x"}},
         {"/objects/", "/objects/b.obj", "/objects/x:y.png"},
         {"/objects/x/y.png"},
         {"/objects/x:y.png"}},
        {"a name not in UTF-8 in a folder renamed for another file",
         {{"Objects/b.obj", "b"}, {DiskPath::text("Objects/M\xfcnchen.obj"), "m"}},
         {{"/objects/b.obj", "b"}, {DiskPath::text("/objects/M\xef\xbf\xbdnchen.obj"), "m"}},
         {"/objects/", DiskPath::text("/objects/M\xfcnchen.obj"), "/objects/b.obj"},
         {DiskPath::text("/objects/M\xef\xbf\xbdnchen.obj")},
         {DiskPath::text("/objects/M\xfcnchen.obj")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder product;
        for (const auto& [path, content] : c.local)
            writeFile(product.path(), path, content);
        const ManifestComparison::Result result =
            ManifestComparison::compare(gathered(product.path()), FolderManifest(), manifestOf(c.server), false);
        EXPECT_EQ(result.pending, c.pending);
        EXPECT_EQ(result.deleted, c.deleted);
        EXPECT_EQ(entriesBelow(product.path()), c.after);
        // Every deleted path must exist right after the comparison, below the folder as renamed,
        // so the deletion finds it there.
        for (const QString& path : result.deleted)
            EXPECT_TRUE(exists(product.path() + path)) << qPrintable(path);
    }
}

TEST(CaseConvergence, LocatingAPathTakesTheServersSpellingForAFolderStandingUnderAnother)
{
    // folders are made below the root before locating, and linked puts a link at "objects"
    // instead. item is the expected result relative to the root, or none. after is the whole tree
    // left below the root. path is the path located.
    struct Case {
        const char* name;
        QStringList folders; // below the root
        bool linked;         // "objects" is a link
        std::optional<QString> item;
        QStringList after;
        QString path = QStringLiteral("/Objects/trees/a.obj");
    };
    // In "two other spellings", neither "objects" nor "OBJECTS" is renamed, since two candidates
    // exist. A new "Objects" with "trees" inside is made beside them, which is why after lists
    // four folders.
    const Case cases[] = {
        {"one other spelling", {"objects/trees"}, false, "/Objects/trees/a.obj", {"/Objects/", "/Objects/trees/"}},
        {"the spelling itself", {"Objects", "objects"}, false, "/Objects/trees/a.obj",
         {"/Objects/", "/Objects/trees/", "/objects/"}},
        {"two other spellings", {"objects", "OBJECTS"}, false, "/Objects/trees/a.obj",
         {"/OBJECTS/", "/Objects/", "/Objects/trees/", "/objects/"}},
        {"a link under another spelling", {}, true, std::nullopt, {"/objects"}},
        // A name that is not UTF-8 is no spelling of the path's, even where
        // it shows as it does.
        {"a name not in UTF-8 that shows as the path's", {DiskPath::text("Obj\xe9" "cts")}, false,
         DiskPath::text("/Obj\xef\xbf\xbd" "cts/trees/a.obj"),
         {DiskPath::text("/Obj\xe9" "cts/"), DiskPath::text("/Obj\xef\xbf\xbd" "cts/"),
          DiskPath::text("/Obj\xef\xbf\xbd" "cts/trees/")},
         DiskPath::text("/Obj\xef\xbf\xbd" "cts/trees/a.obj")},
    };
    // The manifest's locating by path, and the install's, from the product
    // folder's descriptor, alike.
    for (const bool fromDescriptor : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(fromDescriptor ? "from the folder's descriptor" : "by path");
            ScratchFolder root;
            QTemporaryDir elsewhere;
            // Each folder is made part by part from bytes, so a name not in UTF-8 lands on disk as
            // given. mkdir failing on a part that already exists is harmless here.
            for (const QString& folder : c.folders) {
                QByteArray path = DiskPath::bytes(root.path());
                for (const QString& part : folder.split(u'/'))
                    ::mkdir((path += '/' + DiskPath::bytes(part)).constData(), 0777);
            }
            if (c.linked) {
                ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                                    QFile::encodeName(root.path() + QStringLiteral("/objects")).constData()),
                          0);
            }
            if (fromDescriptor) {
                // "/Objects/trees/a.obj" splits into "", "Objects", "trees" and "a.obj"; dropping
                // the first and last leaves the folders to open.
                QStringList folders = c.path.split(u'/');
                folders.removeFirst();
                folders.removeLast();
                int error = 0;
                // The root is opened first, then the folders below it with MakeOrRespell. In the
                // link case the expected outcome is no folder and ELOOP.
                const std::optional<NoFollowFolder> product = NoFollowFolder::open(root.path(), {}, false, error);
                ASSERT_TRUE(product);
                const std::optional<NoFollowFolder> folder =
                    NoFollowFolder::below(product->fd(), folders, NoFollowFolder::Missing::MakeOrRespell, error);
                EXPECT_EQ(folder.has_value(), c.item.has_value());
                EXPECT_EQ(error, c.item ? 0 : ELOOP);
            } else {
                FolderManifest local;
                // Only the root is set, so getLocalFolderItem works from the root's path alone and
                // returns it joined to the located path.
                local.pRootFolderItem = root.path();
                const std::optional<QString> item = local.getLocalFolderItem(c.path);
                EXPECT_EQ(item, c.item ? std::optional<QString>(root.path() + *c.item) : std::nullopt);
            }
            // By path or by descriptor, the tree left below root must be the same, and nothing may
            // appear in elsewhere through the link.
            EXPECT_EQ(entriesBelow(root.path()), c.after);
            EXPECT_EQ(entriesBelow(elsewhere.path()), QStringList());
        }
    }
}

} // namespace
