// Tests of member reading: header checks, stored and deflated data, CRC, overflow, forks from MacBinary and AppleDouble, abort.
#include "ZipReadTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"

#include <gtest/gtest.h>

using namespace qmdtest;

namespace {

// Builds deterministic text of exactly size bytes by appending numbered lines until the string is
// long enough, then truncating; Text(0) returns an empty string because the loop never runs.
std::string Text(std::size_t size)
{
    std::string s;
    for (std::size_t i = 0; s.size() < size; ++i)
        s += "line " + std::to_string(i) + " of some text\n";
    s.resize(size);
    return s;
}

// Outcome of one extraction: the success flag, the entry's error message and every byte the
// destination stream received, including bytes written before a failure.
struct ReadResult {
    bool ok;
    std::string message;
    std::string data;
};

// Opens the archive from memory and extracts entry 1 (entries are numbered from 1) without Mac
// metadata and with no resource-fork stream; an open failure is reported with the prefix "open: "
// so it cannot be mistaken for an extraction error.
ReadResult ReadFirst(const std::string& archiveBytes)
{
    std::unique_ptr<ZipArchive> archive = OpenBytes(archiveBytes);
    if (!archive->IsOpen())
        return {false, "open: " + archive->ErrorMessage(), {}};
    RecordingStream out;
    std::optional<MemoryBlock> header;
    const bool ok = archive->Entry(1)->Extract(false, &out, nullptr, header);
    return {ok, archive->Entry(1)->ErrorMessage(), out.data};
}

TEST(ZipEntryReadTest, StoredMembersAreCheckedLikeDeflatedOnes)
{
    const std::string data = Text(40000);
    // Each check runs for method 0 (stored) and method 8 (deflated).
    for (const std::uint16_t method : {0, 8}) {
        Built b = BuildZip({{.name = "a", .data = data, .method = method}});
        EXPECT_TRUE(ReadFirst(b.bytes).ok);
        // One byte of the member's data changed.
        b.bytes[b.local[0] + 30 + 1 + 100] ^= 0x20;
        const ReadResult damaged = ReadFirst(b.bytes);
        EXPECT_FALSE(damaged.ok) << method;
        // The message is checked only for stored data, because a flipped bit in deflated data may
        // fail in the decoder before any checksum is compared.
        if (method == 0) {
            EXPECT_EQ(damaged.message, "Checksum error");
        }
    }
    // A CRC that does not fit the stored data, in both headers.
    const ReadResult wrongCRC = ReadFirst(BuildZip({{.name = "a", .data = "abc", .crc = 1}}).bytes);
    EXPECT_FALSE(wrongCRC.ok);
    EXPECT_EQ(wrongCRC.message, "Checksum error");
}

TEST(ZipEntryReadTest, StoredDataGoesOutInChunks)
{
    const std::string data = Text(40000);
    std::unique_ptr<ZipArchive> archive = OpenBytes(BuildZip({{.name = "a", .data = data}}).bytes);
    RecordingStream out;
    std::optional<MemoryBlock> header;
    ASSERT_TRUE(archive->Entry(1)->Extract(false, &out, nullptr, header));
    EXPECT_EQ(out.data, data);
    // With a 16384-byte chunk size, 40000 = 16384 + 16384 + 7232. The destination is preallocated
    // to the full uncompressed size and opened exactly once.
    EXPECT_EQ(out.writes, (std::vector<std::size_t>{16384, 16384, 7232}));
    EXPECT_EQ(out.preallocated, 40000u);
    EXPECT_EQ(out.opens, 1);
    EXPECT_GE(out.closes, 1);
}

TEST(ZipEntryReadTest, DeflateDataThatDoesNotEndWhereTheDirectorySays)
{
    // The 200 bytes are deflated, but the recorded size is 100 and the CRC covers only the first
    // 100 bytes, so the decoder produces more output than recorded.
    const std::string data = Text(200);
    // The deflate data holds 100 bytes more than the recorded size.
    const ReadResult overflow =
        ReadFirst(BuildZip({{.name = "a", .data = data, .method = 8, .crc = ZipConfig::CRC32(0, data.substr(0, 100)),
                             .size = 100}})
                      .bytes);
    EXPECT_FALSE(overflow.ok);
    EXPECT_EQ(overflow.message, "Compressed stream overflow");

    // One byte less than recorded.
    std::unique_ptr<ZipArchive> archive =
        OpenBytes(BuildZip({{.name = "a", .data = data, .method = 8, .size = 201}}).bytes);
    EXPECT_FALSE(archive->Entry(1)->Verify());
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Incomplete");
    // Once short, the entry stays marked: a later CRC failure is "Incomplete" too.
    EXPECT_FALSE(archive->Entry(1)->Verify());
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Incomplete");
}

TEST(ZipEntryReadTest, TruncatedStoredMemberDeliversWhatIsThere)
{
    const std::string data = Text(1000);
    Built b = BuildZip({{.name = "a", .data = data}});
    // The archive is cut 600 bytes into the member's data, dropping everything after that point;
    // the entry must still be listed and deliver exactly those 600 bytes before failing.
    const std::string cut = b.bytes.substr(0, b.local[0] + 30 + 1 + 600);
    std::unique_ptr<ZipArchive> archive = OpenBytes(cut, true, true);
    ASSERT_EQ(archive->EntryCount(), 1);
    RecordingStream out;
    std::optional<MemoryBlock> header;
    EXPECT_FALSE(archive->Entry(1)->Extract(false, &out, nullptr, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Incomplete");
    EXPECT_EQ(out.data, data.substr(0, 600));
}

// One header case that must be refused: label for the test name, archive bytes, and the exact
// expected error message.
struct Refusal {
    const char* label;
    std::string bytes;
    const char* message;
};

// Lets GoogleTest print a failing row by its label instead of dumping the archive bytes.
void PrintTo(const Refusal& row, std::ostream* os)
{
    *os << row.label;
}


// Each archive here opens successfully, but extracting its first entry must fail before the
// destination is opened.
std::vector<Refusal> Refusals()
{
    const Member plain{.name = "a", .data = "some data"};
    // Builds an archive holding m and overwrites one field of its first member, at field bytes
    // from the start of the local or central header, as a 2- or 4-byte value.
    auto patched = [&](std::size_t field, std::uint32_t value, int width, bool local, Member m) {
        Built b = BuildZip({m});
        const std::size_t at = (local ? b.local[0] : b.central[0]) + field;
        if (width == 2)
            Put16(b.bytes, at, static_cast<std::uint16_t>(value));
        else
            Put32(b.bytes, at, value);
        return b.bytes;
    };
    Member encrypted = plain;
    // Bit 0 of the general-purpose flags marks an encrypted member in the ZIP format.
    encrypted.flags = 1;
    Member bzip2 = plain;
    bzip2.method = 12;
    Built badLocal = BuildZip({plain});
    // Offset 42 of a central directory record holds the local header's offset, so pointing it at
    // byte 1 leaves no local header signature to find.
    Put32(badLocal.bytes, badLocal.central[0] + 42, 1);
    // CentralFlagsWithBit3OnlyLocally sets the data-descriptor bit (8) in the local header alone
    // and is refused; the opposite case, with the bit only in the central record, is accepted in
    // AcceptedHeaderDifferences.
    return {
        {"LocalMethod", patched(Local::Method, 8, 2, true, plain), "File Headers mismatch"},
        {"LocalCRC", patched(Local::CRC, 1, 4, true, plain), "File Headers mismatch"},
        {"LocalCompressedSize", patched(Local::CompressedSize, 8, 4, true, plain), "File Headers mismatch"},
        {"LocalSize", patched(Local::Size, 8, 4, true, plain), "File Headers mismatch"},
        {"LocalFlags", patched(Local::Flags, 2, 2, true, plain), "File Headers mismatch"},
        {"CentralFlagsWithBit3OnlyLocally", patched(Local::Flags, 8, 2, true, plain), "File Headers mismatch"},
        {"Encrypted", BuildZip({encrypted}).bytes, "Unsupported format (encrypted)"},
        {"Bzip2", BuildZip({bzip2}).bytes, "Unsupported compression method (12)"},
        {"NoLocalHeader", badLocal.bytes,
         "Invalid Local File Header signature (archive appears to be severely corrupted)"},
    };
}

// Runs NothingIsOpened once for every row that Refusals returns.
class RefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, NothingIsOpened)
{
    std::unique_ptr<ZipArchive> archive = OpenBytes(GetParam().bytes);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    RecordingStream out;
    std::optional<MemoryBlock> header;
    EXPECT_FALSE(archive->Entry(1)->Extract(false, &out, nullptr, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), GetParam().message);
    // No open call on the stream shows that the refusal came before any output was started.
    EXPECT_EQ(out.opens, 0);
}

// Row labels become test-name suffixes, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Headers, RefusalTest, testing::ValuesIn(Refusals()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ZipEntryReadTest, AcceptedHeaderDifferences)
{
    // Sizes after the data: zeros in the local header.
    EXPECT_TRUE(ReadFirst(BuildZip({{.name = "a", .data = "abc", .method = 8, .descriptor = true}}).bytes).ok);
    // A fake duplicate: the data-descriptor bit in the central record alone.
    Built fake = BuildZip({{.name = "a", .data = "abc"}});
    // Only the central copy of the flags gains bit 3 (8); unlike the local-only case in Refusals,
    // this difference is tolerated.
    Put16(fake.bytes, fake.central[0] + Central::Flags, 8);
    EXPECT_TRUE(ReadFirst(fake.bytes).ok);
}

TEST(ZipEntryReadTest, ClosedArchive)
{
    std::unique_ptr<ZipArchive> archive = OpenBytes(BuildZip({{.name = "a", .data = "abc"}}).bytes);
    // The entry's shared pointer outlives the archive's Close, so extraction has to detect the
    // closed archive itself.
    const std::shared_ptr<ZipEntry> entry = archive->Entry(1);
    archive->Close();
    RecordingStream out;
    // The header is preset to a 3-byte block so that the test can check that a failed Extract
    // resets it to empty.
    std::optional<MemoryBlock> header = MemoryBlock(3);
    EXPECT_FALSE(entry->Extract(true, &out, nullptr, header));
    EXPECT_EQ(entry->ErrorMessage(), "Archive is closed");
    EXPECT_FALSE(header.has_value());
    // The one-argument form of Extract must fail in the same way.
    EXPECT_FALSE(entry->Extract(false));
}

TEST(ZipEntryReadTest, WriteFailures)
{
    const Built b = BuildZip({{.name = "a", .data = "abc"}});
    std::unique_ptr<ZipArchive> archive = OpenBytes(b.bytes);
    std::optional<MemoryBlock> header;
    RecordingStream refusesOpen;
    refusesOpen.failOpen = true;
    EXPECT_FALSE(archive->Entry(1)->Extract(false, &refusesOpen, nullptr, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Opening destination file failed");
    // When opening fails, nothing was opened, so close must not be called.
    EXPECT_EQ(refusesOpen.closes, 0);
    // A write failure and a close failure (the close failure after successful writes) both produce
    // the same disk-full message.
    for (const bool failWrite : {true, false}) {
        RecordingStream out;
        out.failWrite = failWrite;
        out.failClose = !failWrite;
        EXPECT_FALSE(archive->Entry(1)->Extract(false, &out, nullptr, header));
        EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "File write error (disk full?)");
    }
    // A null data stream ends in the generic exception message rather than a crash.
    EXPECT_FALSE(archive->Entry(1)->Extract(false, nullptr, nullptr, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Internal error (exception)");
}

TEST(ZipEntryReadTest, MacBinaryDataSplitsIntoForks)
{
    const std::string dataFork = Text(40000);
    const std::string rsrcFork = Text(70);
    // The fork lengths 40000 and 70 given in the MacBinary header match the two forks that follow
    // it.
    const std::string macBinary = MacBinaryData(MacBinaryHeader(4, 40000, 70, "mBIN"), dataFork, rsrcFork);
    for (const std::uint16_t method : {0, 8}) {
        std::unique_ptr<ZipArchive> archive =
            OpenBytes(BuildZip({{.name = "m.bin", .data = macBinary, .method = method}}).bytes);
        RecordingStream data, rsrc;
        std::optional<MemoryBlock> header;
        ASSERT_TRUE(archive->Entry(1)->Extract(true, &data, &rsrc, header)) << archive->Entry(1)->ErrorMessage();
        EXPECT_EQ(data.data, dataFork);
        EXPECT_EQ(rsrc.data, rsrcFork);
        ASSERT_TRUE(header.has_value());
        // Type and creator sit at offset 65 of a MacBinary header, 4 bytes each.
        EXPECT_EQ(header->StringValue(65, 8), "TEXTttxt");
        // After the header, reads start at multiples of the chunk size in
        // the member's data.
        EXPECT_EQ(data.writes, (std::vector<std::size_t>{16256, 16384, 7360}));
        // Without Mac metadata the member is delivered whole.
        RecordingStream whole;
        // Extracting the same entry without metadata yields the raw MacBinary bytes and clears the
        // header filled by the previous call.
        ASSERT_TRUE(archive->Entry(1)->Extract(false, &whole, nullptr, header));
        EXPECT_EQ(whole.data, macBinary);
        EXPECT_FALSE(header.has_value());
        std::optional<MemoryBlock> alone;
        EXPECT_TRUE(archive->Entry(1)->GetMacBinaryHeader(alone));
        EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "");
    }
    // Fork lengths beyond the member's data: nothing is read past it.
    const std::string tooLong = MacBinaryData(MacBinaryHeader(4, 40000, 5000), dataFork, rsrcFork);
    std::unique_ptr<ZipArchive> archive =
        OpenBytes(BuildZip({{.name = "m", .data = tooLong}, {.name = "next", .data = "next member"}}).bytes);
    RecordingStream data, rsrc;
    std::optional<MemoryBlock> header;
    EXPECT_FALSE(archive->Entry(1)->Extract(true, &data, &rsrc, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Data appears to be corrupted");
    EXPECT_EQ(data.data, "");
    EXPECT_EQ(rsrc.opens, 0);
}

TEST(ZipEntryReadTest, ShortMembersAreNeverMacBinary)
{
    // 100 bytes is shorter than a 128-byte MacBinary header, so this is not an error: the header
    // query just returns false and extraction with metadata yields the whole member.
    std::unique_ptr<ZipArchive> archive = OpenBytes(BuildZip({{.name = "a", .data = Text(100)}}).bytes);
    std::optional<MemoryBlock> header;
    EXPECT_FALSE(archive->Entry(1)->GetMacBinaryHeader(header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "");
    EXPECT_EQ(MemberData(*archive->Entry(1), true), Text(100));
}

// A data member and its AppleDouble partner, whose resource fork is rsrc
// at rsrcOffset, followed by padding up to size bytes.
Built WithPartner(const std::string& rsrc, std::uint32_t rsrcOffset, std::size_t size, std::uint16_t method = 8,
                  std::vector<std::array<std::uint32_t, 3>> more = {})
{
    // Each triple is (entry id, offset, length). In AppleDouble, id 9 is Finder info, whose first
    // 8 bytes are type and creator (written at 50 below), and id 2 is the resource fork.
    std::vector<std::array<std::uint32_t, 3>> entries = {{9, 50, 32},
                                                         {2, rsrcOffset, static_cast<std::uint32_t>(rsrc.size())}};
    entries.insert(entries.end(), more.begin(), more.end());
    std::string partner = AppleDoubleBytes(entries, size);
    partner.replace(50, 8, "TYPECREA");
    partner.replace(rsrcOffset, rsrc.size(), rsrc);
    return BuildZip({{.name = "dir/f.txt", .data = "the data fork", .method = method},
                     {.name = "__MACOSX/dir/._f.txt", .data = partner, .method = method}});
}

TEST(ZipEntryReadTest, AppleDoublePartnerGivesHeaderAndFork)
{
    const struct {
        const char* label;
        std::string rsrc;
        std::uint32_t offset;
        std::size_t size;
        std::vector<std::array<std::uint32_t, 3>> more;
    } rows[] = {
        {"ForkAcrossTheHeaderRead", Text(286), 82, 368, {}},
        {"ForkFarBehind", Text(286), 3828, 4114, {}},
        {"ForkWithinTheHeaderRead", Text(118), 82, 200, {}},
        {"ForkFollowedByMore", Text(50), 82, 300, {{3, 132, 100}}},
    };
    for (const auto& row : rows) {
        for (const std::uint16_t method : {0, 8}) {
            std::unique_ptr<ZipArchive> archive = OpenBytes(WithPartner(row.rsrc, row.offset, row.size, method, row.more).bytes);
            // The partner member is not counted as an entry of its own, only through the data
            // member it describes.
            ASSERT_EQ(archive->EntryCount(), 1);
            RecordingStream data, rsrc;
            std::optional<MemoryBlock> header;
            ASSERT_TRUE(archive->Entry(1)->Extract(true, &data, &rsrc, header))
                << row.label << ": " << archive->Entry(1)->ErrorMessage();
            EXPECT_EQ(data.data, "the data fork") << row.label;
            EXPECT_EQ(rsrc.data, row.rsrc) << row.label;
            ASSERT_TRUE(header.has_value());
            EXPECT_EQ(header->StringValue(65, 8), "TYPECREA");
            // Offset 83 of the MacBinary header holds the data fork length, 13 for "the data
            // fork".
            EXPECT_EQ(header->UInt32Value(83), 13u) << row.label;
        }
    }
}

TEST(ZipEntryReadTest, DamagedPartner)
{
    // A partner named "._f" next to "f" is picked up outside __MACOSX as well; 40 bytes of 'x' are
    // long enough but carry no valid AppleDouble header.
    const Built bad = BuildZip({{.name = "f", .data = "data"}, {.name = "._f", .data = std::string(40, 'x')}});
    std::unique_ptr<ZipArchive> archive = OpenBytes(bad.bytes);
    RecordingStream data;
    std::optional<MemoryBlock> header;
    EXPECT_FALSE(archive->Entry(1)->Extract(true, &data, nullptr, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Mac meta data is damaged: Invalid AppleDouble header");
    // Damaged metadata fails extraction with metadata, yet the member's own data still verifies.
    EXPECT_TRUE(archive->Entry(1)->Verify());

    // 20 bytes is below the 26-byte minimum of an AppleDouble header, which produces a different
    // message.
    const Built shortPartner = BuildZip({{.name = "f", .data = "data"}, {.name = "._f", .data = std::string(20, 'x')}});
    archive = OpenBytes(shortPartner.bytes);
    EXPECT_FALSE(archive->Entry(1)->Extract(true, &data, nullptr, header));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(),
              "Mac meta data is damaged: The AppleDouble header is too short (<26 bytes)");
}

TEST(ZipEntryReadTest, PartnerOfAPartnerIsNotRead)
{
    // ._._f describes ._f, which is f's metadata: reading f must not go on
    // to it (a chain of such members could be thousands long).
    const Built b = BuildZip({{.name = "f", .data = "data"},
                              {.name = "._f", .data = AppleDoubleBytes({}, 26)},
                              {.name = "._._f", .data = std::string(40, 'x')}});
    std::unique_ptr<ZipArchive> archive = OpenBytes(b.bytes);
    // Both "._f" and "._._f" are hidden, leaving only "f"; the header query succeeds because the
    // garbage in "._._f" is never parsed.
    ASSERT_EQ(archive->EntryCount(), 1);
    std::optional<MemoryBlock> header;
    EXPECT_TRUE(archive->Entry(1)->GetMacBinaryHeader(header)) << archive->Entry(1)->ErrorMessage();
}

TEST(ZipEntryReadTest, LongChainOfPartnersIsReleased)
{
    auto data = std::make_shared<ZipArchiveData>();
    auto first = std::make_shared<ZipEntry>(data, std::nullopt, "f", nullptr, "");
    std::shared_ptr<ZipEntry> last = first;
    // 200000 entries are linked by z_setAppleDoubleEntry into one chain held only by first once
    // last is reset; releasing it must not exhaust the stack, so simply reaching SUCCEED is the
    // check.
    for (int i = 0; i < 200000; ++i) {
        auto next = std::make_shared<ZipEntry>(data, std::nullopt, "._f", nullptr, "");
        last->z_setAppleDoubleEntry(next);
        last = next;
    }
    last.reset();
    first.reset();
    SUCCEED();
}

TEST(ZipEntryReadTest, ProgressAndAbort)
{
    const Built stored = BuildZip({{.name = "a", .data = Text(40000)}});
    ZipArchive archive;
    auto monitor = std::make_shared<ProgressRecorder>();
    archive.SetProgressMonitor(monitor);
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(stored.bytes), false, nullptr, false, true));
    EXPECT_EQ(archive.ProgressMonitor(), monitor);
    EXPECT_TRUE(archive.Entry(1)->Verify());
    // The monitor receives (total, done) pairs: one call before the data and one after all 40000
    // bytes, not one per chunk.
    EXPECT_EQ(monitor->calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{40000, 0}, {40000, 40000}}));

    // Calls are counted from 1: aborting at call 1 stops before any write, while call 2 comes
    // after all 40000 bytes are written, yet the result is still "Aborted" and the stream is still
    // closed.
    for (const int abortAt : {1, 2}) {
        monitor = std::make_shared<ProgressRecorder>(
            [abortAt](std::size_t call, std::int64_t, bool& abort) {
                if (static_cast<int>(call) == abortAt)
                    abort = true;
            });
        archive.SetProgressMonitor(monitor);
        RecordingStream out;
        std::optional<MemoryBlock> header;
        EXPECT_FALSE(archive.Entry(1)->Extract(false, &out, nullptr, header));
        EXPECT_EQ(archive.Entry(1)->ErrorMessage(), "Aborted");
        EXPECT_EQ(out.data.size(), abortAt == 1 ? 0u : 40000u);
        EXPECT_GE(out.closes, 1);
    }

    // An exception thrown by the monitor is caught and reported as an internal error instead of
    // escaping Verify.
    archive.SetProgressMonitor(std::make_shared<ProgressRecorder>(
        [](std::size_t, std::int64_t, bool&) { throw RuntimeException("monitor failed"); }));
    EXPECT_FALSE(archive.Entry(1)->Verify());
    EXPECT_EQ(archive.Entry(1)->ErrorMessage(), "Internal error (exception)");
}

} // namespace
