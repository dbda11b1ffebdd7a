// Tests of the member writer: stored and deflated data, header fields, names, MacBinary envelopes, failures and limits.
#include "ZipWriteTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/streams/ZipConfig.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace qmdtest {
namespace {

// A source whose Open always reports failure, so AddItemByStreams stops at opening a stream;
// SourcesThatFail uses it for both the data and the resource source, and gets -38 with a message
// naming which one failed.
class FailingOpenSource : public StringReader {
public:
    FailingOpenSource() : StringReader(std::string()) {}
    bool Open() override { return false; }
};

// The result of WriteOne; the folder is held here so it lives as long as the path and bytes that
// point into it.
struct Written {
    std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
    std::string path;
    std::string bytes;
};

// One member written into a new archive file, then the file's bytes.
Written WriteOne(const std::function<void(ZipArchive&)>& add)
{
    // The archive sits in an inner scope so it is closed and destroyed before the file is read; a
    // failed Close is reported with the archive's own message but still returns whatever bytes the
    // file holds.
    Written w;
    w.path = *w.folder / "a.zip";
    {
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(w.path, true);
        add(*archive);
        EXPECT_TRUE(archive->Close()) << archive->ErrorMessage();
    }
    w.bytes = ReadFile(w.path);
    return w;
}

// One parameter set: name becomes the test name's suffix, compress is what AddBytes asks for, and
// method is the method the headers must show (0 stored, 8 deflated), which is 0 for empty data
// even when compression is asked.
struct DataCase {
    const char* name;
    std::string data;
    bool compress;
    std::uint16_t method;
};

class MemberDataTest : public testing::TestWithParam<DataCase> {};

// The member reads back with its bytes, sizes and CRC-32 in both headers; an
// empty member is stored whatever was asked; deflated data is raw deflate.
TEST_P(MemberDataTest, ReadsBackFromBothHeaders)
{
    const DataCase& c = GetParam();
    Written w = WriteOne([&](ZipArchive& a) { EXPECT_EQ(AddBytes(a, "m", c.data, c.compress), 1); });
    const std::string& b = w.bytes;
    const std::uint32_t crc = ZipConfig::CRC32(0, c.data);
    // Offsets into the first local header: 6 flags, 8 method, 14 CRC-32, 18 compressed size, 22
    // size; the data starts at 31, the 30 fixed bytes plus the one-byte name "m".
    EXPECT_EQ(U16At(b, 8), c.method);
    EXPECT_EQ(U16At(b, 6), 0); // no data descriptor in a file
    EXPECT_EQ(U32At(b, 14), crc);
    const std::uint32_t csize = U32At(b, 18);
    EXPECT_EQ(U32At(b, 22), c.data.size());
    if (c.method == 0)
        EXPECT_EQ(csize, c.data.size());
    else
        EXPECT_EQ(b.substr(31, csize), RawDeflate(c.data));
    // Reopened read-only so the values come from the central record, not the local header checked
    // above.
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(w.path, false);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    const std::shared_ptr<ZipEntry> entry = archive->Entry(1);
    EXPECT_EQ(entry->CompressionMethod(), c.method);
    EXPECT_EQ(entry->CompressedSize(), csize);
    EXPECT_EQ(entry->Size(), c.data.size());
    EXPECT_EQ(MemberData(*entry), c.data);
    // The file ends with the directory: nothing of zlib's trailer is left.
    EXPECT_EQ(b.size(), 31 + csize + 47 + 22);
    // PeersAgree answers "" only when unzip and Python's zipfile both read exactly this one
    // member.
    EXPECT_EQ(PeersAgree(w.path, {{"m", c.data}}), "");
}

// The name lambda gives each case its own test, such as
// Members/MemberDataTest.ReadsBackFromBothHeaders/TextDeflated.
INSTANTIATE_TEST_SUITE_P(
    Members, MemberDataTest,
    testing::Values(DataCase{"EmptyStored", "", false, 0}, DataCase{"EmptyDeflateAsked", "", true, 0},
                    DataCase{"OneByteStored", "x", false, 0}, DataCase{"OneByteDeflated", "x", true, 8},
                    DataCase{"TextStored", SampleText(100'000), false, 0}, DataCase{"TextDeflated", SampleText(100'000), true, 8},
                    DataCase{"NoiseDeflated", Noise(70'000), true, 8}),
    [](const testing::TestParamInfo<DataCase>& info) { return info.param.name; });

TEST(ZipMemberWriterTest, HeaderFields)
{
    // The dates below are built from local fields, so a fixed zone keeps their DOS fields and Unix
    // seconds the same on any machine.
    TimeZone zone("UTC0");
    Written w = WriteOne([](ZipArchive& a) {
        a.SetDefaultOSMadeBy(7);
        EXPECT_EQ(AddBytes(a, "/dir/", "", true, Date::FromLocalFields({2021, 6, 15, 23, 59, 58})), 1);
        EXPECT_EQ(AddBytes(a, "old", "", true, Date::FromLocalFields({1979, 12, 31, 10, 0, 0})), 2);
        EXPECT_EQ(AddBytes(a, "none", "", true), 3);
    });
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(w.path, false);
    ASSERT_TRUE(archive->IsOpen());
    const std::shared_ptr<ZipEntry> dir = archive->Entry(1);
    EXPECT_EQ(dir->RawPath(), "dir/"); // one leading "/" goes
    EXPECT_TRUE(dir->IsDirectory());
    // 0x10 is the MS-DOS directory attribute, set for a name ending in "/".
    EXPECT_EQ(dir->ExternalFileAttributes(), 0x10u);
    EXPECT_EQ(dir->OSMadeBy(), 7);
    // Version bytes hold the version times ten, so 20 means 2.0.
    EXPECT_EQ(dir->z_Header().UInt8Value(4), 20);  // made by 2.0
    EXPECT_EQ(dir->z_Header().UInt16Value(6), 20); // needs 2.0
    // DOS time is hour * 2048 + minute * 32 + seconds / 2: 23:59:58 gives 47,104 + 1,888 + 29 =
    // 49,021.
    EXPECT_EQ(dir->z_Header().UInt16Value(12), 23 * 2048 + 59 * 32 + 29);
    // DOS date is (year - 1980) * 512 + month * 32 + day: 2021-06-15 gives 20,992 + 192 + 15 =
    // 21,199.
    EXPECT_EQ(dir->z_Header().UInt16Value(14), 41 * 512 + 6 * 32 + 15);
    EXPECT_EQ(dir->Time()->UnixSeconds(), Date::FromLocalFields({2021, 6, 15, 23, 59, 58}).UnixSeconds());
    // Before 1980 the year is 1980's.
    EXPECT_EQ(archive->Entry(2)->z_Header().UInt16Value(14) >> 9, 0);
    // A member added without a date reads back with no time at all.
    EXPECT_FALSE(archive->Entry(3)->Time());
    EXPECT_EQ(archive->Entry(3)->ExternalFileAttributes(), 0u);
}

TEST(ZipMemberWriterTest, StoredNames)
{
    Written w = WriteOne([](ZipArchive& a) {
        // An empty name is refused with -50 and adds no entry, so the first member listed below is
        // still number 1.
        EXPECT_EQ(AddBytes(a, "", "x", false), -50);
        EXPECT_EQ(a.ErrorMessage(), "Name must not be empty");
        EXPECT_EQ(a.EntryCount(), 0);
        // Only one leading slash is dropped: "//two" keeps "/two", and "/" stays as it is.
        EXPECT_EQ(AddBytes(a, "//two", "", false), 1);
        EXPECT_EQ(AddBytes(a, "/", "", false), 2);
        EXPECT_EQ(AddBytes(a, "caf\xC3\xA9/na\xC3\xAFve.txt", "x", false), 3);
        EXPECT_EQ(AddBytes(a, "plain.txt", "x", false), 4);
    });
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(w.path, false);
    EXPECT_EQ(archive->AllEntriesAsRawPaths(),
              (std::vector<std::string>{"/two", "/", "caf\xC3\xA9/na\xC3\xAFve.txt", "plain.txt"}));
    // A UTF-8 name beyond ASCII carries the language-encoding flag, in the
    // record and in the local header; an ASCII name does not.
    const std::shared_ptr<ZipEntry> utf8 = archive->Entry(3);
    // 0x0800 is bit 11 of the general-purpose flags, the language-encoding (UTF-8) flag.
    EXPECT_EQ(utf8->z_Header().UInt16Value(8), 0x0800);
    // Offset 42 of the record holds the local header's offset; 6 more bytes reach that header's
    // flags.
    EXPECT_EQ(U16At(w.bytes, utf8->z_Header().UInt32Value(42) + 6), 0x0800);
    EXPECT_EQ(archive->Entry(4)->z_Header().UInt16Value(8), 0);
    EXPECT_EQ(archive->Entry(4)->ExternalFileAttributes(), 0u);
    // Python takes the flag; without it the name would read as code page 437.
    const std::optional<std::string> listing =
        RunCommand(Python() + " -c \"import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist()[2])\" '"
                   + w.path + "'");
    ASSERT_TRUE(listing);
    EXPECT_EQ(*listing, "caf\xC3\xA9/na\xC3\xAFve.txt\n");
}

TEST(ZipMemberWriterTest, NoUTF8FlagInAnotherEncoding)
{
    TempFolder folder;
    ZipArchive archive;
    const FolderItem file(folder / "dos.zip");
    // The archive encodes names in DOS code page 437, where é is 0x82, so the name needs no UTF-8
    // flag.
    ASSERT_TRUE(archive.Open(&file, true, ZipArchive::EncodedAsDOSLatinUS(), false, true));
    ASSERT_EQ(AddBytes(archive, "caf\xC3\xA9", "x", false), 1);
    EXPECT_EQ(archive.Entry(1)->z_origEncodedName(), "caf\x82");
    EXPECT_EQ(archive.Entry(1)->z_Header().UInt16Value(8), 0);
}

// A MacBinary envelope: the header, each fork padded to 128 bytes.
TEST(ZipMemberWriterTest, MacBinaryEnvelope)
{
    ZipArchive headers;
    // A header for a 5-byte data fork and no resource fork; it is 128 bytes long, as the 256-byte
    // member below shows.
    const MemoryBlock header5 = headers.MakeMacBinaryHeader(5, 0, "file", "TEXT", "ttxt", std::nullopt, std::nullopt);
    const MemoryBlock header5and3 =
        headers.MakeMacBinaryHeader(5, 3, "file", "TEXT", "ttxt", std::nullopt, std::nullopt);
    Written w = WriteOne([&](ZipArchive& a) {
        StringReader data("12345");
        // The arguments are data source and length, resource source and length, envelope header,
        // name, extra field, date and compression.
        EXPECT_EQ(a.AddItemByStreams(&data, 5, nullptr, 0, &header5, "a", nullptr, std::nullopt, false), 1);
        StringReader data2("12345");
        StringReader rsrc("rsr");
        EXPECT_EQ(a.AddItemByStreams(&data2, 5, &rsrc, 3, &header5and3, "b", nullptr, std::nullopt, true), 2);
        // The header's lengths must be the ones given.
        StringReader data3("1234");
        // The header announces 5 data bytes but 4 are given, so the member fails with -2 and is
        // not listed.
        EXPECT_EQ(a.AddItemByStreams(&data3, 4, nullptr, 0, &header5, "c", nullptr, std::nullopt, false), -2);
        EXPECT_EQ(a.ErrorMessage(), "An unexpected error occured while storing an item: Runtime");
    });
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(w.path, false);
    ASSERT_EQ(archive->EntryCount(), 2);
    EXPECT_EQ(archive->Entry(1)->Size(), 256u);
    // 128 bytes of header, then the 5 data bytes padded with 123 zeros to the next 128.
    EXPECT_EQ(MemberData(*archive->Entry(1)), header5.ToString() + "12345" + std::string(123, '\0'));
    // The 3-byte resource fork follows the padded data fork, padded with 125 zeros.
    EXPECT_EQ(MemberData(*archive->Entry(2)),
              header5and3.ToString() + "12345" + std::string(123, '\0') + "rsr" + std::string(125, '\0'));
    // Our reader takes the envelope apart again.
    std::optional<MemoryBlock> mb;
    RecordingStream dataOut;
    RecordingStream rsrcOut;
    // Extracting with the envelope split writes each fork to its own stream without padding.
    ASSERT_TRUE(archive->Entry(2)->Extract(true, &dataOut, &rsrcOut, mb));
    EXPECT_EQ(dataOut.data, "12345");
    EXPECT_EQ(rsrcOut.data, "rsr");
}

TEST(ZipMemberWriterTest, SourcesThatFail)
{
    ZipArchive headers;
    // Announces a 10-byte data fork and a 4-byte resource fork, lengths the sources below fall
    // short of.
    const MemoryBlock header = headers.MakeMacBinaryHeader(10, 4, "f", "", "", std::nullopt, std::nullopt);
    Written w = WriteOne([&](ZipArchive& a) {
        StringReader shortData("12345");
        // The stream holds 5 bytes where 10 are declared; the short read fails the member.
        EXPECT_EQ(a.AddItemByStreams(&shortData, 10, nullptr, 0, nullptr, "short", nullptr, std::nullopt, true), -2);
        EXPECT_EQ(a.ErrorMessage(), "Read error, the archived item may be corrupted");
        StringReader shortFork("12345");
        StringReader rsrc("ab");
        // Same short data fork, this time inside an envelope.
        EXPECT_EQ(a.AddItemByStreams(&shortFork, 10, &rsrc, 4, &header, "mb", nullptr, std::nullopt, false), -2);
        EXPECT_EQ(a.ErrorMessage(), "Read error, the archived item may be corrupted");
        FailingOpenSource closed;
        // The data source cannot be opened, so the member fails before anything is read.
        EXPECT_EQ(a.AddItemByStreams(&closed, 3, nullptr, 0, nullptr, "closed", nullptr, std::nullopt, false), -38);
        EXPECT_EQ(a.ErrorMessage(), "Opening the source data stream failed");
        StringReader data("0123456789");
        // The data opens and the resource source fails; the message names the resource stream.
        EXPECT_EQ(a.AddItemByStreams(&data, 10, &closed, 4, &header, "closed", nullptr, std::nullopt, false), -38);
        EXPECT_EQ(a.ErrorMessage(), "Opening the source rsrc stream failed");
        // A resource fork without an envelope header is thrown as an exception, not answered with
        // a code.
        EXPECT_THROW(a.AddItemByStreams(&data, 10, &rsrc, 4, nullptr, "x", nullptr, std::nullopt, false),
                     RuntimeException);
        // None of them is listed, and the next member goes over their bytes.
        EXPECT_EQ(AddBytes(a, "good", "data", false), 1);
    });
    // Only the good member remains, with index 1, since none of the failed members was counted.
    EXPECT_EQ(ReadBack(w.path), (Contents{{"good", "data"}}));
    // Local header (30 + the 4-byte name), 4 data bytes, record (46 + 4) and end record: 110
    // bytes, so nothing of the failed members is left in the file.
    EXPECT_EQ(w.bytes.size(), 30 + 4 + 4 + 46 + 4 + 22u);
}

TEST(ZipMemberWriterTest, ProgressAndAbort)
{
    TempFolder folder;
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", true);
    auto progress = std::make_shared<ProgressRecorder>();
    archive->SetProgressMonitor(progress);
    const std::string data = SampleText(40'000);
    ASSERT_EQ(AddBytes(*archive, "m", data, false), 1);
    // Each call gives (total, done): one at 0 before any data, then one per 16,384-byte block, and
    // a last one at 40,000 for the short final block.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
        {40'000, 0}, {40'000, 16'384}, {40'000, 32'768}, {40'000, 40'000}};
    EXPECT_EQ(progress->calls, expected);
    // Every call of one member reports the same entry.
    EXPECT_EQ(progress->entries.front(), progress->entries.back());

    // No progress call for a member without data.
    progress->calls.clear();
    ASSERT_EQ(AddBytes(*archive, "empty", "", true), 2);
    EXPECT_TRUE(progress->calls.empty());

    archive->SetProgressMonitor(
        std::make_shared<ProgressRecorder>([](std::size_t, std::int64_t, bool& abort) { abort = true; }));
    EXPECT_EQ(AddBytes(*archive, "aborted", data, true), 0);
    EXPECT_EQ(archive->ErrorMessage(), "Aborted");
    EXPECT_EQ(archive->EntryCount(), 2);
    ASSERT_TRUE(archive->Close());
    // The aborted member is absent; the two earlier ones read back.
    EXPECT_EQ(ReadBack(folder / "a.zip"), (Contents{{"empty", ""}, {"m", data}}));
}

TEST(ZipMemberWriterTest, ADeflatedMemberLeavesZlibsTrailerUntilTheDirectory)
{
    TempFolder folder;
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", true);
    ASSERT_EQ(AddBytes(*archive, "m", SampleText(5000), true), 1);
    const std::uint64_t csize = archive->Entry(1)->CompressedSize();
    // After adding, the file holds the member and 4 more bytes, zlib's trailer after the raw
    // deflate data, which the directory will write over.
    EXPECT_EQ(FolderItem(folder / "a.zip").Length(), 31 + csize + 4);
    ASSERT_TRUE(archive->Flush());
    // The flush writes the directory at the end of the data, replacing those 4 bytes.
    EXPECT_EQ(FolderItem(folder / "a.zip").Length(), 31 + csize + 47 + 22);
}

// Fields the format holds in 16 or 32 bits: beyond them a member is
// refused with a message before a byte is written, never stored with a cut
// field.
TEST(ZipMemberWriterTest, LimitsOfTheFormatAreRefusedBeforeWriting)
{
    TempFolder folder;
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", true);
    // 65,535 bytes is the longest name the 16-bit length field can hold, and it is accepted.
    ASSERT_EQ(AddBytes(*archive, std::string(65'535, 'n'), "", false), 1);
    // The length after the accepted member; none of the refused members below may change it.
    const std::uint64_t length = FolderItem(folder / "a.zip").Length();

    EXPECT_EQ(AddBytes(*archive, std::string(65'536, 'n'), "x", false), -2);
    EXPECT_EQ(archive->ErrorMessage(), "The member name is longer than 65,535 bytes");

    // An extra field one byte over the 16-bit limit.
    auto extra = archive->MakeZipExtraField(std::string(65'536, 'e'));
    EXPECT_EQ(AddBytes(*archive, "e", "x", false, std::nullopt, extra), -2);
    EXPECT_EQ(archive->ErrorMessage(), "The member's extra field is longer than 65,535 bytes");
    // The refused member leaves the extra field unlocked, so it stays usable.
    EXPECT_FALSE(extra->IsLocked());

    StringReader never("");
    // Both 0xFFFFFFFF and 2^32 are refused before the empty source is read.
    for (const std::int64_t size : {std::int64_t{0xFFFFFFFF}, std::int64_t{1} << 32}) {
        EXPECT_EQ(archive->AddItemByStreams(&never, size, nullptr, 0, nullptr, "huge", nullptr, std::nullopt, true),
                  -2);
        EXPECT_EQ(archive->ErrorMessage(), "The item is too large for a zip archive (4 GiB or more)");
    }
    EXPECT_EQ(FolderItem(folder / "a.zip").Length(), length);
    EXPECT_EQ(archive->EntryCount(), 1);
}

// The end record counts members in 16 bits, and 0xFFFF announces Zip64:
// 65,534 members at most.
TEST(ZipMemberWriterTest, AnArchiveHoldsAtMost65534Members)
{
    // 65,534 members, each named by its index, fill the end record's 16-bit count without reaching
    // 0xFFFF.
    std::vector<Member> members(65'534);
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i].name = std::to_string(i);
    auto stream = std::make_shared<BinaryStream>(BuildZip(members).bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(stream, true, nullptr, false, false));
    EXPECT_EQ(AddBytes(archive, "one more", "", false), -2);
    EXPECT_EQ(archive.ErrorMessage(), "The archive cannot hold more than 65,534 members");
    // A duplicate counts as a member too, and is refused with 0 and the same message.
    EXPECT_EQ(archive.AddFakeDuplicate(archive.Entry(1), "dup", std::nullopt, nullptr), 0);
    EXPECT_EQ(archive.ErrorMessage(), "The archive cannot hold more than 65,534 members");
    // Removing a member frees one place, and the new member takes index 65,534.
    ASSERT_TRUE(archive.RemoveEntry(1));
    EXPECT_EQ(AddBytes(archive, "one more", "", false), 65'534);
    EXPECT_TRUE(archive.Flush());
}

// An archive whose directory lies just below 4 GiB (a sparse file): a
// member that would end at or beyond it is refused, and one that fits goes.
TEST(ZipMemberWriterTest, AnArchiveDoesNotGrowTo4GiB)
{
    TempFolder folder;
    const std::string path = folder / "big.zip";
    // 0xFFFFFF00 leaves 256 bytes between the directory's start and 4 GiB.
    const std::uint32_t directory = 0xFFFFFF00;
    // One stored member whose data fills the file up to the directory.
    Built b = BuildZip({{.name = "gap", .data = "", .storedBytes = std::string()}});
    std::string local = b.bytes.substr(0, b.directory);
    // The gap is the directory offset less the local header and name, so the stored data ends
    // exactly at 0xFFFFFF00.
    const std::uint32_t gapSize = directory - static_cast<std::uint32_t>(local.size());
    Put32(local, Local::CompressedSize, gapSize);
    Put32(local, Local::Size, gapSize);
    Put32(local, Local::CRC, 0);
    std::string tail = b.bytes.substr(b.directory);
    Put32(tail, Central::CompressedSize, gapSize);
    Put32(tail, Central::Size, gapSize);
    Put32(tail, Central::CRC, 0);
    // Offset 16 of the end record holds the directory's offset.
    Put32(tail, b.end - b.directory + 16, directory);
    // The bytes in between are never written, so the file is sparse rather than nearly 4 GiB on
    // disk.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The local header goes at 0 and the directory with its end record at 0xFFFFFF00.
    ASSERT_EQ(::pwrite(fd, local.data(), local.size(), 0), static_cast<ssize_t>(local.size()));
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), directory), static_cast<ssize_t>(tail.size()));
    ::close(fd);

    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
    ASSERT_TRUE(archive->IsWritable()) << archive->ErrorMessage();
    // 31 header bytes plus 300 data bytes need 331 of the 256 bytes left, so the member is
    // refused.
    EXPECT_EQ(AddBytes(*archive, "m", std::string(300, 'x'), false), -2);
    EXPECT_EQ(archive->ErrorMessage(), "The archive cannot grow to 4 GiB or more");
    // 131 bytes fit, and the member gets index 2.
    EXPECT_EQ(AddBytes(*archive, "m", std::string(100, 'x'), false), 2);
    // Deflated data shows its size only once written: refused then, not listed.
    EXPECT_EQ(AddBytes(*archive, "n", Noise(300), true), -2);
    // The deflated member failed after its data was written, yet the entry count stays at 2.
    EXPECT_EQ(archive->ErrorMessage(), "The archive cannot grow to 4 GiB or more");
    EXPECT_EQ(archive->EntryCount(), 2);
    // The directory itself must start below 4 GiB too.
    EXPECT_TRUE(archive->Close()) << archive->ErrorMessage();
    std::unique_ptr<ZipArchive> reopened = OpenArchiveFile(path, false);
    ASSERT_TRUE(reopened->IsOpen()) << reopened->ErrorMessage();
    // The reopened archive finds the fitting member's data at its place just below 4 GiB.
    EXPECT_EQ(MemberData(*reopened->Entry(2)), std::string(100, 'x'));
}

} // namespace
} // namespace qmdtest
