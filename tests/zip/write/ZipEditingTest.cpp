// Tests of archive editing: removing and replacing entries, fake duplicates, the comment, mark and rollback.
#include "ZipWriteTestSupport.h"

#include "zip/platform/Exceptions.h"

#include <gtest/gtest.h>

namespace qmdtest {
namespace {

// Test fixture that opens a new writable archive, adds the members "one", "two" and "three" at
// indexes 1 to 3, and flushes so the file on disk is a complete archive before each test edits it.
// Members are initialized in declaration order, so folder exists before path is built from it, and
// path is set before the constructor opens the archive.
struct ThreeMembers {
    TempFolder folder;
    std::string path = folder / "a.zip";
    std::unique_ptr<ZipArchive> archive;

    ThreeMembers()
    {
        archive = OpenArchiveFile(path, true);
        EXPECT_EQ(AddBytes(*archive, "one", "1111", false), 1);
        EXPECT_EQ(AddBytes(*archive, "two", "2222", true), 2);
        EXPECT_EQ(AddBytes(*archive, "three", "3333", false), 3);
        EXPECT_TRUE(archive->Flush());
    }
};

TEST(ZipEditingTest, RemoveEntry)
{
    ThreeMembers m;
    const std::string flushed = ReadFile(m.path);
    ASSERT_TRUE(m.archive->RemoveEntry(2));
    EXPECT_EQ(m.archive->EntryCount(), 2);
    EXPECT_EQ(m.archive->Entry(2)->RawPath(), "three");
    // RemoveEntry changes only the entry list in memory: the bytes flushed by the fixture stay on
    // disk until Close writes a new directory.
    EXPECT_EQ(ReadFile(m.path), flushed); // nothing written yet
    ASSERT_TRUE(m.archive->Close());
    // The removed member's bytes stay until compaction.
    const std::string closed = ReadFile(m.path);
    EXPECT_NE(closed.find("two"), std::string::npos);
    EXPECT_EQ(PeersAgree(m.path, {{"one", "1111"}, {"three", "3333"}}), "");

    std::unique_ptr<ZipArchive> readOnly = OpenArchiveFile(m.path, false);
    EXPECT_FALSE(readOnly->RemoveEntry(1));
    EXPECT_EQ(readOnly->ErrorMessage(), "Archive was opened read-only");
    ZipArchive notOpen;
    EXPECT_FALSE(notOpen.RemoveEntry(1)); // not writable either
}

TEST(ZipEditingTest, BadIndexesAndTheMark)
{
    ThreeMembers m;
    m.archive->Mark();
    // Entry indexes run from 1 to EntryCount, here 1 to 3, so both 0 and 4 are out of range and
    // throw rather than returning false.
    EXPECT_THROW(m.archive->RemoveEntry(0), OutOfBoundsException);
    EXPECT_TRUE(m.archive->Rollback()); // the mark stayed
    EXPECT_THROW(m.archive->RemoveEntry(4), OutOfBoundsException);
    EXPECT_FALSE(m.archive->Rollback()); // this one took it
    EXPECT_EQ(m.archive->EntryCount(), 3);
    EXPECT_THROW(m.archive->ReplaceEntry(0, m.archive->Entry(1)), OutOfBoundsException);
}

TEST(ZipEditingTest, ReplaceEntry)
{
    ThreeMembers m;
    const std::shared_ptr<ZipEntry> first = m.archive->Entry(1);
    const std::shared_ptr<ZipEntry> third = m.archive->Entry(3);
    // ReplaceEntry returns the entry that held the slot. Slot 1 now holds the same object as slot
    // 3, so the directory written at Close lists "three" twice.
    EXPECT_EQ(m.archive->ReplaceEntry(1, third), first);
    EXPECT_EQ(m.archive->Entry(1), third);

    ThreeMembers other;
    // The refused entry leaves slot 2 as it was, which is why "two" is still in the middle of the
    // reopened list.
    EXPECT_EQ(m.archive->ReplaceEntry(2, other.archive->Entry(1)), nullptr);
    EXPECT_EQ(m.archive->ErrorMessage(), "The entry belongs to another archive");
    EXPECT_EQ(m.archive->ReplaceEntry(2, nullptr), nullptr);
    EXPECT_EQ(m.archive->ErrorMessage(), "no entry reference given");
    ASSERT_TRUE(m.archive->Close());
    std::unique_ptr<ZipArchive> reopened = OpenArchiveFile(m.path, false);
    EXPECT_EQ(reopened->AllEntriesAsRawPaths(), (std::vector<std::string>{"three", "two", "three"}));
    EXPECT_EQ(MemberData(*reopened->Entry(1)), "3333");
}

// A second record of a member under another name: its header is the
// source's but for bit 3, the date and the lengths, and both point at the
// same local header.
TEST(ZipEditingTest, FakeDuplicates)
{
    // A fixed zone makes the local fields below map to one known DOS date and time on every
    // machine.
    TimeZone zone("UTC0");
    ThreeMembers m;
    const std::shared_ptr<ZipEntry> source = m.archive->Entry(2);
    const Date date = Date::FromLocalFields({2020, 2, 29, 13, 14, 16});
    ASSERT_EQ(m.archive->AddFakeDuplicate(source, "copy/of/two", date, nullptr), 4);
    ASSERT_EQ(m.archive->AddFakeDuplicate(source, "undated", std::nullopt, nullptr), 5);
    const MemoryBlock& original = source->z_Header();
    const MemoryBlock& copy = m.archive->Entry(4)->z_Header();
    for (std::size_t at = 0; at < 46; ++at) {
        // Central-header offsets 8 (the flag byte holding bit 3), 12 to 15 (the DOS time and date)
        // and 28 to 29 (the name length) may differ. Every other byte of the 46-byte fixed part
        // must match the source.
        if (at == 8 || at == 12 || at == 13 || at == 14 || at == 15 || at == 28 || at == 29)
            continue;
        EXPECT_EQ(copy.UInt8Value(at), original.UInt8Value(at)) << at;
    }
    EXPECT_EQ(copy.UInt16Value(8), original.UInt16Value(8) | 8);
    // DOS time packs hour << 11, minute << 5 and seconds / 2, so 13:14:16 gives 13 * 2048 + 14 *
    // 32 + 8.
    EXPECT_EQ(copy.UInt16Value(12), 13 * 2048 + 14 * 32 + 8);
    // DOS date packs (year - 1980) << 9, month << 5 and day, so 2020-02-29 gives 40 * 512 + 2 * 32
    // + 29.
    EXPECT_EQ(copy.UInt16Value(14), 40 * 512 + 2 * 32 + 29);
    // With no date given, the duplicate keeps the source's time field.
    EXPECT_EQ(m.archive->Entry(5)->z_Header().UInt16Value(12), original.UInt16Value(12));

    // Index 0 is the failure result, since valid indexes start at 1.
    EXPECT_EQ(m.archive->AddFakeDuplicate(nullptr, "x", std::nullopt, nullptr), 0);
    EXPECT_EQ(m.archive->ErrorMessage(), "no entry reference given");
    ThreeMembers other;
    EXPECT_EQ(m.archive->AddFakeDuplicate(other.archive->Entry(1), "x", std::nullopt, nullptr), 0);
    EXPECT_EQ(m.archive->ErrorMessage(), "The entry belongs to another archive");

    ASSERT_TRUE(m.archive->Close());
    std::unique_ptr<ZipArchive> reopened = OpenArchiveFile(m.path, false);
    ASSERT_EQ(reopened->EntryCount(), 5);
    EXPECT_EQ(MemberData(*reopened->Entry(4)), "2222");
    EXPECT_EQ(MemberData(*reopened->Entry(5)), "2222");
    // (Peers do not take such records: Debian's unzip calls two records of
    // one member a possible zip bomb, Python's zipfile finds the local name
    // differing.)

    // After compaction the member is there once, for both names.
    std::unique_ptr<ZipArchive> writable = OpenArchiveFile(m.path, true);
    // Removing "one" leaves a gap at the start of the file, so Compact has to move the remaining
    // members toward the front.
    ASSERT_TRUE(writable->RemoveEntry(1));
    ASSERT_TRUE(writable->Compact()) << writable->ErrorMessage();
    ASSERT_TRUE(writable->Close());
    const std::string b = ReadFile(m.path);
    EXPECT_EQ(ReadBack(m.path), (Contents{{"two", "2222"}, {"three", "3333"}, {"copy/of/two", "2222"}, {"undated", "2222"}}));
    EXPECT_EQ(U32At(b, 0), 0x04034B50u);
    // A local header has a 30-byte fixed part, so the first member's name begins at offset 30.
    EXPECT_EQ(b.substr(30, 3), "two"); // moved to the front
}

TEST(ZipEditingTest, ADuplicateAfterFlushIsInTheNextDirectory)
{
    ThreeMembers m;
    // The duplicate is added after the fixture's Flush, so only the directory written at Close
    // records it.
    ASSERT_EQ(m.archive->AddFakeDuplicate(m.archive->Entry(1), "again", std::nullopt, nullptr), 4);
    ASSERT_TRUE(m.archive->Close());
    EXPECT_EQ(ReadBack(m.path).at("again"), "1111");
}

TEST(ZipEditingTest, ArchiveComment)
{
    ThreeMembers m;
    // 65,536 is one more than the 16-bit comment-length field can hold.
    EXPECT_FALSE(m.archive->SetComment(std::string(65'536, 'c')));
    EXPECT_EQ(m.archive->ErrorMessage(), "The archive comment is longer than 65,535 bytes");
    ASSERT_TRUE(m.archive->SetComment(""));
    ASSERT_TRUE(m.archive->Close());
    const std::string b = ReadFile(m.path);
    // With an empty comment, the end record is the last thing in the file and its final two bytes
    // are the comment length.
    EXPECT_EQ(U16At(b, b.size() - 2), 0);
    std::unique_ptr<ZipArchive> writable = OpenArchiveFile(m.path, true);
    // The comment is kept as raw bytes, including non-ASCII and control bytes, and reads back
    // unchanged.
    ASSERT_TRUE(writable->SetComment(std::string("\xFF\x01 raw bytes", 11)));
    ASSERT_TRUE(writable->Close());
    EXPECT_EQ(OpenArchiveFile(m.path, false)->Comment(), std::string("\xFF\x01 raw bytes", 11));
}

TEST(ZipEditingTest, MarkAndRollback)
{
    ThreeMembers m;
    EXPECT_FALSE(m.archive->Rollback()); // no mark
    // The length after Flush is the reference: the rollback below must cut the file back to
    // exactly this size.
    const std::uint64_t flushedLength = FolderItem(m.path).Length();
    m.archive->Mark();
    ASSERT_EQ(AddBytes(*m.archive, "four", std::string(5000, '4'), true), 4);
    ASSERT_EQ(AddBytes(*m.archive, "five", std::string(5000, '5'), false), 5);
    ASSERT_EQ(m.archive->AddFakeDuplicate(m.archive->Entry(1), "dup", std::nullopt, nullptr), 6);
    // Rollback drops both members added after Mark and the fake duplicate, and the data written
    // for them is gone from the file after Close.
    EXPECT_TRUE(m.archive->Rollback());
    EXPECT_EQ(m.archive->EntryCount(), 3);
    EXPECT_TRUE(m.archive->Rollback()); // the mark stays
    ASSERT_TRUE(m.archive->Close());
    EXPECT_EQ(FolderItem(m.path).Length(), flushedLength);
    EXPECT_EQ(PeersAgree(m.path, {{"one", "1111"}, {"two", "2222"}, {"three", "3333"}}), "");

    std::unique_ptr<ZipArchive> writable = OpenArchiveFile(m.path, true);
    writable->Mark();
    ASSERT_TRUE(writable->RemoveEntry(1));
    // A removal after Mark cannot be rolled back, and neither can a compaction.
    EXPECT_FALSE(writable->Rollback());
    writable->Mark();
    ASSERT_TRUE(writable->Compact());
    EXPECT_FALSE(writable->Rollback());
}

} // namespace
} // namespace qmdtest
