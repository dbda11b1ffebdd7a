// Tests of ZipConfig: the header records against real archives (fixtures, Info-ZIP zip, Python's zipfile), CRCs, short descriptions.
#include "ZipTestArchive.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZLibStreamException.h"
#include "zip/streams/ZipBinaryStreamWriter.h"
#include "zip/streams/ZipConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <unistd.h>

using qmdtest::TempFolder;

namespace {

// Eight lowercase zero-padded hex digits, as Python's '%08x'; 9 chars leave room for the NUL.
std::string Hex32(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// One line per central record, in the words Python's zipfile would use.
std::string Describe(const qmdtest::CentralRecord& r)
{
    // Fields in the order and form PythonsView prints them, one space apart: the host is the high
    // byte of versionMadeBy (0x0314 gives 3), attributes and CRC in hex, the rest decimal.
    const auto& h = r.header;
    return qmdtest::Hex(r.name) + " " + std::to_string(h.method) + " " + std::to_string(h.flags) + " "
           + std::to_string(h.versionNeeded) + " " + std::to_string(h.versionMadeBy >> 8) + " "
           + Hex32(h.externalAttributes) + " " + std::to_string(h.compressedSize) + " "
           + std::to_string(h.uncompressedSize) + " " + Hex32(h.crc32);
}

// The central records of an archive as Python's zipfile reads them.
std::optional<std::string> PythonsView(const std::string& archive)
{
    // Names are turned back into bytes with the encoding zipfile decoded them by, UTF-8 when flag
    // 0x800 is set and cp437 otherwise, and shown as hex so non-ASCII names compare byte for byte.
    return qmdtest::RunCommand(
        "python3 -c \"import sys, zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
        "    print(i.orig_filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437').hex(), i.compress_type, "
        "i.flag_bits, i.extract_version, i.create_system, '%08x' % i.external_attr, i.compress_size, i.file_size, "
        "'%08x' % i.CRC)\" "
        + archive);
}

// Each line ends in "\n", as Python's print does, so the two views compare as whole strings.
std::string OurView(const qmdtest::TestArchive& archive)
{
    std::string lines;
    for (const auto& r : archive.records)
        lines += Describe(r) + "\n";
    return lines;
}

} // namespace

// The central record is 46 bytes; StringValue(true) gives little-endian fields and
// StringValue(false) big-endian, so even the signature comes out reversed.
TEST(ZipConfigTest, LongHeaderByteFormsInBothOrders)
{
    ZipConfig::LongFileHeader h;
    h.signature = ZipConfig::LongFileHeader::kSignature;
    h.versionMadeBy = 0x0314;
    h.externalAttributes = 0x81A40000;
    h.localHeaderOffset = 0x01020304;
    const std::string little = h.StringValue(true);
    const std::string big = h.StringValue(false);
    ASSERT_EQ(little.size(), 46u);
    ASSERT_EQ(big.size(), 46u);
    EXPECT_EQ(little.substr(0, 4), "PK\x01\x02");
    EXPECT_EQ(big.substr(0, 4), "\x02\x01KP");
    EXPECT_EQ(little.substr(4, 2), "\x14\x03");
    // Bytes 38 to 45 hold the attributes then the offset: 0x81A40000 as 00 00 A4 81, 0x01020304 as
    // 04 03 02 01.
    EXPECT_EQ(little.substr(38, 8), std::string("\x00\x00\xA4\x81\x04\x03\x02\x01", 8));
    EXPECT_EQ(h.signature, ZipConfig::LongFileHeader::kSignature); // the record itself unchanged
    // EndianSwap reverses every field in place, so the little-endian form of the swapped record
    // equals the big-endian form, and a second swap restores it.
    h.EndianSwap();
    EXPECT_EQ(h.StringValue(true), big);
    h.EndianSwap();
    EXPECT_EQ(h.StringValue(true), little);
}

TEST(ZipConfigTest, ShortHeaderFromBytes)
{
    std::string bytes(30, '\0');
    bytes.replace(0, 4, "PK\x03\x04");
    // Offset 18 of the 30-byte local record is the compressed size, offset 26 the name length.
    bytes.replace(18, 4, "\x78\x56\x34\x12");
    bytes.replace(26, 2, std::string("\x05\x00", 2));
    ZipConfig::ShortFileHeader local;
    local.SetStringValue(true, bytes);
    EXPECT_EQ(local.signature, ZipConfig::ShortFileHeader::kSignature);
    EXPECT_EQ(local.compressedSize, 0x12345678u);
    EXPECT_EQ(local.nameLength, 5u);
    EXPECT_EQ(local.StringValue(true), bytes);
    local.SetStringValue(false, bytes);
    // The same four bytes read big-endian give the reverse value.
    EXPECT_EQ(local.compressedSize, 0x78563412u);
    // Fewer than 30 bytes (a truncated archive): the rest reads as zero.
    local.SetStringValue(true, bytes.substr(0, 3));
    // "PK\x03" read little-endian, with the missing fourth byte taken as 0.
    EXPECT_EQ(local.signature, 0x00034B50u);
    EXPECT_EQ(local.nameLength, 0u);
}

// Every central record of the conformance archives, field by field, as
// MANIFEST.tsv gives what Python's zipfile and unzip read; and each record's
// local header carries the same name.
TEST(ZipConfigTest, CentralRecordsOfTheFixturesMatchTheirManifest)
{
    // A manifest row is one member; rows of one fixture are appended in order to give the whole
    // expected view of that archive.
    std::ifstream in(qmdtest::FixtureZip("MANIFEST.tsv"));
    std::string line;
    std::getline(in, line);
    std::map<std::string, std::string> expected;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');)
            f.push_back(field);
        // Rows with fewer than 12 fields, or with "0" in the second column, add nothing.
        if (f.size() < 12 || f[1] == "0")
            continue;
        // name_hex method flags version_needed host ext_attr csize usize crc
        expected[f[0]] += f[3] + " " + f[4] + " " + std::to_string(std::stoul(f[5], nullptr, 16)) + " " + f[6] + " "
                          + f[7] + " " + f[8] + " " + f[9] + " " + f[10] + " " + f[11] + "\n";
    }
    // Located by other means than the end record's size and offset: the
    // Zip64 end record, and a directory size one byte too large.
    expected.erase("libzip/zip64.zip");
    // Both fixtures appear in the manifest but are left out of this comparison.
    expected.erase("libzip/incons-cdsize-large.zip");
    // An empty or missing manifest would make the loop below pass without checking anything.
    ASSERT_GT(expected.size(), 40u);
    for (const auto& [fixture, rows] : expected) {
        // The flags column is hexadecimal and Describe prints decimal, hence the conversion above:
        // "808" becomes 2056.
        const auto archive = qmdtest::ReadTestArchive(qmdtest::FixtureZip(fixture));
        ASSERT_TRUE(archive) << fixture;
        EXPECT_EQ(OurView(*archive), rows) << fixture;
        // Broken on purpose: a local signature, a directory offset past the
        // end, and local names that differ from the central ones.
        if (fixture == "libzip/incons-local-magic-bad.zip" || fixture == "libzip/incons-cdoffset.zip"
            || fixture == "libarchive/test_read_format_zip_7075_utf8_paths.zip")
            continue;
        for (const auto& r : archive->records) {
            // Each central record must lead to a local header with the local signature and the
            // same name.
            const auto local = archive->LocalHeader(r);
            ASSERT_TRUE(local) << fixture;
            EXPECT_EQ(local->signature, ZipConfig::ShortFileHeader::kSignature) << fixture;
            EXPECT_EQ(archive->LocalName(r), r.name) << fixture;
        }
    }
}

// Archives Info-ZIP zip writes here, with and without its extra fields and
// with a symbolic link stored as a link, read as Python reads them.
TEST(ZipConfigTest, RecordsOfArchivesInfoZipWrites)
{
    // Builds a 5001-byte file and a symbolic link to it, then zips both three ways: plain, -X and
    // -y.
    if (!qmdtest::HaveTool("zip") || !qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "zip or python3 is missing";
    TempFolder temp;
    qmdtest::WriteFile(temp / "a.txt", std::string(5000, 'a') + "\n");
    ASSERT_EQ(::symlink("a.txt", (temp / "link").c_str()), 0);
    const struct {
        const char* name;
        const char* options;
    } runs[] = {{"plain.zip", ""}, {"bare.zip", "-X"}, {"links.zip", "-y"}};
    for (const auto& run : runs) {
        ASSERT_TRUE(qmdtest::RunCommand("cd " + temp.Path() + " && zip -q " + run.options + " " + run.name
                                        + " a.txt link"));
        const auto archive = qmdtest::ReadTestArchive(temp / run.name);
        ASSERT_TRUE(archive);
        ASSERT_EQ(archive->records.size(), 2u) << run.name;
        EXPECT_EQ(PythonsView(temp / run.name), OurView(*archive)) << run.name;
        // The link is the second record, the order given on zip's command line.
        const auto& link = archive->records[1];
        // The high 16 bits hold the Unix mode; under the 0xF000 type mask, 0xA000 is a symbolic
        // link and 0x8000 a regular file.
        const std::uint32_t mode = link.header.externalAttributes >> 16;
        if (std::string(run.name) == "links.zip") {
            EXPECT_EQ(mode & 0xF000, 0xA000u);
            // Stored as a link, the member's data is the link's target; without -y zip follows the
            // link and stores a regular file.
            EXPECT_EQ(archive->Data(link), "a.txt");
        } else {
            EXPECT_EQ(mode & 0xF000, 0x8000u);
        }
        // -X leaves out the extra fields; otherwise the Unix time and owner
        // records ("UT", "ux") follow each name.
        const bool bare = std::string(run.name) == "bare.zip";
        EXPECT_EQ(archive->records[0].extra.empty(), bare) << run.name;
        if (!bare) {
            EXPECT_EQ(archive->records[0].extra.substr(0, 2), "UT") << run.name;
        }
    }
}

TEST(ZipConfigTest, RecordsOfArchivesPythonWrites)
{
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
    TempFolder temp;
    // Three entries: one stored, one deflated whose name holds non-ASCII characters, and a
    // directory.
    ASSERT_TRUE(qmdtest::RunCommand(
        "python3 -c \"import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('stored.txt', 'x' * 1000, zipfile.ZIP_STORED)\n"
        "    z.writestr('deflated/\\u00e9t\\u00e9.txt', 'y' * 1000, zipfile.ZIP_DEFLATED)\n"
        "    z.writestr('dir/', '')\" "
        + (temp / "py.zip")));
    const auto archive = qmdtest::ReadTestArchive(temp / "py.zip");
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->records.size(), 3u);
    EXPECT_EQ(PythonsView(temp / "py.zip"), OurView(*archive));
    // zipfile marks the non-ASCII name as UTF-8 with flag 0x800.
    EXPECT_EQ(archive->records[1].header.flags & 0x0800, 0x0800); // a UTF-8 name
    for (const auto& r : archive->records) {
        const auto local = archive->LocalHeader(r);
        ASSERT_TRUE(local);
        // The local header must agree with the central record on CRC, compressed size and method.
        EXPECT_EQ(local->crc32, r.header.crc32);
        EXPECT_EQ(local->compressedSize, r.header.compressedSize);
        EXPECT_EQ(local->method, r.header.method);
    }
}

// An archive put together from the two records and the member data writer
// passes unzip's test and Python's.
TEST(ZipConfigTest, AnArchiveMadeWithTheRecordsPassesUnzipAndPython)
{
    if (!qmdtest::HaveTool("unzip") || !qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "unzip or python3 is missing";
    TempFolder temp;
    std::shared_ptr<BinaryStream> stream = BinaryStream::Create(FolderItem(temp / "made.zip"), false);
    ASSERT_TRUE(stream);
    std::string data;
    // Lines cycling through 97 names make over 80,000 bytes of repetitive text.
    for (int i = 0; data.size() < 80'000; ++i)
        data += "scenery/object_" + std::to_string(i % 97) + ".obj\n";
    const std::string name = "lib/objects.txt";

    ZipConfig::ShortFileHeader local;
    local.signature = ZipConfig::ShortFileHeader::kSignature;
    local.versionNeeded = 20;
    local.method = 8;
    // DOS time packs hours from bit 11 and minutes from bit 5; the date below packs years since
    // 1980 from bit 9, month from bit 5, then day.
    local.dosTime = (12 << 11) | (30 << 5);
    local.dosDate = ((2020 - 1980) << 9) | (6 << 5) | 15;
    local.nameLength = static_cast<std::uint16_t>(name.size());
    // Written first with CRC and sizes still zero, so the data starts at the right offset; it is
    // rewritten once they are known.
    stream->Write(local.StringValue(true));
    stream->Write(name);
    const std::uint64_t dataStart = stream->Position();
    // The writer drops the first 2 bytes deflate produces, the zlib header, leaving raw deflate
    // data and the Adler-32 value.
    ZipBinaryStreamWriter writer(stream, 2);
    ZLibDeflator deflater(writer.WriteProc(), -1);
    deflater.EnableCRCCalculation();
    deflater.Write(data);
    deflater.Finish();
    // Every byte the writer counted reached the stream.
    ASSERT_EQ(stream->Position(), dataStart + static_cast<std::uint64_t>(writer.BytesWritten()));
    // The Adler-32 value is no member data: the compressed size leaves it
    // out, and the directory starts right after it.
    local.crc32 = static_cast<std::uint32_t>(deflater.CRC());
    local.compressedSize = static_cast<std::uint32_t>(writer.BytesWritten() - 4);
    local.uncompressedSize = static_cast<std::uint32_t>(data.size());
    const std::uint64_t directory = stream->Position();
    // Rewrites the completed local header, then returns to where the directory starts.
    stream->SetPosition(0);
    stream->Write(local.StringValue(true));
    stream->SetPosition(directory);

    ZipConfig::LongFileHeader central;
    central.signature = ZipConfig::LongFileHeader::kSignature;
    // Host 3 in the high byte, version 20 in the low byte.
    central.versionMadeBy = (3 << 8) | 20;
    central.versionNeeded = local.versionNeeded;
    central.method = local.method;
    central.dosTime = local.dosTime;
    central.dosDate = local.dosDate;
    central.crc32 = local.crc32;
    central.compressedSize = local.compressedSize;
    central.uncompressedSize = local.uncompressedSize;
    central.nameLength = local.nameLength;
    // Octal 0100644, a regular file with mode rw-r--r--, in the upper 16 bits.
    central.externalAttributes = 0100644u << 16;
    stream->Write(central.StringValue(true));
    stream->Write(name);
    const std::uint64_t directoryEnd = stream->Position();
    // The end record: signature, two 16-bit disk numbers (both 0), one entry on this disk and one
    // in all, the directory's size and offset, and an empty comment.
    stream->Write("PK\x05\x06");
    stream->WriteUInt32(0);
    stream->WriteUInt16(1);
    stream->WriteUInt16(1);
    stream->WriteUInt32(static_cast<std::uint32_t>(directoryEnd - directory));
    stream->WriteUInt32(static_cast<std::uint32_t>(directory));
    stream->WriteUInt16(0);
    // CloseChecked reports whether closing succeeded, so a failed write fails the test here.
    ASSERT_TRUE(stream->CloseChecked());

    EXPECT_TRUE(qmdtest::RunCommand("unzip -tq " + (temp / "made.zip") + " >/dev/null"));
    const auto python = qmdtest::RunCommand("python3 -c \"import sys, zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                            "print(z.testzip(), len(z.read('lib/objects.txt')))\" "
                                            + (temp / "made.zip"));
    ASSERT_TRUE(python);
    // testzip prints None when every member's CRC checks out.
    EXPECT_EQ(*python, "None " + std::to_string(data.size()) + "\n");
}

TEST(ZipConfigTest, CRC32ContinuesAcrossPieces)
{
    // The same check value as ZLibStream's CRC-32, and 0 for no data.
    EXPECT_EQ(ZipConfig::CRC32(0, "123456789"), 0xCBF43926u);
    EXPECT_EQ(ZipConfig::CRC32(0, ""), 0u);
    EXPECT_EQ(ZipConfig::CRC32(ZipConfig::CRC32(0, "1234"), "56789"), 0xCBF43926u);
}

TEST(ZipConfigTest, CRC16OfTheBlocksFirstBytes)
{
    MemoryBlock block(std::string_view("123456789 and more"));
    // Only the first 9 bytes, "123456789", count; 0 bytes gives 0, and more than the block's 18
    // bytes throws.
    EXPECT_EQ(ZipConfig::CRC16(block, 9), 0x31C3);
    EXPECT_EQ(ZipConfig::CRC16(block, 0), 0);
    EXPECT_THROW(ZipConfig::CRC16(block, 100), OutOfBoundsException);
}

namespace {

// Local classes that exist only for the names they give ShortDescription.
class Exception : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    std::string ClassName() const override { return "Exception"; }
};

class TreeWalkException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    std::string ClassName() const override { return "TreeWalkException"; }
};

} // namespace

// Each row pins one description: null is "<null>"; the library's kinds get spaced words with any
// message in parentheses; the local TreeWalkException becomes "TreeWalk"; a class named just
// "Exception" gives "?"; bad_alloc and other standard exceptions show their type and what().
TEST(ZipConfigTest, ShortDescriptions)
{
    const UnsupportedFormatException unsupported;
    const NilObjectException nil("d is nil");
    const OutOfBoundsException bounds;
    const EndException quit;
    const Exception bare;
    const TreeWalkException custom("stopped");
    const ZLibStreamException zlib(nullptr, -1);
    const std::bad_alloc memory;
    const std::runtime_error plain("boom");
    const struct {
        const std::exception* error;
        const char* text;
    } cases[] = {
        {nullptr, "<null>"},
        {&unsupported, "Unsupported Format"},
        {&nil, "Nil Object (d is nil)"},
        {&bounds, "Out Of Bounds"},
        {&quit, "End (quit)"},
        {&bare, "?"},
        {&custom, "TreeWalk (stopped)"},
        {&zlib, "ZLibStream (zlib missing, Code -1)"},
        {&memory, "Out Of Memory (std::bad_alloc)"},
        {&plain, "std::runtime_error (boom)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipConfig::ShortDescription(c.error), c.text);
}
