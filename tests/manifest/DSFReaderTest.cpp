// Tests of DSFReader and the DSF gathering, on a real DSF file and on files built byte by byte.
#include "manifest/DSFReader.h"
#include "manifest/DiskPath.h"
#include "manifest/FolderManifest.h"

#include "ManifestTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>

#include <unistd.h>

namespace {

using ManifestTest::writeFile;

QByteArray le32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// An atom as DSF writes it: the id "DEFN" as a little-endian 32-bit value
// (so "NFED" on disk), the length counting the 8 header bytes, the content.
// declared replaces the true length.
QByteArray atom(const char* id, const QByteArray& content, std::optional<std::uint32_t> declared = std::nullopt)
{
    const std::uint32_t value = std::uint32_t(std::uint8_t(id[0])) << 24 | std::uint32_t(std::uint8_t(id[1])) << 16
                                | std::uint32_t(std::uint8_t(id[2])) << 8 | std::uint32_t(std::uint8_t(id[3]));
    return le32(value) + le32(declared.value_or(std::uint32_t(content.size() + 8))) + content;
}

QByteArray dsf(std::initializer_list<QByteArray> atoms, std::uint32_t version = 1)
{
    QByteArray bytes = "XPLNEDSF" + le32(version);
    for (const QByteArray& a : atoms)
        bytes += a;
    return bytes;
}

QByteArray strings(std::initializer_list<const char*> list)
{
    QByteArray bytes;
    for (const char* s : list)
        bytes += QByteArray(s) + '\0';
    return bytes;
}

const QByteArray kTable = strings({"quillmandrel/objects/a.obj", "other/b.obj", "quillmandrel/c.fac"});

struct ReadCase {
    const char* name;
    QByteArray bytes;
    int result;
    QStringList paths;
};

TEST(DSFReader, ReadsTheFirstObjectTableOfTheDefinitions)
{
    const QByteArray overlong = "quillmandrel/" + QByteArray(DSFReader::kMaxObjectPathBytes + 1, 'x');
    const ReadCase cases[] = {
        {"table in DEFN", dsf({atom("HEAD", "props"), atom("DEFN", atom("TERT", "") + atom("OBJT", kTable))}), 1,
         {"/objects/a.obj", "/c.fac"}},
        {"prefix in any letter case",
         dsf({atom("DEFN", atom("OBJT", strings({"Quillmandrel/A.obj", "QUILLMANDREL/b", "quillmandrel", "quillmandrelx/c",
                                                  "lib/quillmandrel/d"})))}),
         1,
         {"/A.obj", "/b"}},
        {"no table", dsf({atom("DEFN", atom("TERT", "") + atom("POLY", "")), atom("GEOD", "geometry")}), 1, {}},
        {"only the first table counts",
         dsf({atom("DEFN", atom("OBJT", strings({"quillmandrel/first"})) + atom("OBJT", strings({"quillmandrel/second"})))}),
         1,
         {"/first"}},
        {"a table outside DEFN is passed over",
         dsf({atom("OBJT", strings({"quillmandrel/outside"})), atom("DEFN", atom("OBJT", strings({"quillmandrel/inside"})))}),
         1,
         {"/inside"}},
        // DEFN's own length is no bound: the table may stand after it.
        {"table after DEFN", dsf({atom("DEFN", atom("TERT", "")), atom("OBJT", kTable)}), 1, {"/objects/a.obj", "/c.fac"}},
        {"lengths below 8 pass over nothing",
         dsf({atom("JUNK", "", 3) + atom("NEG!", "", 0xFFFFFFFF), atom("DEFN", atom("OBJT", kTable))}),
         1,
         {"/objects/a.obj", "/c.fac"}},
        {"a huge length runs past the end", dsf({atom("HEAD", "x", 0x7FFFFFFF), atom("DEFN", atom("OBJT", kTable))}), 1, {}},
        {"a table cut short gives what is there",
         dsf({atom("DEFN", atom("OBJT", strings({"quillmandrel/a.obj"}) + "quillmandrel/b.o", 0x7FFFFFF0))}),
         1,
         {"/a.obj", "/b.o"}},
        {"a header cut short ends the reading", dsf({atom("DEFN", "")}) + "TJB", 1, {}},
        {"an overlong string is passed over",
         dsf({atom("DEFN", atom("OBJT", overlong + '\0' + strings({"quillmandrel/after.obj"})))}),
         1,
         {"/after.obj"}},
        {"UTF-8 paths", dsf({atom("DEFN", atom("OBJT", strings({"quillmandrel/b\xC3\xA4ume/\xE6\xA8\xB9.obj"})))}), 1,
         {QString::fromUtf8("/bäume/樹.obj")}},
        {"not a DSF file", "XPLNEDSX" + le32(1), -1, {}},
        {"too short for a signature", "XPL", -1, {}},
        {"version 2", dsf({atom("DEFN", atom("OBJT", kTable))}, 2), -3, {}},
        {"no version", "XPLNEDSF", -3, {}},
    };
    QTemporaryDir scratch;
    for (const ReadCase& c : cases) {
        const QString path = writeFile(scratch.path(), "case.dsf", c.bytes);
        DSFReader reader(path);
        EXPECT_EQ(reader.load(), c.result) << c.name;
        EXPECT_EQ(reader.getPaths(), c.paths) << c.name;
    }
}

TEST(DSFReader, RealSceneryFileHasNoLibraryObjects)
{
    // Written by X-Plane's own tools: its one object path is a lib/ path.
    DSFReader reader(QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/+47+012.dsf"));
    EXPECT_EQ(reader.load(), DSFReader::kRead);
    EXPECT_TRUE(reader.getPaths().isEmpty());

    // The same file with its one path moved into the library reads as that path.
    QByteArray bytes = ManifestTest::readFile(QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/+47+012.dsf"));
    const QByteArray original = "lib/airport/Common_Elements/Fuel_Storage/Sing_Tank_Medium.obj";
    const QByteArray replaced = "quillmandrel/Common_Elements/Fuel_Storage/Tank.obj";
    ASSERT_TRUE(bytes.contains(original));
    bytes.replace(original, replaced.leftJustified(original.size(), '\0'));
    QTemporaryDir scratch;
    DSFReader library(writeFile(scratch.path(), "library.dsf", bytes));
    EXPECT_EQ(library.load(), DSFReader::kRead);
    EXPECT_EQ(library.getPaths(), QStringList{"/Common_Elements/Fuel_Storage/Tank.obj"});
}

// Packs the file folder/name into a 7-Zip archive at target, with bsdtar as
// the peer and the given compression.
void sevenZip(const QString& folder, const QString& name, const QString& target, const char* compression)
{
    const ManifestTest::ProcessResult made = ManifestTest::run(
        "bsdtar", {"--format", "7zip", "--options", QStringLiteral("7zip:compression=") + compression, "-cf", target,
                   "-C", folder, name});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

TEST(DSFReader, ReadsTheDSFFileInsideASevenZipArchive)
{
    // Shipped as 7-Zip archives (7z itself made this one); the same scenery
    // as the plain fixture, so the same answer.
    DSFReader shipped(QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/7z/+47+012.dsf"));
    EXPECT_EQ(shipped.load(), DSFReader::kRead);
    EXPECT_TRUE(shipped.getPaths().isEmpty());

    QTemporaryDir scratch;
    const QString plain = writeFile(scratch.path(), "plain/scenery.dsf",
                                    dsf({atom("HEAD", QByteArray(3000, 'h')), atom("DEFN", atom("OBJT", kTable))}));
    for (const char* compression : {"lzma2", "lzma1", "deflate", "bzip2", "ppmd", "copy"}) {
        const QString packed = scratch.path() + "/" + compression + ".dsf";
        sevenZip(scratch.path() + "/plain", "scenery.dsf", packed, compression);
        DSFReader reader(packed);
        EXPECT_EQ(reader.load(), DSFReader::kRead) << compression;
        EXPECT_EQ(reader.getPaths(), (QStringList{"/objects/a.obj", "/c.fac"})) << compression;
    }

    // Cut short or damaged, an archive reads as no DSF file, or as a DSF
    // file cut short: never more than it holds.
    const QByteArray whole = ManifestTest::readFile(scratch.path() + "/lzma2.dsf");
    for (const qsizetype keep : {qsizetype(6), qsizetype(32), whole.size() / 2, whole.size() - 1}) {
        DSFReader cut(writeFile(scratch.path(), "cut.dsf", whole.left(keep)));
        EXPECT_EQ(cut.load(), DSFReader::kNotDSF) << keep;
    }
    QByteArray damaged = whole;
    for (qsizetype i = 40; i < 80 && i < damaged.size(); ++i)
        damaged[i] = char(~damaged[i]);
    DSFReader broken(writeFile(scratch.path(), "damaged.dsf", damaged));
    const int result = broken.load();
    EXPECT_TRUE(result == DSFReader::kNotDSF || result == DSFReader::kRead) << result;
    EXPECT_LE(broken.getPaths().size(), 2);

    // An archive of something else, or of no file at all, is no DSF file.
    writeFile(scratch.path(), "other/readme.dsf", "not a DSF");
    sevenZip(scratch.path() + "/other", "readme.dsf", scratch.path() + "/other.dsf", "lzma2");
    EXPECT_EQ(DSFReader(scratch.path() + "/other.dsf").load(), DSFReader::kNotDSF);
    QDir().mkpath(scratch.path() + "/folder/only");
    sevenZip(scratch.path() + "/folder", "only", scratch.path() + "/folder.dsf", "lzma2");
    EXPECT_EQ(DSFReader(scratch.path() + "/folder.dsf").load(), DSFReader::kNotDSF);
}

TEST(DSFReader, DecodesNoMoreOfAnArchiveThanTheBound)
{
    // A table behind 65 MiB of other atoms: found in the plain file, beyond
    // what a compressed one may decode to (a few hundred kilobytes on disk).
    QTemporaryDir scratch;
    const QByteArray far = dsf({atom("HEAD", QByteArray(65 << 20, '\0')), atom("DEFN", atom("OBJT", kTable))});
    DSFReader plain(writeFile(scratch.path(), "plain/far.dsf", far));
    EXPECT_EQ(plain.load(), DSFReader::kRead);
    EXPECT_EQ(plain.getPaths().size(), 2);

    sevenZip(scratch.path() + "/plain", "far.dsf", scratch.path() + "/far.dsf", "deflate");
    DSFReader packed(scratch.path() + "/far.dsf");
    EXPECT_EQ(packed.load(), DSFReader::kRead);
    EXPECT_TRUE(packed.getPaths().isEmpty());
}

TEST(DSFReader, CannotOpenAndAppendsAcrossLoads)
{
    QTemporaryDir scratch;
    EXPECT_EQ(DSFReader(std::nullopt).load(), DSFReader::kCannotOpen);
    EXPECT_EQ(DSFReader(scratch.path() + "/missing.dsf").load(), DSFReader::kCannotOpen);
    EXPECT_EQ(DSFReader(scratch.path()).load(), DSFReader::kCannotOpen);

    DSFReader reader(writeFile(scratch.path(), "a.dsf", dsf({atom("DEFN", atom("OBJT", kTable))})));
    reader.load();
    reader.load();
    EXPECT_EQ(reader.getPaths().size(), 4);
    reader.clear();
    EXPECT_TRUE(reader.getPaths().isEmpty());
}

QByteArray sceneryWith(std::initializer_list<const char*> paths)
{
    return dsf({atom("DEFN", atom("OBJT", strings(paths)))});
}

TEST(FolderManifestDSF, GathersTheObjectsOfTheSceneryFiles)
{
    QTemporaryDir scratch;
    const QString xp = scratch.path() + "/X-Plane 12";
    const QString scenery = xp + "/Custom Scenery";
    writeFile(scenery, "pkgA/Earth nav data/+40-010/+47+012.dsf", sceneryWith({"quillmandrel/objects/a.obj", "lib/x.obj"}));
    writeFile(scenery, "pkgA/Earth nav data/+40-010/UPPER.DSF", sceneryWith({"quillmandrel/objects/upper.obj"}));
    writeFile(scenery, "pkgA/nodotdsf", sceneryWith({"quillmandrel/objects/nodot.obj"}));
    writeFile(scenery, "pkgA/colon.dsf", sceneryWith({"quillmandrel/objects:trees:oak.obj"}));
    writeFile(scenery, "pkgA/a.txt", sceneryWith({"quillmandrel/objects/txt.obj"}));
    writeFile(scenery, "pkgA/broken.dsf", "not a dsf at all");
    writeFile(scenery, ".hidden/h.dsf", sceneryWith({"quillmandrel/objects/hidden.obj"}));
    writeFile(scenery, "pkgA/.h.dsf", sceneryWith({"quillmandrel/objects/hidden2.obj"}));
    writeFile(xp + "/Custom Scenery (disabled)", "pkgB/b.dsf", sceneryWith({"quillmandrel/objects/disabled.obj"}));
    writeFile(scratch.path(), "plain/+50+010.dsf", sceneryWith({"quillmandrel/objects/packed.obj"}));
    sevenZip(scratch.path() + "/plain", "+50+010.dsf", scenery + "/pkgA/Earth nav data/+50+010.dsf", "lzma2");

    FolderManifest manifest;
    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(xp, false));
    QStringList keys = manifest.pManifest.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"/objects/a.obj", "/objects/nodot.obj", "/objects/packed.obj", "/objects/trees/oak.obj",
                                 "/objects/upper.obj"}));
    EXPECT_EQ(*manifest.pManifest.value(u"/objects/trees/oak.obj")->as<QString>(), "/objects:trees:oak.obj");
    EXPECT_FALSE(manifest.pRootFolderItem);

    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(xp + "/", true));
    EXPECT_EQ(manifest.pManifest.count(), 6);
    EXPECT_TRUE(manifest.pManifest.hasKey(u"/objects/disabled.obj"));

    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(std::nullopt, true));
    EXPECT_TRUE(manifest.pManifest.isEmpty());
    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(scratch.path() + "/no X-Plane here", true));
    EXPECT_TRUE(manifest.pManifest.isEmpty());

    std::atomic_bool cancel{true};
    EXPECT_FALSE(manifest.gatherManifestFromDSFFiles(xp, true, {1, &cancel}));
    EXPECT_TRUE(manifest.pManifest.isEmpty());
}

// Packages and their files often have names that are not UTF-8 (Latin-1,
// from old archives): each is entered and read by the bytes of its name, a
// link so named too, and a name in UTF-8 as before.
TEST(FolderManifestDSF, ReadsPackagesAndFilesWhoseNamesAreNotUtf8)
{
    QTemporaryDir scratch;
    const QString xp = scratch.path() + "/X-Plane 12";
    const QString scenery = xp + "/Custom Scenery";
    writeFile(scenery, DiskPath::text("Flughafen M\xfcnchen/Earth nav data/+40+010/+48+011.dsf"),
              sceneryWith({"quillmandrel/objects/house.obj"}));
    writeFile(scenery, DiskPath::text("Hafen/Earth nav data/+50+000/K\xf6ln.dsf"),
              sceneryWith({"quillmandrel/objects/crane.obj"}));
    writeFile(scenery, QString::fromUtf8("Zürich/Earth nav data/+47+008.dsf"),
              sceneryWith({"quillmandrel/objects/lake.obj"}));
    const QString elsewhere = DiskPath::text("/elsewhere/Br\xfc" "cke");
    writeFile(scratch.path(), elsewhere.mid(1) + "/Earth nav data/b.dsf",
              sceneryWith({"quillmandrel/objects/bridge.obj"}));
    ASSERT_EQ(::symlink(DiskPath::bytes(scratch.path() + elsewhere).constData(),
                        DiskPath::bytes(scenery + DiskPath::text("/Br\xfc" "cke")).constData()),
              0);

    FolderManifest manifest;
    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(xp, false));
    QStringList keys = manifest.pManifest.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"/objects/bridge.obj", "/objects/crane.obj", "/objects/house.obj", "/objects/lake.obj"}));
}

TEST(FolderManifestDSF, EntersSceneryPackagesThatAreLinksEachFolderOnce)
{
    // Packages kept elsewhere and linked into "Custom Scenery", as Linux users
    // do; a link back up the tree, a link to itself and a second link to one
    // package must neither loop nor fail the scan.
    QTemporaryDir scratch;
    const QString xp = scratch.path() + "/X-Plane 12";
    const QString scenery = xp + "/Custom Scenery";
    writeFile(scratch.path(), "elsewhere/pkgL/Earth nav data/l.dsf", sceneryWith({"quillmandrel/objects/linked.obj"}));
    writeFile(scratch.path(), "elsewhere/pkgL/loop/.keep", "");
    writeFile(scratch.path(), "single.dsf", sceneryWith({"quillmandrel/objects/single.obj"}));
    writeFile(scenery, "pkgA/a.dsf", sceneryWith({"quillmandrel/objects/a.obj"}));
    const QString pkgL = scratch.path() + "/elsewhere/pkgL";
    ASSERT_TRUE(QFile::link(pkgL, scenery + "/pkgL"));
    ASSERT_TRUE(QFile::link(pkgL, scenery + "/pkgL again"));
    ASSERT_TRUE(QFile::link(scratch.path(), pkgL + "/loop/up"));
    ASSERT_TRUE(QFile::link(scenery, scenery + "/pkgA/scenery"));
    ASSERT_TRUE(QFile::link(scenery + "/self", scenery + "/self"));
    ASSERT_TRUE(QFile::link(scenery + "/missing", scenery + "/dangling.dsf"));
    ASSERT_TRUE(QFile::link(scratch.path() + "/single.dsf", scenery + "/pkgA/link.dsf"));

    FolderManifest manifest;
    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(xp, false));
    QStringList keys = manifest.pManifest.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"/objects/a.obj", "/objects/linked.obj", "/objects/single.obj"}));
    // Reading only: nothing was written into the scenery.
    EXPECT_EQ(QDir(scenery).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 5);
}

} // namespace
