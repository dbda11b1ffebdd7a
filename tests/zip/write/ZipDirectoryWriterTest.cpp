// Tests of the directory writer and Flush: what Close writes, AppleDouble partners kept, and what a failed write leaves.
#include "ZipWriteTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qmdtest {
namespace {

const std::string kEndRecord = std::string("PK\x05\x06", 4) + std::string(18, '\0');

TEST(ZipDirectoryWriterTest, AReadOnlyArchiveIsNeverWritten)
{
    TempFolder folder;
    const Built b = BuildZip({{.name = "a", .data = "1"}, {.name = "b", .data = "22"}});
    WriteFile(folder / "a.zip", b.bytes);
    ::chmod((folder / "a.zip").c_str(), 0644);
    {
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", false);
        ASSERT_TRUE(archive->IsOpen());
        // An entry setter marks the archive dirty; closing drops the change.
        archive->Entry(1)->SetComment("changed");
        EXPECT_FALSE(archive->Flush());
        EXPECT_EQ(archive->ErrorMessage(), "Archive was opened read-only");
        EXPECT_TRUE(archive->Close());
    }
    EXPECT_EQ(ReadFile(folder / "a.zip"), b.bytes);
    // A closed archive is not writable either.
    ZipArchive closed;
    EXPECT_FALSE(closed.Flush());
    EXPECT_EQ(closed.ErrorMessage(), "Archive was opened read-only");
}

// A symbolic link where the archive should be is never written through:
// neither to an existing archive nor to create a missing one.
TEST(ZipDirectoryWriterTest, WritableOpensNeverFollowALink)
{
    TempFolder folder;
    const Built b = BuildZip({{.name = "a", .data = "1"}});
    WriteFile(folder / "real.zip", b.bytes);
    ASSERT_EQ(::symlink("real.zip", (folder / "link.zip").c_str()), 0);
    ASSERT_EQ(::symlink("missing.zip", (folder / "dangling.zip").c_str()), 0);
    for (const char* name : {"link.zip", "dangling.zip"}) {
        ZipArchive archive;
        EXPECT_FALSE(archive.Open(FolderItem(folder / name), true)) << name;
        EXPECT_EQ(archive.ErrorMessage(), "Opening the archive file failed");
    }
    EXPECT_EQ(ReadFile(folder / "real.zip"), b.bytes);
    EXPECT_FALSE(PathExists(folder / "missing.zip"));
    // Read-only, the link is followed as any reader would.
    EXPECT_TRUE(OpenArchiveFile(folder / "link.zip", false)->IsOpen());
}

// An end record whose directory would begin beyond the archive's end: the
// next member would be written there, far out. Such an archive opens
// read-only, as other damaged directories do.
TEST(ZipDirectoryWriterTest, ADirectoryBeyondTheEndOpensReadOnly)
{
    std::string bytes = BuildZip({}).bytes;
    Put32(bytes, 16, 0xFE000000);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(bytes), true, nullptr, false, true));
    EXPECT_TRUE(archive.IsCorrupted());
    EXPECT_FALSE(archive.IsWritable());
    EXPECT_EQ(AddBytes(archive, "a", "x", false), 0);
}

TEST(ZipDirectoryWriterTest, ANewArchiveWithoutMembersIsAnEndRecord)
{
    TempFolder folder;
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(FolderItem(folder / "new.zip"), true));
    } // the destructor closes it
    EXPECT_EQ(ReadFile(folder / "new.zip"), kEndRecord);
    EXPECT_EQ(PeersAgree(folder / "new.zip", {}), "");

    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "new.zip", true);
    ASSERT_TRUE(archive->SetComment("hello"));
    ASSERT_TRUE(archive->Close());
    std::string expected = kEndRecord;
    Put16(expected, End::CommentLength, 5);
    EXPECT_EQ(ReadFile(folder / "new.zip"), expected + "hello");
}

TEST(ZipDirectoryWriterTest, RecordsAndTheEndRecord)
{
    TempFolder folder;
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", true);
    ASSERT_EQ(AddBytes(*archive, "ab", "x", false), 1);
    ASSERT_EQ(AddBytes(*archive, "cde", "yy", false), 2);
    archive->Entry(2)->SetComment("note");
    ASSERT_TRUE(archive->SetComment("archive"));
    ASSERT_TRUE(archive->Close());
    const std::string b = ReadFile(folder / "a.zip");
    const std::size_t directory = (30 + 2 + 1) + (30 + 3 + 2);
    // The first record without comment or extra field: 46 bytes and the name.
    EXPECT_EQ(b.substr(directory + 46, 2), "ab");
    EXPECT_EQ(U16At(b, directory + 28), 2);
    EXPECT_EQ(U16At(b, directory + 48 + 32), 4); // the second record's comment length
    const std::size_t end = directory + 48 + 53;
    EXPECT_EQ(U32At(b, end), 0x06054B50u);
    EXPECT_EQ(U16At(b, end + 8), 2);
    EXPECT_EQ(U16At(b, end + 10), 2);
    EXPECT_EQ(U32At(b, end + 12), 48u + 53);
    EXPECT_EQ(U32At(b, end + 16), directory);
    EXPECT_EQ(b.substr(end + 20), std::string("\x07\0archive", 9));
}

// After Flush the file is a complete archive; a member added later goes
// where that directory was, and one directory follows at Close.
TEST(ZipDirectoryWriterTest, FlushThenAddThenClose)
{
    TempFolder folder;
    const std::string path = folder / "a.zip";
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
    ASSERT_EQ(AddBytes(*archive, "one", "1", false), 1);
    ASSERT_TRUE(archive->Flush());
    EXPECT_EQ(ReadBack(path), (Contents{{"one", "1"}}));
    const std::string flushed = ReadFile(path);
    EXPECT_TRUE(archive->Flush()); // nothing to write
    EXPECT_EQ(ReadFile(path), flushed);
    ASSERT_EQ(AddBytes(*archive, "two", "2", false), 2);
    ASSERT_TRUE(archive->Close());
    const std::string b = ReadFile(path);
    EXPECT_EQ(U32At(b, 34), 0x04034B50u); // "two" where the directory was
    EXPECT_EQ(b.size(), 2 * 34u + 2 * 49 + 22);
    EXPECT_EQ(PeersAgree(path, {{"one", "1"}, {"two", "2"}}), "");
}

TEST(ZipDirectoryWriterTest, AnEntryWhoseHeaderDisagreesWithItsExtraField)
{
    TempFolder folder;
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", true);
    ASSERT_EQ(AddBytes(*archive, "a", "1", false), 1);
    archive->Entry(1)->z_Header().SetUInt16Value(30, 5);
    EXPECT_FALSE(archive->Flush());
    EXPECT_EQ(archive->ErrorMessage(), "Internal error (extra field length mismatch)");
    archive->Entry(1)->SetExtraFieldInCentralDir(nullptr);
    EXPECT_TRUE(archive->Close());
}

// Pairing takes AppleDouble partners and "__MACOSX/" folders out of the
// entry list; rewriting the directory keeps them (and a removed member's
// partner goes with it).
TEST(ZipDirectoryWriterTest, PairedAwayMembersAreKept)
{
    TempFolder folder;
    const std::string path = folder / "ditto.zip";
    const std::string partner = AppleDoubleBytes({{9, 50, 32}}, 82);
    WriteFile(path, BuildZip({{.name = "f", .data = "data"},
                              {.name = "g", .data = "gg"},
                              {.name = "__MACOSX/", .data = ""},
                              {.name = "__MACOSX/._f", .data = partner},
                              {.name = "__MACOSX/._g", .data = partner}})
                        .bytes);
    {
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
        ASSERT_TRUE(archive->UsesAppleDittoFormat());
        ASSERT_EQ(archive->EntryCount(), 2);
        ASSERT_EQ(AddBytes(*archive, "h", "new", true), 3);
        ASSERT_TRUE(archive->RemoveEntry(2)); // g, and so __MACOSX/._g
        ASSERT_TRUE(archive->Close()) << archive->ErrorMessage();
    }
    std::unique_ptr<ZipArchive> plain = OpenArchiveFile(path, false, false);
    ASSERT_TRUE(plain->IsOpen()) << plain->ErrorMessage();
    EXPECT_EQ(ReadBack(*plain), (Contents{{"f", "data"}, {"h", "new"}, {"__MACOSX/", ""}, {"__MACOSX/._f", partner}}));
    std::unique_ptr<ZipArchive> paired = OpenArchiveFile(path, false);
    EXPECT_EQ(paired->AllEntriesAsRawPaths(), (std::vector<std::string>{"f", "h"}));
    EXPECT_TRUE(paired->UsesAppleDittoFormat());
}

// A disk that fills up while the directory is written: the part beyond
// the file's end goes first, so a full disk leaves the file as it was.
// With the directory read at opening still in place, that is the archive
// as before; after members were written over it, the members stored last
// are left out until the directory fits.
TEST(ZipDirectoryWriterTest, AFullDiskLeavesAnArchiveThatOpens)
{
    const Built old = BuildZip({{.name = "old1", .data = "first"}, {.name = "old2", .data = "second"}});
    const Contents oldContents{{"old1", "first"}, {"old2", "second"}};

    // Only the comment changed: the directory read at opening stays.
    {
        auto stream = std::make_shared<TestStream>(old.bytes);
        stream->capacity = old.bytes.size() + 10;
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(stream, true, nullptr, false, true));
        ASSERT_TRUE(archive.SetComment(std::string(200, 'c')));
        EXPECT_FALSE(archive.Close());
        EXPECT_NE(archive.ErrorMessage().find("the archive was left as it was"), std::string::npos)
            << archive.ErrorMessage();
        EXPECT_EQ(stream->Bytes(), old.bytes);
    }
    // Members written over the old directory: the new ones are left out from
    // the end until the directory fits; the old ones all stay.
    {
        auto stream = std::make_shared<TestStream>(old.bytes);
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(stream, true, nullptr, false, true));
        ASSERT_EQ(AddBytes(archive, "new1", "n1", false), 3);
        ASSERT_EQ(AddBytes(archive, "new2", "n2", false), 4);
        stream->capacity = stream->Length();
        EXPECT_FALSE(archive.Flush());
        EXPECT_EQ(archive.ErrorMessage(),
                  "Not enough room on the disk for the archive directory (the write was refused): the members "
                  "stored last were left out: \"new1\", \"new2\"");
        EXPECT_EQ(archive.EntryCount(), 2);
        EXPECT_EQ(ReadBackBytes(stream->Bytes()), oldContents);
        // The archive stays usable: with room again, members go on.
        stream->capacity.reset();
        ASSERT_EQ(AddBytes(archive, "new3", "n3", false), 3);
        ASSERT_TRUE(archive.Close());
        EXPECT_EQ(ReadBackBytes(stream->Bytes()),
                  (Contents{{"old1", "first"}, {"old2", "second"}, {"new3", "n3"}}));
    }
    // A member that finds the disk full is left out, and the directory still
    // fits where the old one was.
    {
        auto stream = std::make_shared<TestStream>(old.bytes);
        stream->capacity = old.bytes.size();
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(stream, true, nullptr, false, true));
        EXPECT_EQ(AddBytes(archive, "big", std::string(5000, 'b'), false), -2);
        EXPECT_TRUE(archive.Close()) << archive.ErrorMessage();
        EXPECT_EQ(ReadBackBytes(stream->Bytes()), oldContents);
    }
}

// A device that fails in the middle of the directory: the message says the
// archive is damaged, and a later attempt writes it whole.
TEST(ZipDirectoryWriterTest, AWriteErrorSaysTheArchiveIsDamaged)
{
    const Built old = BuildZip({{.name = "a", .data = "1"}, {.name = "b", .data = "2"}});
    auto stream = std::make_shared<TestStream>(old.bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(stream, true, nullptr, false, true));
    ASSERT_TRUE(archive.RemoveEntry(1));
    stream->failAfter = 0;
    EXPECT_FALSE(archive.Flush());
    EXPECT_EQ(archive.ErrorMessage(),
              "Writing the archive directory failed (the write was refused); the archive is damaged until its "
              "directory is written");
    stream->failAfter.reset();
    ASSERT_TRUE(archive.Close());
    EXPECT_EQ(ReadBackBytes(stream->Bytes()), (Contents{{"b", "2"}}));
}

// The same on a real file system that fills up: members are added until
// the disk is full, and the archive then opens with every member it had
// before and the message names the ones left out.
TEST(ZipDirectoryWriterTest, AFullFileSystem)
{
    TempFolder folder;
    const int rc = RunOnSmallFileSystem(folder.Path(), "size=64k", [&] {
        const std::string path = folder / "a.zip";
        {
            std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
            for (int i = 0; i < 4; ++i)
                if (AddBytes(*archive, "old" + std::to_string(i), std::string(1000, 'a' + i), false) != i + 1)
                    return 10;
            if (!archive->Close())
                return 11;
        }
        const Contents before = ReadBack(path);
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
        int added = 0;
        while (AddBytes(*archive, "new" + std::to_string(added) + std::string(200, 'n'), std::string(4096, 'x'),
                        false)
               > 0)
            ++added;
        if (added == 0 || archive->ErrorMessage().find("No space left on device") == std::string::npos)
            return 12;
        const bool closed = archive->Close();
        const std::string message = archive->ErrorMessage();
        const Contents after = ReadBack(path);
        for (const auto& [name, data] : before)
            if (after.count(name) == 0 || after.at(name) != data)
                return 13;
        // Every new member is either in the archive, whole, or named as left out.
        for (int i = 0; i < added; ++i) {
            const std::string name = "new" + std::to_string(i) + std::string(200, 'n');
            const bool listed = after.count(name) == 1 && after.at(name) == std::string(4096, 'x');
            if (!listed && (closed || message.find(name) == std::string::npos))
                return 14;
        }
        return 0;
    });
    if (rc == -1)
        GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(rc, 0);
}

} // namespace
} // namespace qmdtest
