// Tests of FolderManifest: gathering from disk, comparing, narrowing, locating and loading.
#include "manifest/FolderManifest.h"

#include "manifest/Dictionary.h"
#include "manifest/DiskPath.h"

#include "ManifestTestSupport.h"

#include "../zip/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using ManifestTest::writeFile;

// Builds one table entry as gathering makes it: a dictionary with "size" set before "digest". The
// gather test expects exactly these two keys in this order, so hand-made server and local tables
// match gathered ones field for field.
DictionaryPtr record(qint64 size, const QString& digest)
{
    auto entry = Dictionary::create();
    entry->setValue("size", size);
    entry->setValue("digest", digest);
    return entry;
}

// Upper-case hex of the MD5 of the bytes. Gathered digests are compared with this exact text (the
// empty file's entry must read D41D8CD98F00B204E9800998ECF8427E), so the letter case matters
// wherever equality is plain text.
QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString digestAt(const FolderManifest& m, const QString& path)
{
    const Value* entry = m.pManifest.value(path);
    if (!entry || !entry->dictionary())
        return "<none>";
    return *entry->dictionary()->value(u"digest")->as<QString>();
}

// -1 stands for no entry, a value no file size takes. A missing record therefore fails a
// comparison with 0 or with a real length.
qint64 sizeAt(const FolderManifest& m, const QString& path)
{
    const Value* entry = m.pManifest.value(path);
    return entry && entry->dictionary() ? *entry->dictionary()->value(u"size")->as<qint64>() : -1;
}

// Wraps key and record pairs in the xmldict 1.1 root, the same root that save writes. Load tests
// can then feed documents shaped like a saved manifest.
QString xmldictManifest(const QString& pairs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">" + pairs + "</xmldict>\n";
}

// Writes one path's record as a key followed by a dict. The size is passed as text, so values past
// 32 bits appear digit for digit. The path goes in unescaped, so callers pass only paths without
// XML-special characters.
QString pair(const QString& path, const QString& size, const QString& digest)
{
    return "<key>" + path + "</key><dict><key>size</key><integer>" + size + "</integer><key>digest</key><string>"
           + digest + "</string></dict>";
}

TEST(FolderManifestGather, RecordsEveryVisibleFileWithSizeAndDigestAsMd5sumGivesThem)
{
    QTemporaryDir scratch;
    const QString root = scratch.path() + "/Quillmandrel";
    QByteArray big;
    // 700000 bytes of varying content, by far the largest file here; its size is checked against
    // the table below.
    for (int i = 0; i < 700000; ++i)
        big.append(char(i * 131 + (i >> 9)));
    writeFile(root, "library.txt", "A\n800\nLIBRARY\n");
    writeFile(root, "objects/trees/oak.obj", "oak");
    writeFile(root, "objects/big.dat", big);
    writeFile(root, "empty.obj", "");
    writeFile(root, "x:y.png", "colon");
    writeFile(root, "Ünïcode/名前.obj", "名前");
    // A dot-file, a dot-folder at the root and a dot-folder deeper down are all absent from the
    // expected keys. Names starting with "." are left out, folders and everything in them
    // included.
    writeFile(root, ".DS_Store", "mac");
    writeFile(root, ".hidden/inner.obj", "hidden");
    writeFile(root, "objects/.cache/c.obj", "hidden too");
    // An empty folder adds no key: only files are recorded.
    QDir(root).mkpath("empty/folder");

    FolderManifest manifest;
    // A successful gather also records the root exactly as it was passed.
    ASSERT_TRUE(manifest.gatherManifestFromLocalFolderItem(root));
    ASSERT_TRUE(manifest.pRootFolderItem);
    EXPECT_EQ(*manifest.pRootFolderItem, root);

    // Last entry first in each folder (names in byte order), depth first.
    const QStringList keys{QString::fromUtf8("/Ünïcode/名前.obj"), "/x:y.png", "/objects/trees/oak.obj",
                           "/objects/big.dat", "/library.txt", "/empty.obj"};
    // keys() is compared as an ordered list, so this fixes the walk's order as well as which paths
    // are listed.
    EXPECT_EQ(manifest.pManifest.keys(), keys);
    EXPECT_EQ(sizeAt(manifest, "/empty.obj"), 0);
    // The MD5 of no bytes: an empty file still gets a full record with size 0.
    EXPECT_EQ(digestAt(manifest, "/empty.obj"), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(sizeAt(manifest, "/objects/big.dat"), big.size());
    // No record carries fields beyond size and digest.
    for (const QString& key : keys)
        EXPECT_EQ(manifest.pManifest.value(key)->dictionary()->keys(), (QStringList{"size", "digest"}));

    const QStringList files{root + QString::fromUtf8("/Ünïcode/名前.obj"), root + "/x:y.png",
                            root + "/objects/trees/oak.obj", root + "/objects/big.dat", root + "/library.txt",
                            root + "/empty.obj"};
    // The files are passed in the keys' order, so md5sum's line i belongs to keys[i]. Its first 32
    // characters are the lower-case hex digest, which is upper-cased for the comparison.
    const ManifestTest::ProcessResult md5sum = ManifestTest::run("md5sum", files);
    ASSERT_EQ(md5sum.exitCode, 0);
    // Trimming drops the final newline, so splitting yields one line per file and no empty last
    // line.
    const QList<QByteArray> lines = md5sum.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(digestAt(manifest, keys[i]), QString::fromLatin1(lines[i].left(32)).toUpper()) << keys[i].toStdString();

    // The same keys whether or not the root's path ends with "/"; several
    // hashing threads give the same table.
    FolderManifest again;
    // The second argument pairs a number of hashing threads with an optional cancel flag, here
    // absent. The root also has a trailing "/", which must not change any key.
    ASSERT_TRUE(again.gatherManifestFromLocalFolderItem(root + "/", {4, nullptr}));
    EXPECT_EQ(again.pManifest.keys(), keys);
    for (const QString& key : keys) {
        EXPECT_EQ(digestAt(again, key), digestAt(manifest, key));
        EXPECT_EQ(sizeAt(again, key), sizeAt(manifest, key));
    }
}

// On this system ":" is a character of a name like any other: a file
// "objects/trees:oak_01.obj" is a file the release does not list, whatever
// it holds, and never stands for the release's objects/trees/oak_01.obj,
// which is compared at its own path as before.
TEST(FolderManifestGather, ANameWithAColonNeverStandsForTheFileWithASlashInItsPlace)
{
    // Each case gives the files written under a fresh root and the pending and deleted lists
    // expected against a server that lists only the slash path.
    const struct {
        const char* name;
        QList<std::pair<QString, QByteArray>> files;
        QStringList pending;
        QStringList deleted;
    } cases[] = {
        {"the release's file missing, its bytes under a colon",
         {{"objects/trees:oak_01.obj", "oak"}},
         {"/objects/trees/oak_01.obj"},
         {"/objects/trees:oak_01.obj"}},
        {"the release's file missing, other bytes under a colon",
         {{"objects/trees:oak_01.obj", "acorn"}},
         {"/objects/trees/oak_01.obj"},
         {"/objects/trees:oak_01.obj"}},
        {"the release's file beside one with a colon",
         {{"objects/trees/oak_01.obj", "oak"}, {"objects/trees:oak_01.obj", "acorn"}},
         {},
         {"/objects/trees:oak_01.obj"}},
        {"the release's file changed, its bytes under a colon",
         {{"objects/trees/oak_01.obj", "acorn"}, {"objects/trees:oak_01.obj", "oak"}},
         {"/objects/trees/oak_01.obj"},
         {"/objects/trees:oak_01.obj"}},
        {"a folder's name with a colon", {{"objects:trees/oak_01.obj", "oak"}}, {"/objects/trees/oak_01.obj"},
         {"/objects:trees/oak_01.obj"}},
    };
    FolderManifest server;
    // The server's single file holds "oak", so in one case the colon-named file has identical
    // bytes and still must not match.
    server.pManifest.setValue("/objects/trees/oak_01.obj", record(3, md5Of("oak")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        QStringList ownPaths;
        for (const auto& [path, content] : c.files) {
            writeFile(scratch.path(), path, content);
            // The expected local keys are exactly the written names with a leading "/": the colon
            // is kept, never turned into a folder separator.
            ownPaths.append(u'/' + path);
        }
        FolderManifest local;
        ASSERT_TRUE(local.gatherManifestFromLocalFolderItem(scratch.path()));
        QStringList keys = local.pManifest.keys();
        // Both lists are sorted because this test checks which keys exist, not the walk's order.
        keys.sort();
        ownPaths.sort();
        EXPECT_EQ(keys, ownPaths);
        EXPECT_TRUE(local.pCaseVariants.isEmpty());
        QStringList pending;
        QStringList deleted;
        // getDifferences appends server paths to fetch (missing or changed locally) to pending,
        // and local paths the server lacks to deleted.
        local.getDifferences(server, pending, deleted);
        EXPECT_EQ(pending, c.pending);
        EXPECT_EQ(deleted, c.deleted);
    }
}

// Names are bytes, and not all are UTF-8 (Latin-1 names from old archives).
// Each file is keyed by a text that gives back its name's very bytes, so it
// is read here and reached later by its own name; a name that is not UTF-8
// is never a name of the release, even where it shows as one (U+FFFD in the
// place of the bytes), and two names never share a key. UTF-8 names keep
// their keys and compare as before.
TEST(FolderManifestGather, ANameThatIsNotUtf8IsKeyedByItsOwnBytesAndIsNoneOfTheReleasesFiles)
{
    // Removed by the names' bytes, which QTemporaryDir cannot do.
    const qmdtest::TempFolder scratch;
    // The root lies inside a folder that is removed by its entries' bytes, so names that are not
    // UTF-8 can be cleaned up.
    const QString root = QString::fromStdString(scratch.Path()) + "/Quillmandrel";
    const QList<std::pair<QByteArray, QByteArray>> files = {
        {"objects/M\xfcnchen.obj", "muenchen"},          // Latin-1
        {"objects/M\xc3\xbcnchen.obj", "muenchen, new"}, // the same name in UTF-8
        {"\xff.obj", "ff"},
        {"\xef\xbf\xbd.obj", "replacement"},             // U+FFFD in UTF-8: shows as "\xff.obj" does
        {"Fl\xfcgel/a.obj", "a"},                        // a folder's name
        {"objects/trees/pine.obj", "pine"},
    };
    // DiskPath::text turns the raw bytes into a text that DiskPath::bytes turns back into the same
    // bytes. writeFile therefore creates each file under its exact byte name.
    for (const auto& [name, content] : files)
        writeFile(root, DiskPath::text(name), content);
    // The key that the valid UTF-8 name "\xef\xbf\xbd.obj" reads as. The server gives it the
    // content of "\xff.obj", which shows the same way but must not be matched to it.
    const QString replacementObj = u'/' + QString(QChar::ReplacementCharacter) + ".obj";
    FolderManifest server;
    // The server's München holds the Latin-1 file's content, so only a wrong match of the Latin-1
    // name would make it equal. pine is equal, and oak exists only on the server.
    for (const auto& [path, content] : QList<std::pair<QString, QByteArray>>{
             {QString::fromUtf8("/objects/München.obj"), "muenchen"},
             {replacementObj, "ff"},
             {"/objects/trees/pine.obj", "pine"},
             {"/objects/trees/oak.obj", "oak"}})
        server.pManifest.setValue(path, record(content.size(), md5Of(content)));

    FolderManifest local;
    ASSERT_TRUE(local.gatherManifestFromLocalFolderItem(root));
    EXPECT_TRUE(local.pCaseVariants.isEmpty());
    // Six names give six keys, so no two names merged into one key.
    ASSERT_EQ(local.pManifest.count(), files.size());
    for (const auto& [name, content] : files) {
        // A key is built from "/" plus the raw bytes, the same way the gather builds it.
        const QString key = DiskPath::text("/" + name);
        EXPECT_EQ(sizeAt(local, key), content.size()) << name.toStdString();
        EXPECT_EQ(digestAt(local, key), md5Of(content)) << name.toStdString();
    }
    // The changed files, then the new one; the local table's order is the
    // walk's (last entry first in each folder, names in byte order).
    QStringList pending;
    QStringList deleted;
    local.getDifferences(server, pending, deleted);
    // Trace: the walk takes the top-level names in reverse byte order, giving "\xff.obj",
    // "\xef\xbf\xbd.obj", "objects", "Fl\xfcgel". Within objects it gives M\xfc before M\xc3. The
    // changed files are the replacement name ("replacement" against "ff") and UTF-8 München
    // ("muenchen, new"). They come in that order, followed by the new oak.
    EXPECT_EQ(pending,
              (QStringList{replacementObj, QString::fromUtf8("/objects/München.obj"), "/objects/trees/oak.obj"}));
    // Only the three names that are not UTF-8 are deleted, in the walk's order. pine matches and
    // is in neither list.
    EXPECT_EQ(deleted, (QStringList{DiskPath::text("/\xff.obj"), DiskPath::text("/objects/M\xfcnchen.obj"),
                                    DiskPath::text("/Fl\xfcgel/a.obj")}));
}

TEST(FolderManifestGather, LeavesOutLinksAndSpecialFilesAndNeverBlocksOnThem)
{
    QTemporaryDir scratch;
    const QString root = scratch.path() + "/root";
    writeFile(scratch.path(), "outside/secret.obj", "secret");
    writeFile(root, "real.obj", "real");
    // A link to a folder and a link to a file, both pointing outside the root. Neither may be
    // followed or listed.
    ASSERT_TRUE(QFile::link(scratch.path() + "/outside", root + "/linked-folder"));
    ASSERT_TRUE(QFile::link(scratch.path() + "/outside/secret.obj", root + "/linked-file.obj"));
    // Opening a FIFO for reading with no writer blocks, so a gather that opened pipe.obj would
    // hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe.obj").constData(), 0600), 0);

    FolderManifest manifest;
    ASSERT_TRUE(manifest.gatherManifestFromLocalFolderItem(root, {2, nullptr}));
    EXPECT_EQ(manifest.pManifest.keys(), QStringList{"/real.obj"});
}

TEST(FolderManifestGather, MissingFolderOrCancelLeavesTheTableEmpty)
{
    QTemporaryDir scratch;
    FolderManifest manifest;
    // A stale entry shows that gathering clears the table before filling it.
    manifest.pManifest.setValue("/stale", record(1, "00"));
    // A missing folder is not an error: the result is true with an empty table.
    EXPECT_TRUE(manifest.gatherManifestFromLocalFolderItem(scratch.path() + "/missing"));
    EXPECT_TRUE(manifest.pManifest.isEmpty());

    writeFile(scratch.path(), "a.obj", "a");
    std::atomic_bool cancel{true};
    // A cancel flag already set when the gather starts gives false and still leaves the table
    // empty.
    EXPECT_FALSE(manifest.gatherManifestFromLocalFolderItem(scratch.path(), {1, &cancel}));
    EXPECT_TRUE(manifest.pManifest.isEmpty());

    // The same object gathers normally after a cancelled run.
    EXPECT_TRUE(manifest.gatherManifestFromLocalFolderItem(scratch.path()));
    EXPECT_EQ(manifest.pManifest.count(), 1);
}

// Local and server tables are given as ordered lists, so insertion order, which fixes the output
// order, is part of each case.
struct DifferenceCase {
    const char* name;
    QList<std::pair<QString, DictionaryPtr>> local;
    QList<std::pair<QString, DictionaryPtr>> server;
    QStringList pending;
    QStringList deleted;
};

TEST(FolderManifestCompare, GetDifferences)
{
    const QString d1 = "0123456789ABCDEF0123456789ABCDEF";
    const QString d2 = "FEDCBA9876543210FEDCBA9876543210";
    const DifferenceCase cases[] = {
        {"digests differ only in letter case",
         {{"/a", record(5, d1)}, {"/b", record(1, d1)}},
         {{"/a", record(5, d1.toLower())}, {"/c", record(1, d1)}},
         {"/c"},
         {"/b"}},
        {"size differs", {{"/a", record(5, d1)}}, {{"/a", record(6, d1)}}, {"/a"}, {}},
        {"digest differs", {{"/a", record(5, d1)}}, {{"/a", record(5, d2)}}, {"/a"}, {}},
        {"paths differ only in letter case", {{"/Objects/a.obj", record(5, d1)}}, {{"/objects/a.obj", record(5, d1)}}, {}, {}},
        {"placeholders are neither deleted nor fetched",
         {{"/quillmandrel/placeholder.obj", record(1, d1)}},
         {{"/Quillmandrel/Placeholder.FAC", record(1, d1)}},
         {},
         {}},
        // Everything the Summary page writes, whether only local, only on the
        // server or changed; the placeholder sources are library files.
        {"the library definition and every placeholder written are neither deleted nor fetched",
         {{"/library.txt", record(1, d1)},
          {"/quillmandrel/placeholder_decal.png", record(1, d1)},
          {"/quillmandrel/placeholder.agp", record(1, d1)},
          {"/placeholders/visible/placeholder_decal.png", record(1, d1)},
          {"/partials/library.txt", record(1, d1)}},
         {{"/Library.TXT", record(2, d2)},
          {"/quillmandrel/placeholder.dcl", record(1, d1)},
          {"/quillmandrel/placeholder.agp", record(1, d2)},
          {"/partials/library.txt", record(1, d2)}},
         {"/partials/library.txt"},
         {"/placeholders/visible/placeholder_decal.png"}},
        {"empty local: all pending in server order",
         {},
         {{"/z", record(1, d1)}, {"/a", record(1, d1)}, {"/m", record(1, d1)}},
         {"/z", "/a", "/m"},
         {}},
        {"changed paths first, as the local table writes them, then new ones",
         {{"/B", record(1, d1)}, {"/keep", record(1, d1)}, {"/A", record(1, d1)}},
         {{"/new", record(1, d1)}, {"/a", record(2, d1)}, {"/b", record(1, d2)}, {"/keep", record(1, d1)}},
         {"/B", "/A", "/new"},
         {}},
    };
    for (const DifferenceCase& c : cases) {
        FolderManifest local;
        FolderManifest server;
        for (const auto& [path, entry] : c.local)
            local.pManifest.setValue(path, entry);
        for (const auto& [path, entry] : c.server)
            server.pManifest.setValue(path, entry);
        // The list starts non-empty to show that getDifferences appends rather than replacing.
        QStringList pending{"/already"};
        QStringList deleted;
        local.getDifferences(server, pending, deleted);
        EXPECT_EQ(pending, QStringList{"/already"} + c.pending) << c.name;
        EXPECT_EQ(deleted, c.deleted) << c.name;
    }
}

TEST(FolderManifestCompare, SizesOfTwoGibibytesAndMoreFromTheDocumentEqualThoseFromDisk)
{
    const QString digest = "D41D8CD98F00B204E9800998ECF8427E";
    FolderManifest server;
    ASSERT_TRUE(server.gatherManifestFromXMLString(
        xmldictManifest(pair("/big.dds", "3221225472", digest) + pair("/huge.dds", "2147483648", digest)
                        + pair("/other.dds", "4294967301", digest))));
    FolderManifest local;
    local.pManifest.setValue("/big.dds", record(qint64(3) << 30, digest));
    local.pManifest.setValue("/huge.dds", record(qint64(1) << 31, digest));
    // Truncated to 32 bits, 4294967301 would equal 5. Only /other.dds is expected in pending, so
    // sizes are read and compared at full width.
    local.pManifest.setValue("/other.dds", record(5, digest)); // equal modulo 2^32 only
    QStringList pending;
    QStringList deleted;
    local.getDifferences(server, pending, deleted);
    EXPECT_EQ(pending, QStringList{"/other.dds"});
    EXPECT_TRUE(deleted.isEmpty());
}

TEST(FolderManifestIntersect, KeepsWhatTheOtherHoldsAndTheListedDocuments)
{
    FolderManifest server;
    for (const char* path : {"/ReadMe.html", "/objects/a.obj", "/objects/a.png", "/doc/all.css",
                             "/Placeholders/Invisible/x.obj", "/placeholders/invisible", "/placeholders/visible/x.obj"})
        server.pManifest.setValue(path, record(1, "00"));
    FolderManifest dsf;
    // The other table's value is a plain string, not a record: intersect looks only at its keys.
    dsf.pManifest.setValue("/Objects/A.obj", Value("/Objects/A.obj"));
    // /objects/a.obj is kept because it matches /Objects/A.obj without regard to case, and
    // /objects/a.png is dropped. ReadMe.html, the CSS file and the file under
    // /Placeholders/Invisible survive with no match, while /placeholders/invisible itself and
    // /placeholders/visible/x.obj do not.
    server.intersect(dsf);
    EXPECT_EQ(server.pManifest.keys(),
              (QStringList{"/ReadMe.html", "/objects/a.obj", "/doc/all.css", "/Placeholders/Invisible/x.obj"}));

    // Against an empty table, only the entries kept without a match remain.
    server.intersect(FolderManifest());
    EXPECT_EQ(server.pManifest.keys(), (QStringList{"/ReadMe.html", "/doc/all.css", "/Placeholders/Invisible/x.obj"}));
}

TEST(FolderManifestLocate, RefusesPathsThatLeaveTheRootAndCreatesNothingForThem)
{
    QTemporaryDir scratch;
    const QString root = scratch.path() + "/root";
    QDir().mkpath(root);
    FolderManifest manifest;
    // Without a gathered root no path can be located.
    EXPECT_EQ(manifest.getLocalFolderItem("/library.txt"), std::nullopt); // no root yet
    ASSERT_TRUE(manifest.gatherManifestFromLocalFolderItem(root));

    // Refused shapes: parent and dot parts, the root itself, empty parts, a trailing slash,
    // relative or empty text, and embedded NUL characters.
    const QString refused[] = {"/../x",        "/objects/../../x", "/",   "//a",  "/./a",   "/a/",
                               "/a//b",        "",                 "abc", "/a/.", "/a/../b", QString::fromUtf16(u"/a\0b/c", 6),
                               QString::fromUtf16(u"/ok/x\0", 6)};
    for (const QString& path : refused)
        EXPECT_EQ(manifest.getLocalFolderItem(path), std::nullopt) << path.toStdString();
    // A refused path creates nothing, neither inside the root nor beside it.
    EXPECT_TRUE(QDir(root).isEmpty());
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"root"});

    // With the parent folder present, the result is root plus path, and no file is created.
    EXPECT_EQ(manifest.getLocalFolderItem("/library.txt"), root + "/library.txt");
    EXPECT_TRUE(QDir(root).isEmpty());

    QDir(root).mkpath("objects");
    // A missing folder on the way is created, but the file itself is not.
    EXPECT_EQ(manifest.getLocalFolderItem("/objects/new/a.obj"), root + "/objects/new/a.obj");
    EXPECT_TRUE(QFileInfo(root + "/objects/new").isDir());
    EXPECT_FALSE(QFileInfo::exists(root + "/objects/new/a.obj"));
}

TEST(FolderManifestLocate, NeverWalksThroughASymbolicLink)
{
    QTemporaryDir scratch;
    const QString root = scratch.path() + "/root";
    const QString outside = scratch.path() + "/outside";
    QDir().mkpath(root);
    QDir().mkpath(outside);
    // root/objects is a link to a folder outside the root, and root/dangling is a link to nothing.
    ASSERT_TRUE(QFile::link(outside, root + "/objects"));
    ASSERT_TRUE(QFile::link(scratch.path() + "/nowhere", root + "/dangling"));

    FolderManifest manifest;
    manifest.gatherManifestFromLocalFolderItem(root);
    // A link anywhere before the last part refuses the path, and nothing is created at the link's
    // target.
    EXPECT_EQ(manifest.getLocalFolderItem("/objects/a.obj"), std::nullopt);
    EXPECT_EQ(manifest.getLocalFolderItem("/objects/sub/a.obj"), std::nullopt);
    EXPECT_EQ(manifest.getLocalFolderItem("/dangling/a.obj"), std::nullopt);
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + "/nowhere"));

    // The link itself, as the last part, is the item: it is replaced, not
    // written through, by whoever installs the file.
    EXPECT_EQ(manifest.getLocalFolderItem("/objects"), root + "/objects");
}

TEST(FolderManifestLoad, AcceptsOnlyTablesOfSizeAndDigestRecords)
{
    const QString digest = "0123456789abcdef0123456789abcdef";
    FolderManifest manifest;
    // Keys keep the document's order, and the digest keeps its lower case.
    ASSERT_TRUE(manifest.gatherManifestFromXMLString(xmldictManifest(pair("/b.obj", "3", digest) + pair("/a.obj", "1", digest))));
    EXPECT_EQ(manifest.pManifest.keys(), (QStringList{"/b.obj", "/a.obj"}));
    EXPECT_EQ(digestAt(manifest, "/b.obj"), digest); // as the document writes it

    // Refused: a value that is not a record, a record without a digest, a plist whose root is not
    // a dict, text that is not XML, and an HTML error body.
    const QString refused[] = {
        xmldictManifest(pair("/a.obj", "1", digest) + "<key>/b.obj</key><string>text</string>"),
        xmldictManifest("<key>/a.obj</key><dict><key>size</key><integer>1</integer></dict>"),
        "<plist version=\"1.0\"><string>x</string></plist>",
        "not xml",
        "Service unavailable<br/>",
    };
    for (const QString& text : refused) {
        EXPECT_FALSE(manifest.gatherManifestFromXMLString(text)) << text.toStdString();
        // A failed load leaves the table empty rather than partly filled.
        EXPECT_TRUE(manifest.pManifest.isEmpty());
    }
    // An empty document is an empty manifest, not an error.
    EXPECT_TRUE(manifest.gatherManifestFromXMLString(xmldictManifest("")));
    // The bytes of a property list load the same way.
    ASSERT_TRUE(manifest.gatherManifestFromXMLString(QByteArray(
        "<plist version=\"1.0\"><dict>" + pair("/p.obj", "7", digest).toUtf8() + "</dict></plist>")));
    EXPECT_EQ(sizeAt(manifest, "/p.obj"), 7);
}

TEST(FolderManifestLoad, SaveThenLoadGivesTheSameTable)
{
    QTemporaryDir scratch;
    writeFile(scratch.path(), "tree/a.obj", "a");
    // The name holds "&", "<" and ">", so an unescaped save would not load back to the same path.
    writeFile(scratch.path(), "tree/sub/b & c <d>.obj", "b");
    FolderManifest local;
    ASSERT_TRUE(local.gatherManifestFromLocalFolderItem(scratch.path() + "/tree"));
    const QString file = scratch.path() + "/manifest.xml";
    ASSERT_TRUE(local.save(QFileInfo(file)));
    EXPECT_TRUE(ManifestTest::readFile(file).contains("<xmldict version=\"1.1\">"));

    FolderManifest loaded;
    // The load result is not asserted here. The keys and an empty difference in both directions
    // show that the table came back intact.
    loaded.gatherManifestFromXMLFile(QFileInfo(file));
    EXPECT_EQ(loaded.pManifest.keys(), local.pManifest.keys());
    QStringList pending;
    QStringList deleted;
    local.getDifferences(loaded, pending, deleted);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(deleted.isEmpty());

    // A missing file leaves the table empty, even after an earlier load filled it.
    loaded.gatherManifestFromXMLFile(QFileInfo(scratch.path() + "/missing.xml"));
    EXPECT_TRUE(loaded.pManifest.isEmpty());
}

} // namespace
