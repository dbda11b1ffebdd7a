// Tests of ZipArchive: opening and its failures, the central directory reader, lifecycle, encodings and accessors.
#include "ZipReadTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/TextEncoding.h"
#include "zip/streams/ZipExtraField.h"

#include <gtest/gtest.h>

using namespace qmdtest;

namespace {

Built TwoMembers()
{
    return BuildZip({{.name = "a.txt", .data = "alpha"}, {.name = "b/", .data = ""}});
}

struct OpenFailure {
    const char* name;
    std::string bytes;
    const char* message;
    bool corrupted;
};

void PrintTo(const OpenFailure& row, std::ostream* os)
{
    *os << row.name;
}


constexpr const char* kZip64 = "This is a Zip64 archive, which is not supported by the ZipArchive class";

enum class Zip64Records { Locator, EndRecord, Both };

// The archive with Zip64 records between its directory and its end record,
// as writers place them: a Zip64 end record (56 bytes, with the directory's
// count, size and offset) and its locator, or one of them alone. The end
// record's own fields stay as they were.
Built WithZip64Records(Built b, Zip64Records which)
{
    const std::uint64_t count = b.central.size();
    const std::uint64_t size = b.end - b.directory;
    std::string records;
    if (which != Zip64Records::Locator)
        records += LE32(0x06064B50) + LE64(44) + LE16(45) + LE16(45) + LE32(0) + LE32(0) + LE64(count) + LE64(count)
                   + LE64(size) + LE64(b.directory);
    if (which != Zip64Records::EndRecord)
        records += LE32(0x07064B50) + LE32(0) + LE64(b.end) + LE32(1);
    b.bytes.insert(b.end, records);
    b.end += records.size();
    return b;
}

std::string WithEnd(std::size_t field, std::uint16_t value)
{
    Built b = TwoMembers();
    Put16(b.bytes, b.end + field, value);
    return b.bytes;
}

std::vector<OpenFailure> OpenFailures()
{
    Built badSignature = TwoMembers();
    badSignature.bytes[badSignature.central[1]] = '@';
    Built newer = TwoMembers();
    Put16(newer.bytes, newer.central[1] + Central::VersionNeeded, 0x0314);
    Built tooSmall = BuildZip({{.name = "a", .data = "x"}});
    Put32(tooSmall.bytes, tooSmall.end + End::DirectorySize, 45);
    std::string farEnd = TwoMembers().bytes;
    farEnd += std::string(65561 + 22, 'x');
    // Zip64 records in front of an end record that leaves the directory's
    // size or offset to them, or that gives an offset where no directory
    // record stands.
    Built locator = WithZip64Records(TwoMembers(), Zip64Records::Locator);
    Put32(locator.bytes, locator.end + End::DirectoryOffset, 0xFFFFFFFF);
    Built zip64End = WithZip64Records(TwoMembers(), Zip64Records::EndRecord);
    Put32(zip64End.bytes, zip64End.end + End::DirectorySize, 0xFFFFFFFF);
    Built bothSaturated = WithZip64Records(TwoMembers(), Zip64Records::Both);
    Put32(bothSaturated.bytes, bothSaturated.end + End::DirectorySize, 0xFFFFFFFF);
    Put32(bothSaturated.bytes, bothSaturated.end + End::DirectoryOffset, 0xFFFFFFFF);
    Built noDirectory = WithZip64Records(TwoMembers(), Zip64Records::Both);
    Put32(noDirectory.bytes, noDirectory.end + End::DirectoryOffset, 0);
    return {
        {"NotZip", "bogus data\n", "File does not appear to be a Zip file ('PK' header missing)", false},
        {"Empty", "", "File does not appear to be a Zip file ('PK' header missing)", false},
        {"ShortLocalHeader", std::string("PK\x03\x04", 4) + std::string(10, '\0'),
         "Central Directory not found; probably a damaged Zip file", true},
        {"EndRecordTooFarBack", farEnd, "Central Directory not found; probably a damaged Zip file", true},
        {"OtherDisk", WithEnd(End::Disk, 1),
         "This is part of a multi-segment archive, which is not supported by the ZipArchive class", false},
        {"CountsDiffer", WithEnd(End::CountTotal, 3),
         "This is part of a multi-segment archive, which is not supported by the ZipArchive class", false},
        {"DirectoryTooSmall", tooSmall.bytes, "Central Directory is corrupted.", true},
        {"RecordSignature", badSignature.bytes, "Central Directory is corrupted", true},
        {"Zip64LocatorOffset", locator.bytes, kZip64, false},
        {"Zip64EndRecordSize", zip64End.bytes, kZip64, false},
        {"Zip64SizeAndOffset", bothSaturated.bytes, kZip64, false},
        {"Zip64NoDirectoryAtTheOffset", noDirectory.bytes, kZip64, false},
        {"NewerVersionHostByte", newer.bytes,
         "Archive was written in a newer format than what this software supports (it supports up to v2.0 archives)",
         false},
    };
}

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, FailsWithTheReadersMessage)
{
    const OpenFailure& row = GetParam();
    TempFolder folder;
    WriteFile(folder / "a.zip", row.bytes);
    ZipArchive archive;
    EXPECT_FALSE(archive.Open(FolderItem(folder / "a.zip"), false));
    EXPECT_EQ(archive.ErrorMessage(), row.message);
    EXPECT_EQ(archive.IsCorrupted(), row.corrupted);
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_THROW(archive.EntryCount(), RuntimeException);
    EXPECT_TRUE(archive.Close());
}

INSTANTIATE_TEST_SUITE_P(Directory, OpenFailureTest, testing::ValuesIn(OpenFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

// A Zip64 signature where the records would stand, but inside the directory
// the end record describes: the last record's name holds it. Such an archive
// (the writer stores any name) is an ordinary one.
TEST(ZipArchiveTest, Zip64SignaturesInsideTheDirectoryAreNames)
{
    const std::string locator = LE32(0x07064B50) + std::string(16, 'x');
    const std::string zip64End = LE32(0x06064B50) + std::string(52, 'x');
    for (const std::string& signature : {locator, zip64End}) {
        const std::string name = "dir/" + signature;
        const Built built = BuildZip({{.name = "a", .data = "alpha"}, {.name = name, .data = "beta"}});
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(built.bytes), false, nullptr, false, false))
            << archive.ErrorMessage();
        ASSERT_EQ(archive.EntryCount(), 2);
        EXPECT_EQ(archive.Entry(2)->RawPath(), name);
        EXPECT_EQ(MemberData(*archive.Entry(2)), "beta");
    }
}

// Writers add Zip64 records for a member count beyond 16 bits alone and keep
// the directory's real size and offset in the end record: the directory is
// read by those, whichever Zip64 records stand in front of the end record.
TEST(ZipArchiveTest, Zip64RecordsBesideRealSizeAndOffsetAreRead)
{
    for (const Zip64Records which : {Zip64Records::Locator, Zip64Records::EndRecord, Zip64Records::Both}) {
        SCOPED_TRACE(static_cast<int>(which));
        const Built built = WithZip64Records(TwoMembers(), which);
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(built.bytes), false, nullptr, false, false))
            << archive.ErrorMessage();
        EXPECT_FALSE(archive.IsCorrupted());
        ASSERT_EQ(archive.EntryCount(), 2);
        EXPECT_EQ(archive.Entry(1)->RawPath(), "a.txt");
        EXPECT_EQ(MemberData(*archive.Entry(1)), "alpha");
        EXPECT_EQ(archive.Entry(2)->RawPath(), "b/");
    }
}

TEST(ZipArchiveTest, NotZipIsCheckedBeforeTheRecoveryScan)
{
    ZipArchive archive;
    EXPECT_FALSE(archive.Open(std::make_shared<BinaryStream>(std::string("MZ") + TwoMembers().bytes), false, nullptr,
                              true, true));
    EXPECT_EQ(archive.ErrorMessage(), "File does not appear to be a Zip file ('PK' header missing)");
}

TEST(ZipArchiveTest, MissingArguments)
{
    ZipArchive archive;
    EXPECT_FALSE(archive.Open(static_cast<const FolderItem*>(nullptr), false));
    EXPECT_EQ(archive.ErrorMessage(), "No file specified");
    EXPECT_FALSE(archive.Open(std::shared_ptr<BinaryStream>(), false, nullptr, false, true));
    EXPECT_EQ(archive.ErrorMessage(), "No stream specified");
    TempFolder folder;
    EXPECT_FALSE(archive.Open(FolderItem(folder / "missing.zip"), false));
    EXPECT_EQ(archive.ErrorMessage(), "Opening the archive file failed");
    EXPECT_FALSE(PathExists(folder / "missing.zip"));
}

TEST(ZipArchiveTest, LifecycleOnTheInstallersRoad)
{
    TempFolder folder;
    const std::string bytes = TwoMembers().bytes;
    WriteFile(folder / "a.zip", bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "a.zip"), false)) << archive.ErrorMessage();
    EXPECT_EQ(archive.ErrorMessage(), "");
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_FALSE(archive.IsWritable());
    EXPECT_FALSE(archive.IsCorrupted());
    ASSERT_EQ(archive.EntryCount(), 2);
    EXPECT_EQ(archive.Entry(1)->RawPath(), "a.txt");
    EXPECT_EQ(archive.Entry(2)->RawPath(), "b/");
    EXPECT_THROW(archive.Entry(0), OutOfBoundsException);
    EXPECT_THROW(archive.Entry(3), OutOfBoundsException);
    EXPECT_EQ(archive.ArchiveSize(), static_cast<std::int64_t>(bytes.size()));

    // A second Open leaves the open archive as it was.
    EXPECT_FALSE(archive.Open(FolderItem(folder / "a.zip"), false));
    EXPECT_EQ(archive.ErrorMessage(), "Unexpected error (exception)");
    EXPECT_EQ(archive.EntryCount(), 2);

    const std::shared_ptr<ZipEntry> entry = archive.Entry(1);
    EXPECT_TRUE(archive.Close());
    EXPECT_EQ(ReadFile(folder / "a.zip"), bytes);
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_THROW(archive.EntryCount(), RuntimeException);
    EXPECT_EQ(archive.ErrorMessage(), "Unexpected error (exception)");
    EXPECT_TRUE(archive.Close());
    // The entry outlives the archive's stream: its header still answers, its data is gone.
    EXPECT_EQ(entry->Size(), 5u);
    EXPECT_FALSE(entry->Verify());
    EXPECT_EQ(entry->ErrorMessage(), "Archive is closed");
}

TEST(ZipArchiveTest, ArchiveSizeIsTheFilesThroughASymbolicLink)
{
    TempFolder folder;
    const std::string bytes = TwoMembers().bytes;
    WriteFile(folder / "a.zip", bytes);
    ASSERT_EQ(::symlink("a.zip", (folder / "link.zip").c_str()), 0);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "link.zip"), false)) << archive.ErrorMessage();
    EXPECT_EQ(archive.ArchiveSize(), static_cast<std::int64_t>(bytes.size()));
}

TEST(ZipArchiveTest, ReopenedObjectShowsOnlyTheNewArchive)
{
    ZipArchive archive;
    const Built first = BuildZip({{.name = "x", .data = "1"}, {.name = "._x", .data = std::string(30, 'a')}},
                                 "first comment");
    Built second = BuildZip({{.name = "a"}, {.name = "b"}, {.name = "c"}});
    Put16(second.bytes, second.end + End::CountOnDisk, 2);
    Put16(second.bytes, second.end + End::CountTotal, 2);
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(first.bytes), false, nullptr, false, true));
    EXPECT_TRUE(archive.UsesAppleDittoFormat());
    EXPECT_EQ(archive.Comment(), "first comment");
    ASSERT_TRUE(archive.Close());
    // More records than the end record announces: all are read, the archive is corrupted and read-only.
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(second.bytes), true, nullptr, false, true));
    EXPECT_EQ(archive.EntryCount(), 3);
    EXPECT_TRUE(archive.IsCorrupted());
    EXPECT_FALSE(archive.IsWritable());
    EXPECT_FALSE(archive.UsesAppleDittoFormat());
    EXPECT_EQ(archive.Comment(), "");
    EXPECT_THROW(archive.ArchiveSize(), NilObjectException);
}

TEST(ZipArchiveTest, EmptyArchives)
{
    const Built endRecordOnly = BuildZip({});
    ASSERT_EQ(endRecordOnly.bytes.size(), 22u);
    std::unique_ptr<ZipArchive> archive = OpenBytes(endRecordOnly.bytes);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(archive->EntryCount(), 0);
    EXPECT_THROW(archive->Entry(1), OutOfBoundsException);

    ZipArchive streamArchive;
    EXPECT_TRUE(streamArchive.Open(std::make_shared<BinaryStream>(), false, nullptr, false, true));
    EXPECT_EQ(streamArchive.EntryCount(), 0);
}

TEST(ZipArchiveTest, EndRecordSearch)
{
    // The longest comment still lets the end record be found.
    const Built longComment = BuildZip({{.name = "a", .data = "x"}}, std::string(65535, 'c'));
    std::unique_ptr<ZipArchive> archive = OpenBytes(longComment.bytes);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(archive->Comment().size(), 65535u);

    // Searching backwards, an end record inside the comment is met first.
    const std::string inner = LE32(0x06054B50) + std::string(18, '\0');
    const Built decoy = BuildZip({{.name = "a", .data = "x"}}, inner + "tail");
    archive = OpenBytes(decoy.bytes);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(archive->EntryCount(), 0);
}

TEST(ZipArchiveTest, ArchiveCommentIsWhatTheFileHolds)
{
    // Bytes after the declared comment are not part of it; a comment declared
    // longer than the file holds is what is there.
    Built b = BuildZip({{.name = "a", .data = "x"}}, "comment");
    std::unique_ptr<ZipArchive> archive = OpenBytes(b.bytes + "junk");
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(archive->Comment(), "comment");
    Put16(b.bytes, b.end + End::CommentLength, 100);
    archive = OpenBytes(b.bytes);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(archive->Comment(), "comment");
}

TEST(ZipArchiveTest, EachRecordHasItsOwnNameAndComment)
{
    const Built b = BuildZip({{.name = "named", .data = "1", .comment = "first comment"},
                              {.name = "", .data = "2"},
                              {.name = "named/", .data = ""}});
    std::unique_ptr<ZipArchive> archive = OpenBytes(b.bytes);
    ASSERT_EQ(archive->EntryCount(), 3);
    EXPECT_EQ(archive->Entry(1)->Comment(), "first comment");
    EXPECT_EQ(archive->Entry(2)->RawPath(), "");
    EXPECT_EQ(archive->Entry(2)->Comment(), "");
    // A folder and a file of one path are both members.
    EXPECT_EQ(archive->Entry(3)->RawPath(), "named/");
}

TEST(ZipArchiveTest, HugeDirectorySizeIsBoundedByTheArchive)
{
    Built b = BuildZip({{.name = "a", .data = "x"}});
    Put32(b.bytes, b.end + End::DirectorySize, 0xFFFFFFF0);
    std::unique_ptr<ZipArchive> archive = OpenBytes(b.bytes);
    // The records after the real one are the end record: not a central header.
    EXPECT_FALSE(archive->IsOpen());
    EXPECT_EQ(archive->ErrorMessage(), "Central Directory is corrupted");
}

TEST(ZipArchiveTest, WritableOpenOfAMissingFileCreatesIt)
{
    TempFolder folder;
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(FolderItem(folder / "new.zip"), true));
        EXPECT_TRUE(archive.IsWritable());
        EXPECT_EQ(archive.EntryCount(), 0);
        EXPECT_TRUE(PathExists(folder / "new.zip"));
    }
    // An existing empty file is no archive, writable or not.
    WriteFile(folder / "empty.zip", "");
    for (const bool writable : {false, true}) {
        ZipArchive archive;
        EXPECT_FALSE(archive.Open(FolderItem(folder / "empty.zip"), writable));
        EXPECT_EQ(archive.ErrorMessage(), "File does not appear to be a Zip file ('PK' header missing)");
    }
}

TEST(ZipArchiveTest, NamesAreDecodedInTheArchiveEncoding)
{
    const Built utf8 = BuildZip({{.name = "caf\xC3\xA9", .data = "", .flags = 0x0800}});
    std::unique_ptr<ZipArchive> archive = OpenBytes(utf8.bytes);
    EXPECT_EQ(archive->Entry(1)->RawPath(), "caf\xC3\xA9");

    // Without the UTF-8 flag, and with it, the encoding given to Open decides.
    const Built dos = BuildZip({{.name = "caf\x82", .data = "", .flags = 0x0800}});
    ZipArchive cp437;
    ASSERT_TRUE(cp437.Open(std::make_shared<BinaryStream>(dos.bytes), false, ZipArchive::EncodedAsDOSLatinUS(),
                           false, true));
    const std::shared_ptr<ZipEntry> entry = cp437.Entry(1);
    EXPECT_EQ(entry->RawPath(), "caf\xC3\xA9");
    EXPECT_TRUE(entry->SameRawPath("caf\xC3\xA9"));
    // Alpha is in code page 437 but not in 1252, the way there: it cannot be stored.
    EXPECT_EQ(cp437.EntryIdxByRawPath("\xCE\xB1", 1), 0);
    EXPECT_FALSE(entry->SameRawPath("caf\xCE\xB1"));
}

TEST(ZipArchiveTest, Accessors)
{
    EXPECT_DOUBLE_EQ(ZipArchive::Version(), 3.0403);
    EXPECT_EQ(ZipArchive::EncodedAsUnicode()->Base(), TextEncoding::kBaseUnicode);
    EXPECT_EQ(ZipArchive::EncodedAsWinLatin1()->Base(), TextEncoding::kBaseWindowsLatin1);
    ZipArchive archive;
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_TRUE(archive.Close());
    EXPECT_EQ(archive.DefaultOSMadeBy(), 0);
    EXPECT_EQ(archive.MakeZipExtraField("")->AsData(), "");
}

} // namespace
