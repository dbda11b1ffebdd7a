// Tests of RsrcForkWriter: writing a resource fork into the AppleDouble file beside a file.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/RsrcForkReader.h"
#include "zip/streams/RsrcForkWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

using qmdtest::TempFolder;

namespace {

// Reads the whole fork in 4096-byte pieces until end of file; when Open fails it returns a marker
// string, so the comparison fails visibly instead of throwing.
std::string ForkOf(const std::string& path)
{
    RsrcForkReader reader{FolderItem(path)};
    if (!reader.Open())
        return "<cannot open>";
    std::string fork;
    while (!reader.EndOfFile())
        fork += reader.Read(4096);
    return fork;
}

} // namespace

// The first writer leaves a 24-byte fork; the second Open empties it, so only "new fork" (8 bytes)
// remains, and the data fork is untouched.
TEST(RsrcForkWriterTest, OpenEmptiesTheForkAndASecondOpenKeepsWhatWasWritten)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "data fork");
    {
        RsrcForkWriter writer{FolderItem(temp / "file")};
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("an old fork that is long"));
        ASSERT_TRUE(writer.Close());
    }
    RsrcForkWriter writer{FolderItem(temp / "file")};
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new "));
    // Opening again while already open keeps the position and the "new " already written.
    EXPECT_TRUE(writer.Open());
    // The 1 GiB announcement does not pad the fork: its final length is the 8 bytes written.
    writer.PreAllocate(1 << 30);
    ASSERT_TRUE(writer.Write("fork"));
    EXPECT_TRUE(writer.Flush());
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ForkOf(temp / "file"), "new fork");
    EXPECT_EQ(qmdtest::ReadFile(temp / "file"), "data fork");
    EXPECT_EQ(FolderItem(temp / "file").ResourceForkLength(), 8u);
}

// Skip(2) between "ab" and "cd" leaves two zero bytes inside the fork.
TEST(RsrcForkWriterTest, SkipLeavesAGap)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "");
    RsrcForkWriter writer{FolderItem(temp / "file")};
    ASSERT_TRUE(writer.Open());
    writer.Write("ab");
    EXPECT_TRUE(writer.Skip(2));
    writer.Write("cd");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ForkOf(temp / "file"), std::string("ab\0\0cd", 6));
}

// With nothing written, Close leaves no sidecar even after a 500-byte announcement, and the fork
// reads as empty.
TEST(RsrcForkWriterTest, NoWritesLeaveNoAppleDoubleFile)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "");
    RsrcForkWriter writer{FolderItem(temp / "file")};
    ASSERT_TRUE(writer.Open());
    writer.PreAllocate(500);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(qmdtest::PathExists(temp / "._file"));
    EXPECT_EQ(ForkOf(temp / "file"), "");
}

// For a missing item Open fails and Write then throws, yet Close succeeds and no sidecar is
// created.
TEST(RsrcForkWriterTest, AMissingItemCannotBeOpened)
{
    TempFolder temp;
    RsrcForkWriter writer{FolderItem(temp / "missing")};
    EXPECT_FALSE(writer.Open());
    EXPECT_THROW(writer.Write("x"), RuntimeException);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(qmdtest::PathExists(temp / "._missing"));
}

// Close on an unopened writer succeeds, while Write, Flush and Skip throw.
TEST(RsrcForkWriterTest, MisuseWithoutOpenRaises)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "");
    RsrcForkWriter writer{FolderItem(temp / "file")};
    EXPECT_TRUE(writer.Close());
    EXPECT_THROW(writer.Write("x"), RuntimeException);
    EXPECT_THROW(writer.Flush(), RuntimeException);
    EXPECT_THROW(writer.Skip(1), RuntimeException);
}

// A "._" link planted beside the destination (say by an earlier member of
// the same archive) must not carry the fork outside.
TEST(RsrcForkWriterTest, ALinkInPlaceOfTheAppleDoubleFileIsRefused)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "");
    qmdtest::WriteFile(temp / "elsewhere", "precious");
    ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "._file").c_str()), 0);
    RsrcForkWriter writer{FolderItem(temp / "file")};
    // Open fails with a nonzero code, and the file the link points to keeps its content.
    EXPECT_FALSE(writer.Open());
    std::int64_t code = 0;
    std::string message;
    writer.GetErrorDescription(code, message);
    EXPECT_NE(code, 0);
    EXPECT_EQ(message, "open or write error");
    EXPECT_EQ(qmdtest::ReadFile(temp / "elsewhere"), "precious");
}

// AppleDouble entry lengths are 32-bit: a fork cannot reach past 4 GiB, so
// a write there fails as on a full disk, and the failure sticks.
TEST(RsrcForkWriterTest, AFailedWriteIsStickyAndFailsClose)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "");
    RsrcForkWriter writer{FolderItem(temp / "file")};
    ASSERT_TRUE(writer.Open());
    // Skipping to 5 GiB only moves the position and succeeds; the limit takes effect at the first
    // Write beyond it.
    ASSERT_TRUE(writer.Skip(std::uint64_t{5} << 30));
    EXPECT_FALSE(writer.Write("beyond 4 GiB"));
    // After the first failed Write, every later Write, Skip, Flush and Close returns false as
    // well.
    EXPECT_FALSE(writer.Write("x"));
    EXPECT_FALSE(writer.Skip(1));
    EXPECT_FALSE(writer.Flush());
    EXPECT_FALSE(writer.Close());
    std::int64_t code = 0;
    std::string message;
    writer.GetErrorDescription(code, message);
    EXPECT_EQ(code, -34); // dskFulErr
    EXPECT_EQ(message, "open or write error");
}
