// Tests of DSFReader and the DSF gathering, on a real DSF file and on files built byte by byte.
#include "manifest/DSFReader.h"
#include "manifest/DiskPath.h"
#include "manifest/FolderManifest.h"

#include "DSFBuilder.h"
#include "ManifestTestSupport.h"

#include "../zip/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using ManifestTest::writeFile;
using namespace DSFBuilder;

// 16 bytes standing where the digest that ends a DSF file stands, of which
// bytes 4 to 7, read as an atom's length, give length.
QByteArray digest(std::uint32_t length)
{
    return QByteArray::fromHex("8c1f02e9") + le32(length) + QByteArray::fromHex("5b7a11d0e4c36f28");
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
        {"no atoms", dsf({}), 1, {}},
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
        // Nothing after an atom shorter than its own head can be found: the
        // file is damaged, whatever follows.
        {"an atom shorter than its head",
         dsf({atom("JUNK", "", 3), atom("DEFN", atom("OBJT", kTable))}), -4, {}},
        {"an atom of length 0", dsf({atom("HEAD", "props"), atom("DEFN", atom("TERT", "", 0) + atom("OBJT", kTable))}),
         -4, {}},
        {"a negative length", dsf({atom("NEG!", "", 0xFFFFFFFF), atom("DEFN", atom("OBJT", kTable))}), -4, {}},
        {"zeros after the header", unsealed({}) + QByteArray(4096, '\0'), -4, {}},
        // A file that ends within an atom or its table is cut short.
        {"a huge length runs past the end", dsf({atom("HEAD", "x", 0x7FFFFFFF), atom("DEFN", atom("OBJT", kTable))}), -4,
         {}},
        {"a table cut short gives what is there",
         unsealed({atom("DEFN", atom("OBJT", strings({"quillmandrel/a.obj"}) + "quillmandrel/b.o", 0x7FFFFFF0))}),
         -4,
         {"/a.obj", "/b.o"}},
        {"a header cut short", unsealed({atom("DEFN", "")}) + "TJB", -4, {}},
        // The atoms end exactly where the 16-byte digest begins. A file
        // whose atoms end at its end has lost its digest, and what stood
        // after may have named objects; a table read whole is kept.
        {"no digest, no table", unsealed({atom("HEAD", "props"), atom("DEFN", atom("TERT", ""))}), -4, {}},
        {"no digest, cut after the header atom", unsealed({atom("HEAD", atom("PROP", "sim/west\0" "12\0"))}), -4, {}},
        {"no digest after the table", unsealed({atom("DEFN", atom("TERT", "") + atom("OBJT", kTable))}), -4,
         {"/objects/a.obj", "/c.fac"}},
        {"no digest after the atoms after the table",
         unsealed({atom("DEFN", atom("OBJT", kTable) + atom("POLY", "")), atom("GEOD", QByteArray(32, 'g'))}), -4,
         {"/objects/a.obj", "/c.fac"}},
        {"a table that runs into the digest",
         sealed(unsealed({atom("DEFN", atom("OBJT", kTable, kTable.size() + 12))})), -4, {"/objects/a.obj", "/c.fac"}},
        {"an atom that runs into the digest",
         sealed(unsealed({atom("DEFN", atom("OBJT", kTable)), atom("GEOD", QByteArray(8, 'g'), 24)})), -4,
         {"/objects/a.obj", "/c.fac"}},
        {"bytes after the digest", dsf({atom("DEFN", atom("OBJT", kTable))}) + "x", -4, {"/objects/a.obj", "/c.fac"}},
        {"too short for a digest", unsealed({}), -4, {}},
        // Where the file names nothing, the digest is what proves it whole:
        // an atom cut off 16 bytes after its start leaves atoms that end
        // where a digest would begin.
        {"cut 8 bytes into the table",
         unsealed({atom("HEAD", "props"), atom("DEFN", atom("TERT", ""))}) + atom("OBJT", kTable).left(16), -4,
         {}},
        {"cut 8 bytes into an atom before the definitions",
         unsealed({atom("HEAD", "props")}) + atom("HEAD", QByteArray(40, 'h')).left(16), -4, {}},
        {"no table, the digest not the file's", unsealed({atom("DEFN", atom("TERT", ""))}) + digest(3), -4, {}},
        // With a table read whole, what the file names is known: its
        // digest is not looked at, whatever its bytes spell as a length.
        {"a digest spelling a length of 3", unsealed({atom("DEFN", atom("OBJT", kTable))}) + digest(3), 1,
         {"/objects/a.obj", "/c.fac"}},
        {"a digest spelling a negative length", unsealed({atom("DEFN", atom("OBJT", kTable))}) + digest(0x9A3B0C7F), 1,
         {"/objects/a.obj", "/c.fac"}},
        {"a digest spelling a length past the end",
         unsealed({atom("DEFN", atom("OBJT", kTable))}) + digest(0x4F3E2D1C), 1, {"/objects/a.obj", "/c.fac"}},
        {"an overlong string is passed over",
         dsf({atom("DEFN", atom("OBJT", overlong + '\0' + strings({"quillmandrel/after.obj"})))}),
         1,
         {"/after.obj"}},
        {"UTF-8 paths", dsf({atom("DEFN", atom("OBJT", strings({"quillmandrel/b\xC3\xA4ume/\xE6\xA8\xB9.obj"})))}), 1,
         {QString::fromUtf8("/bäume/樹.obj")}},
        {"not a DSF file", "XPLNEDSX" + le32(1), -1, {}},
        {"eight bytes, not the signature", "XPLNEDSX", -1, {}},
        // Too short to tell: a DSF file cut short, or still being copied.
        {"too short for a signature", "XPL", -4, {}},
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

    // The same file with its one path moved into the library reads as that
    // path (sealed anew with its own digest, as a writer would).
    const QByteArray fixture = ManifestTest::readFile(QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/+47+012.dsf"));
    ASSERT_EQ(sealed(fixture.chopped(16)), fixture);
    QByteArray bytes = fixture;
    const QByteArray original = "lib/airport/Common_Elements/Fuel_Storage/Sing_Tank_Medium.obj";
    const QByteArray replaced = "quillmandrel/Common_Elements/Fuel_Storage/Tank.obj";
    ASSERT_TRUE(bytes.contains(original));
    bytes.replace(original, replaced.leftJustified(original.size(), '\0'));
    const QByteArray library = sealed(bytes.chopped(16));
    const QStringList tank = {"/Common_Elements/Fuel_Storage/Tank.obj"};
    QTemporaryDir scratch;
    DSFReader libraryReader(writeFile(scratch.path(), "library.dsf", library));
    EXPECT_EQ(libraryReader.load(), DSFReader::kRead);
    EXPECT_EQ(libraryReader.getPaths(), tank);

    // Without its object table ("TJBO" made "TJBX"), the file is read through
    // every atom to the digest that ends it: read, with nothing found, when
    // the digest is the file's, and damaged when it is not.
    QByteArray noTable = library;
    noTable.replace("TJBO", "TJBX");
    DSFReader stale(writeFile(scratch.path(), "stale.dsf", noTable));
    EXPECT_EQ(stale.load(), DSFReader::kMalformed);
    DSFReader whole(writeFile(scratch.path(), "no table.dsf", sealed(noTable.chopped(16))));
    EXPECT_EQ(whole.load(), DSFReader::kRead);
    EXPECT_TRUE(whole.getPaths().isEmpty());

    // Cut short anywhere, at the end of an atom too, the file is damaged
    // (what it gave of its table is kept). Cut 16 bytes after an atom's
    // start, its atoms end where a digest would begin: before the table is
    // whole that is damaged too, and after it the file names what it names
    // (so at 346 and 354, after two empty tables of 8 bytes each).
    const qsizetype tableEnd = 330; // the fixture's README gives its atoms
    for (const qsizetype atomEnd : {12, 244, 252, 260, 330, 338, 521, 558}) {
        DSFReader cut(writeFile(scratch.path(), "cut.dsf", library.left(atomEnd)));
        EXPECT_EQ(cut.load(), DSFReader::kMalformed) << atomEnd;
        EXPECT_EQ(cut.getPaths(), atomEnd >= tableEnd ? tank : QStringList()) << atomEnd;
    }
    for (qsizetype size = 12; size < library.size(); ++size) {
        DSFReader cut(writeFile(scratch.path(), "cut.dsf", library.left(size)));
        const int result = cut.load();
        if (size < tableEnd + 16)
            EXPECT_EQ(result, DSFReader::kMalformed) << size;
        else
            EXPECT_TRUE(result == DSFReader::kMalformed || (result == DSFReader::kRead && cut.getPaths() == tank))
                << size;
    }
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

    // Cut short, an archive cannot be read: what its DSF file names is not
    // known. Damaged, it gives never more than it holds.
    const QByteArray whole = ManifestTest::readFile(scratch.path() + "/lzma2.dsf");
    for (const qsizetype keep : {qsizetype(6), qsizetype(32), whole.size() / 2, whole.size() - 1}) {
        DSFReader cut(writeFile(scratch.path(), "cut.dsf", whole.left(keep)));
        EXPECT_EQ(cut.load(), DSFReader::kCannotRead) << keep;
        EXPECT_TRUE(cut.getPaths().isEmpty()) << keep;
    }
    QByteArray damaged = whole;
    for (qsizetype i = 40; i < 80 && i < damaged.size(); ++i)
        damaged[i] = char(~damaged[i]);
    DSFReader broken(writeFile(scratch.path(), "damaged.dsf", damaged));
    const int result = broken.load();
    EXPECT_TRUE(result == DSFReader::kCannotRead || result == DSFReader::kMalformed || result == DSFReader::kNotDSF
                || result == DSFReader::kRead)
        << result;
    EXPECT_LE(broken.getPaths().size(), 2);

    // Encrypted (the file's bytes, or the listing too), an archive cannot be
    // read without its password.
    for (const char* name : {"+47+012 encrypted.dsf", "+47+012 encrypted listing.dsf"}) {
        DSFReader encrypted(QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/7z/") + name);
        EXPECT_EQ(encrypted.load(), DSFReader::kCannotRead) << name;
        EXPECT_TRUE(encrypted.getPaths().isEmpty()) << name;
    }

    // An archive of something else, or of no file at all, is no DSF file.
    writeFile(scratch.path(), "other/readme.dsf", "not a DSF");
    sevenZip(scratch.path() + "/other", "readme.dsf", scratch.path() + "/other.dsf", "lzma2");
    EXPECT_EQ(DSFReader(scratch.path() + "/other.dsf").load(), DSFReader::kNotDSF);
    QDir().mkpath(scratch.path() + "/folder/only");
    sevenZip(scratch.path() + "/folder", "only", scratch.path() + "/folder.dsf", "lzma2");
    EXPECT_EQ(DSFReader(scratch.path() + "/folder.dsf").load(), DSFReader::kNotDSF);
}

// A file of fewer bytes than the signature's eight (a copy cut short or
// still under way), plain or inside a 7-Zip archive, may yet be a DSF file:
// damaged, whether its bytes begin the signature or not. Eight bytes or
// more that are not the signature are no DSF file at all.
TEST(DSFReader, AFileTooShortForItsSignatureIsDamaged)
{
    QTemporaryDir scratch;
    const QByteArray signature = "XPLNEDSF";
    const QString packed = scratch.path() + "/packed.dsf";
    const auto read = [&](const QByteArray& bytes) {
        const QString plain = writeFile(scratch.path(), "plain/case.dsf", bytes);
        QFile::remove(packed);
        sevenZip(scratch.path() + "/plain", "case.dsf", packed, "lzma2");
        DSFReader plainReader(plain);
        DSFReader packedReader(packed);
        return QList<int>{plainReader.load(), packedReader.load()};
    };
    const QList<int> damaged = {DSFReader::kMalformed, DSFReader::kMalformed};
    for (qsizetype size = 0; size < signature.size(); ++size) {
        EXPECT_EQ(read(signature.left(size)), damaged) << "the signature's first " << size << " bytes";
        EXPECT_EQ(read(QByteArray(size, 'x')), damaged) << size << " other bytes";
    }
    const QList<int> notDSF = {DSFReader::kNotDSF, DSFReader::kNotDSF};
    EXPECT_EQ(read("XPLNEDSX"), notDSF);
    EXPECT_EQ(read(QByteArray(9, 'x')), notDSF);
    EXPECT_EQ(read(QByteArray(8, '\0')), notDSF);
}

// The DSF file inside an archive is judged as a plain one, by the length
// the archive gives: its atoms up to the table must end before the digest,
// and one without a table names nothing only when its digest is its own.
// Past a table the rest is not decoded (in a plain file it is followed to
// the digest, which costs no reading there).
TEST(DSFReader, TheFileInsideAnArchiveEndsWithItsDigestToo)
{
    const ReadCase cases[] = {
        {"whole", dsf({atom("HEAD", "props"), atom("DEFN", atom("OBJT", kTable)), atom("GEOD", "g")}), 1,
         {"/objects/a.obj", "/c.fac"}},
        {"no table", dsf({atom("HEAD", "props"), atom("DEFN", atom("TERT", ""))}), 1, {}},
        {"no digest, no table", unsealed({atom("HEAD", "props"), atom("DEFN", atom("TERT", ""))}), -4, {}},
        {"no table, the digest not the file's", unsealed({atom("DEFN", atom("TERT", ""))}) + digest(3), -4, {}},
        {"cut 8 bytes into the table",
         unsealed({atom("HEAD", "props"), atom("DEFN", atom("TERT", ""))}) + atom("OBJT", kTable).left(16), -4, {}},
        {"no digest after the table", unsealed({atom("HEAD", "props"), atom("DEFN", atom("OBJT", kTable))}), -4,
         {"/objects/a.obj", "/c.fac"}},
        {"no digest after the atoms after the table",
         unsealed({atom("DEFN", atom("OBJT", kTable)), atom("GEOD", QByteArray(32, 'g'))}), 1,
         {"/objects/a.obj", "/c.fac"}},
    };
    QTemporaryDir scratch;
    for (const ReadCase& c : cases) {
        writeFile(scratch.path(), "plain/case.dsf", c.bytes);
        const QString packed = scratch.path() + "/packed.dsf";
        QFile::remove(packed);
        sevenZip(scratch.path() + "/plain", "case.dsf", packed, "lzma2");
        DSFReader reader(packed);
        EXPECT_EQ(reader.load(), c.result) << c.name;
        EXPECT_EQ(reader.getPaths(), c.paths) << c.name;
    }
}

TEST(DSFReader, DecodesNoMoreOfAnArchiveThanTheBound)
{
    // A table behind 65 MiB of other atoms: found in the plain file, beyond
    // what a compressed one may decode to (a few hundred kilobytes on disk),
    // which is then a file not read whole.
    QTemporaryDir scratch;
    const QByteArray far = dsf({atom("HEAD", QByteArray(65 << 20, '\0')), atom("DEFN", atom("OBJT", kTable))});
    DSFReader plain(writeFile(scratch.path(), "plain/far.dsf", far));
    EXPECT_EQ(plain.load(), DSFReader::kRead);
    EXPECT_EQ(plain.getPaths().size(), 2);

    sevenZip(scratch.path() + "/plain", "far.dsf", scratch.path() + "/far.dsf", "deflate");
    DSFReader packed(scratch.path() + "/far.dsf");
    EXPECT_EQ(packed.load(), DSFReader::kCannotRead);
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

// Makes the file at path size bytes long; what it did not hold reads as
// zeros and takes no room on disk (a sparse file).
bool makeSparse(const QString& path, qint64 size)
{
    return ::truncate(QFile::encodeName(path).constData(), off_t(size)) == 0;
}

// Past its first atoms a file is a hole of zeros, a gigabyte or a hundred:
// the first zero atom is shorter than its own head, so the file is refused
// as damaged at once instead of being stepped through eight bytes at a
// time. (Nothing is timed: CTest's timeout bounds the test.)
TEST(DSFReader, AFileOfZerosIsRefusedAtOnce)
{
    struct Case {
        const char* name;
        QByteArray start;
        qint64 size;
    };
    const Case cases[] = {
        {"after the header", dsf({}), qint64(1) << 30},
        {"after the header, 100 GiB", dsf({}), qint64(100) << 30},
        {"after a header atom", dsf({atom("HEAD", atom("PROP", QByteArray("sim/west\0" "12\0", 12)))}), qint64(1) << 30},
        {"in the definitions", dsf({atom("HEAD", "props"), atom("DEFN", atom("TERT", ""))}), qint64(1) << 30},
    };
    QTemporaryDir scratch;
    for (const Case& c : cases) {
        const QString path = writeFile(scratch.path(), "sparse.dsf", c.start);
        if (!makeSparse(path, c.size)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": the file system takes no file this large\n";
            continue;
        }
        DSFReader reader(path);
        EXPECT_EQ(reader.load(), DSFReader::kMalformed) << c.name;
        EXPECT_TRUE(reader.getPaths().isEmpty()) << c.name;
    }
}

// Sets flag once the file at path is first read (inotify's IN_ACCESS), for
// as long as the object lives; false from isWatching() where inotify is not
// to be had.
class SetOnFirstRead {
public:
    SetOnFirstRead(const QString& path, std::atomic_bool& flag)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_ACCESS) < 0)
            return;
        m_thread = std::thread([this, &flag] {
            pollfd watched{m_fd, POLLIN, 0};
            while (!m_stop.load()) {
                if (::poll(&watched, 1, 50) > 0) {
                    flag.store(true);
                    return;
                }
            }
        });
    }

    ~SetOnFirstRead()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isWatching() const { return m_thread.joinable(); }

private:
    int m_fd;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

TEST(DSFReader, ACancelEndsTheReading)
{
    QTemporaryDir scratch;
    const QString plain = writeFile(scratch.path(), "plain.dsf", dsf({atom("DEFN", atom("OBJT", kTable))}));
    const QString packed = QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/7z/+47+012.dsf");

    // Set before: nothing is read, and nothing appended.
    std::atomic_bool cancel{true};
    for (const QString& path : {plain, packed}) {
        DSFReader reader(path);
        reader.setCancel(&cancel);
        EXPECT_EQ(reader.load(), DSFReader::kCancelled) << qPrintable(path);
        EXPECT_TRUE(reader.getPaths().isEmpty());
    }
    // A flag not set changes nothing.
    cancel.store(false);
    DSFReader unset(plain);
    unset.setCancel(&cancel);
    EXPECT_EQ(unset.load(), DSFReader::kRead);
    EXPECT_EQ(unset.getPaths(), (QStringList{"/objects/a.obj", "/c.fac"}));

    // Set while the file is read: a table of 2 GiB, a path and then zeros
    // (a sparse file, no room on disk), takes many seconds to read whole;
    // the flag is set at the file's first read, and the reading ends with
    // nothing appended.
    const QString large = writeFile(scratch.path(), "large.dsf",
                                    unsealed({atom("HEAD", "props"), atom("DEFN", "")}) + le32(0x4F424A54)
                                        + le32(0x7FFFFFF8)
                                        + strings({"quillmandrel/first.obj"}));
    ASSERT_TRUE(makeSparse(large, 12 + 13 + 8 + qint64(0x7FFFFFF8)));
    std::atomic_bool whileReading{false};
    DSFReader reader(large);
    reader.setCancel(&whileReading);
    int result = 0;
    {
        SetOnFirstRead setter(large, whileReading);
        if (!setter.isWatching())
            GTEST_SKIP() << "inotify cannot watch the file here";
        result = reader.load();
    }
    EXPECT_TRUE(whileReading.load());
    EXPECT_EQ(result, DSFReader::kCancelled);
    EXPECT_TRUE(reader.getPaths().isEmpty());
}

QByteArray sceneryWith(const QStringList& paths)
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
    // A file that is no DSF file at all (broken.dsf) is no file that could
    // not be read: everything was read.
    EXPECT_EQ(manifest.pUnreadSceneryItems, QStringList());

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
    // Removed by the names' bytes, which QTemporaryDir cannot do.
    const qmdtest::TempFolder folder;
    const QDir scratch(QString::fromStdString(folder.Path()));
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
    // The links that lead nowhere may stand for packages on a disk that is
    // not mounted; those entered already are no loss.
    EXPECT_EQ(manifest.pUnreadSceneryItems, (QStringList{scenery + "/self", scenery + "/dangling.dsf"}));
    // Reading only: nothing was written into the scenery.
    EXPECT_EQ(QDir(scenery).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 5);
}

// What cannot be read is listed, since the objects it names are not known;
// what can be read is gathered as ever, also from a damaged file as far as
// it goes.
TEST(FolderManifestDSF, ListsWhatCannotBeReadAndGathersTheRest)
{
    QTemporaryDir scratch;
    ASSERT_EQ(::chmod(QFile::encodeName(scratch.path()).constData(), 0755), 0);
    const QString xp = scratch.path() + "/X-Plane 12";
    const QString scenery = xp + "/Custom Scenery";
    const QString fixtures = QStringLiteral(QMD_TEST_DATA_DIR "/fixtures/dsf/7z/");
    writeFile(scenery, "Town/Earth nav data/town.dsf", sceneryWith({"quillmandrel/objects/town.obj"}));
    writeFile(scenery, "Other/readme.dsf", "not a DSF file");
    writeFile(scenery, "Copying/Earth nav data/+50+010.dsf", "");
    writeFile(scenery, "Cut/cut.dsf",
              dsf({atom("DEFN", atom("OBJT", strings({"quillmandrel/objects/cut.obj"}) + "lib/b", 0x7FFFFFF0))}));
    ASSERT_TRUE(makeSparse(writeFile(scenery, "Zeros/zeros.dsf", dsf({atom("HEAD", "props")})), qint64(1) << 30));
    writeFile(scenery, "Future/next.dsf", dsf({atom("DEFN", atom("OBJT", strings({"quillmandrel/objects/next.obj"})))}, 2));
    writeFile(scenery, "Sealed/data.dsf", ManifestTest::readFile(fixtures + "+47+012 encrypted.dsf"));
    writeFile(scenery, "Sealed/listing.dsf", ManifestTest::readFile(fixtures + "+47+012 encrypted listing.dsf"));
    ASSERT_TRUE(QFile::link(scratch.path() + "/Disk not mounted/Away", scenery + "/Away"));

    FolderManifest manifest;
    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(xp, false));
    QStringList keys = manifest.pManifest.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"/objects/cut.obj", "/objects/town.obj"}));
    QStringList unread = manifest.pUnreadSceneryItems;
    unread.sort();
    const QStringList expected = {scenery + "/Away", scenery + "/Copying/Earth nav data/+50+010.dsf",
                                  scenery + "/Cut/cut.dsf", scenery + "/Future/next.dsf",
                                  scenery + "/Sealed/data.dsf", scenery + "/Sealed/listing.dsf",
                                  scenery + "/Zeros/zeros.dsf"};
    EXPECT_EQ(unread, expected);
    // Gathered again, the list is the new gathering's alone.
    ASSERT_TRUE(manifest.gatherManifestFromDSFFiles(xp, false));
    EXPECT_EQ(manifest.pUnreadSceneryItems.size(), expected.size());

    // A DSF file and a package folder the user may not read; root reads
    // anything, so the user nobody gathers.
    writeFile(scenery, "Private/private.dsf", sceneryWith({"quillmandrel/objects/private.obj"}));
    writeFile(scenery, "Locked/Earth nav data/locked.dsf", sceneryWith({"quillmandrel/objects/locked.obj"}));
    ASSERT_EQ(::chmod(QFile::encodeName(scenery + "/Private/private.dsf").constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(scenery + "/Locked").constData(), 0), 0);
    QStringList expectedAsUser = expected;
    expectedAsUser << scenery + "/Locked" << scenery + "/Private/private.dsf";
    expectedAsUser.sort();
    const auto gatherAsUser = [&] {
        FolderManifest asUser;
        if (!asUser.gatherManifestFromDSFFiles(xp, false))
            return 1;
        QStringList keys = asUser.pManifest.keys();
        QStringList unread = asUser.pUnreadSceneryItems;
        keys.sort();
        unread.sort();
        if (keys != QStringList{"/objects/cut.obj", "/objects/town.obj"} || unread != expectedAsUser) {
            std::cerr << "gathered " << qPrintable(keys.join(u' ')) << "; unread " << qPrintable(unread.join(u' '))
                      << '\n';
            return 1;
        }
        return 0;
    };
    const int status =
        qmdtest::RunInChild([] { return ::geteuid() != 0 || qmdtest::BecomeUnprivilegedUser(); }, gatherAsUser);
    ::chmod(QFile::encodeName(scenery + "/Locked").constData(), 0755);
    if (status == -1)
        GTEST_SKIP() << "cannot become the user nobody here";
    EXPECT_EQ(status, 0);
}

} // namespace
