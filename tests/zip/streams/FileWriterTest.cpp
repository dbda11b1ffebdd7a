// Tests of FileWriter: emptying and writing files, preallocation and length checks, misuse, links, and full disks.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/FileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using qmdtest::TempFolder;

namespace {

// Seeds code and message with the values 99 and "unset" so that a comparison can only pass if
// GetErrorDescription overwrote both; the pair form lets each test compare the outcome in one
// line.
std::pair<std::int64_t, std::string> Description(SeqDataOutputStream& stream)
{
    std::int64_t code = 99;
    std::string message = "unset";
    stream.GetErrorDescription(code, message);
    return {code, message};
}

// The no-error outcome is code 0 with an empty message; every failure tested below, whether at
// Open, Flush or Close, reports the same code -1 and fixed message.
const std::pair<std::int64_t, std::string> kNoError{0, ""};
const std::pair<std::int64_t, std::string> kWriteError{-1, "open or write error"};

} // namespace

// The 1000-byte file shrinks to the 3 bytes written while its inode stays the same, which shows
// that Open empties the existing file in place instead of deleting it and creating a new one.
TEST(FileWriterTest, AnExistingLongerFileIsEmptiedNotReplaced)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", std::string(1000, 'o'));
    struct stat before {};
    ::stat((temp / "f").c_str(), &before);
    FileWriter writer(FolderItem(temp / "f"));
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Open()); // already open: nothing changes
    ASSERT_TRUE(writer.Write("new"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(qmdtest::ReadFile(temp / "f"), "new");
    struct stat after {};
    ::stat((temp / "f").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(Description(writer), kNoError);
}

// Each case uses a fresh file, announces a size, writes in chunks and checks the length right
// after PreAllocate; lengthAhead is nonzero only when the announcement is at least
// kLeastPreallocation, so "least" gets exactly that minimum and "just below" gets 0.
TEST(FileWriterTest, PreallocatedSizesAndTheBytesFinallyWritten)
{
    // A small file is not extended ahead; its announced size still counts
    // at Close.
    constexpr std::uint64_t large = 300'000;
    static_assert(large > FileWriter::kLeastPreallocation);
    const struct {
        const char* name;
        std::uint64_t preallocate;
        std::size_t write;
        // The file length expected right after PreAllocate, before any byte is written.
        std::uint64_t lengthAhead;
    } cases[] = {{"exactly", 5000, 5000, 0},
                 {"fewer", 5000, 1200, 0},
                 {"more", 5000, 9000, 0},
                 {"nothing", 0, 0, 0},
                 {"large exactly", large, large, large},
                 {"large fewer", large, 1200, large},
                 {"large more", large, large + 70'000, large},
                 {"least", FileWriter::kLeastPreallocation, 1000, FileWriter::kLeastPreallocation},
                 {"just below", FileWriter::kLeastPreallocation - 1, 1000, 0}};
    for (const auto& c : cases) {
        TempFolder temp;
        FileWriter writer(FolderItem(temp / "f"));
        ASSERT_TRUE(writer.Open()) << c.name;
        writer.PreAllocate(c.preallocate);
        EXPECT_EQ(FolderItem(temp / "f").Length(), c.lengthAhead) << c.name;
        // For a write of 1200 the loop writes 1000 bytes, then min(1000, 200) = 200; for 0 it
        // writes nothing.
        for (std::size_t done = 0; done < c.write; done += 1000)
            ASSERT_TRUE(writer.Write(std::string(std::min<std::size_t>(1000, c.write - done), 'w'))) << c.name;
        EXPECT_TRUE(writer.Flush()) << c.name;
        EXPECT_TRUE(writer.Close()) << c.name;
        // Whatever was announced, the file ends with exactly the bytes written: "large fewer" is
        // extended to 300000 but ends at 1200, and "more" writes 9000 past an announcement of
        // 5000.
        EXPECT_EQ(qmdtest::ReadFile(temp / "f"), std::string(c.write, 'w')) << c.name;
        // A second Close on an already closed writer still returns true.
        EXPECT_TRUE(writer.Close()) << c.name;
    }
}

// After 200000 bytes are written, an announcement of 100000 is below the current length, so the
// file stays at 200000 and "tail" lands after the earlier data.
TEST(FileWriterTest, APreallocationAfterWritingNeverCutsWhatWasWritten)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", std::string(1000, 'o'));
    FileWriter writer(FolderItem(temp / "f"));
    ASSERT_TRUE(writer.Open());
    const std::string data(200'000, 'w');
    ASSERT_TRUE(writer.Write(data));
    writer.PreAllocate(100'000);
    EXPECT_EQ(FolderItem(temp / "f").Length(), data.size());
    ASSERT_TRUE(writer.Write("tail"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(qmdtest::ReadFile(temp / "f"), data + "tail");
}

// Skip(3) moves the position without writing, so the gap reads back as three zero bytes between
// "ab" and "cd", 7 bytes in all.
TEST(FileWriterTest, SkipLeavesAGapAndWritesLandAfterIt)
{
    TempFolder temp;
    FileWriter writer(FolderItem(temp / "f"));
    ASSERT_TRUE(writer.Open());
    writer.Write("ab");
    EXPECT_TRUE(writer.Skip(3));
    writer.Write("cd");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(qmdtest::ReadFile(temp / "f"), std::string("ab\0\0\0cd", 7));
}

// The writer has counted 5 bytes after a 10-byte announcement, but the file on disk is cut to 7
// behind its back, a length that agrees with neither figure.
TEST(FileWriterTest, ALengthThatMatchesNothingCountedIsAnError)
{
    TempFolder temp;
    FileWriter writer(FolderItem(temp / "f"));
    ASSERT_TRUE(writer.Open());
    writer.PreAllocate(10);
    writer.Write("12345");
    ::truncate((temp / "f").c_str(), 7); // someone else changed the file
    // The mismatch is detected at Flush, and it stays recorded, so the following Close fails as
    // well.
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(Description(writer), kWriteError);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(qmdtest::ReadFile(temp / "f"), "12345"); // cut to the bytes counted all the same
    EXPECT_TRUE(writer.Close());                       // a second Close after a failed one
    // ClearError drops the recorded failure, so the description reads code 0 and an empty message
    // again.
    writer.ClearError();
    EXPECT_EQ(Description(writer), kNoError);
}

// Closing a writer that was never opened succeeds, but each data operation on it throws
// RuntimeException with an empty message.
TEST(FileWriterTest, MisuseRaises)
{
    TempFolder temp;
    FileWriter writer(FolderItem(temp / "f"));
    EXPECT_TRUE(writer.Close()); // never opened
    const std::function<void()> misuse[] = {
        [&] { writer.Write("x"); }, [&] { writer.Skip(1); }, [&] { writer.Flush(); },
        [&] { writer.PreAllocate(1); }};
    for (const auto& call : misuse) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.Message(), "");
        }
    }
    ASSERT_TRUE(writer.Open());
    // An announcement of 2^63 bytes throws on an open writer, while 2^40 does not; the file is
    // still empty after Close because nothing was written.
    EXPECT_THROW(writer.PreAllocate(std::uint64_t{1} << 63), RuntimeException);
    EXPECT_NO_THROW(writer.PreAllocate((std::uint64_t{1} << 40)));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(qmdtest::ReadFile(temp / "f"), "");
}

// A link to an existing file and a dangling link both make Open fail with the write error; the
// existing target keeps its content and the dangling link's target is never created.
TEST(FileWriterTest, ALinkAtTheDestinationIsNeverWrittenThrough)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "outside", "precious");
    ASSERT_EQ(::symlink((temp / "outside").c_str(), (temp / "link").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "nowhere").c_str(), (temp / "dangling").c_str()), 0);
    for (const char* name : {"link", "dangling"}) {
        FileWriter writer(FolderItem(temp / name));
        EXPECT_FALSE(writer.Open()) << name;
        EXPECT_EQ(Description(writer), kWriteError) << name;
        EXPECT_TRUE(writer.Close()) << name;
    }
    EXPECT_EQ(qmdtest::ReadFile(temp / "outside"), "precious");
    EXPECT_FALSE(qmdtest::PathExists(temp / "nowhere"));
}

// Opening a folder fails, and so does a path whose parent folders do not exist.
TEST(FileWriterTest, OpeningAFolderOrInAMissingFolderFails)
{
    TempFolder temp;
    FileWriter folder(FolderItem(temp.Path()));
    EXPECT_FALSE(folder.Open());
    FileWriter nested(FolderItem(temp / "no/such/file"));
    EXPECT_FALSE(nested.Open());
    EXPECT_EQ(Description(nested), kWriteError);
}

// /dev/full accepts an open but rejects writes as a full disk; eight writes of 16 KiB cannot all
// be held back, so at least one Write returns false and Close reports the write error.
TEST(FileWriterTest, AFullDeviceMakesWritingFail)
{
    if (!FolderItem("/dev/full").Exists())
        GTEST_SKIP() << "/dev/full is missing";
    FileWriter writer(FolderItem("/dev/full"));
    ASSERT_TRUE(writer.Open());
    writer.PreAllocate(1 << 20);
    bool allAccepted = true;
    for (int i = 0; i < 8; ++i)
        allAccepted = writer.Write(std::string(16384, 'x')) && allAccepted;
    EXPECT_FALSE(allAccepted); // 128 KiB cannot all wait in a buffer
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(Description(writer), kWriteError);
}

// The case the length checks alone cannot see: after PreAllocate the file
// already has its final length, so bytes lost to a full disk would leave a
// hole of zeros behind a "successful" Close.
TEST(FileWriterTest, AFullFileSystemInsideAPreallocatedFileIsAnError)
{
    // The work runs in a callback on a 64 KiB file system and returns 0 on the expected outcome,
    // or 10, 11, 12 or 14 to name the step that went wrong; an rc of -1 means no such file system
    // could be mounted, so the test is skipped.
    TempFolder temp;
    ASSERT_TRUE(FolderItem(temp / "mnt").CreateAsFolder());
    const std::string folder = temp / "mnt";
    const int rc = qmdtest::RunOnSmallFileSystem(folder, "size=64k", [&folder] {
        FileWriter writer(FolderItem(folder + "/member"));
        if (!writer.Open())
            return 10;
        writer.PreAllocate(1 << 20);
        // The full 1 MiB length must already be visible here, because that is what hides any lost
        // bytes from a length check.
        if (FolderItem(folder + "/member").Length() != 1u << 20)
            return 11;
        bool allAccepted = true;
        // 64 writes of 16 KiB make 1 MiB, far beyond the 64 KiB the file system holds.
        for (int i = 0; i < 64; ++i)
            allAccepted = writer.Write(std::string(16384, 'x')) && allAccepted;
        const bool closed = writer.Close();
        std::int64_t code = 0;
        std::string message;
        writer.GetErrorDescription(code, message);
        // A successful Close would mean the bytes lost to the full file system went unnoticed.
        if (closed)
            return 12;
        (void)allAccepted; // the failure may surface at a write or at Close
        return code == -1 && message == "open or write error" ? 0 : 14;
    });
    if (rc == -1)
        GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(rc, 0);
}
