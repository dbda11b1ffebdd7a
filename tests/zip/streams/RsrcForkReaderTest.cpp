// Tests of RsrcForkReader: reading resource forks from AppleDouble files, macOS's own among them.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/RsrcForkReader.h"
#include "zip/streams/RsrcForkWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using qmdtest::TempFolder;

namespace {

// A file whose resource fork holds "0123456789".
std::string FileWithTenByteFork(const TempFolder& temp)
{
    // The fork writer needs an existing item to attach the fork to, and an empty data file is
    // enough.
    qmdtest::WriteFile(temp / "file", "");
    RsrcForkWriter writer{FolderItem(temp / "file")};
    // Any failing step throws, so a test cannot go on to read a fork that was never written.
    if (!writer.Open() || !writer.Write("0123456789") || !writer.Close())
        throw std::runtime_error("cannot write the fork");
    return temp / "file";
}

} // namespace

TEST(RsrcForkReaderTest, ReadsTheForkMacOSWrote)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "test_file", "data");
    // The fork lives in the sidecar named "._" plus the file name; here the sidecar is copied from
    // a fixture.
    qmdtest::WriteFile(temp / "._test_file", qmdtest::ReadFile(qmdtest::StreamsData("._appledouble-rsrc")));
    RsrcForkReader reader{FolderItem(temp / "test_file")};
    ASSERT_TRUE(reader.Open());
    // The fork bytes as make-fixtures.py parsed them from the same file.
    EXPECT_EQ(reader.Read(100), qmdtest::Unhex("7265736f7572636520666f726b0a"));
    EXPECT_TRUE(reader.EndOfFile());
}

// Reads of 4 return 4, 4 and then the remaining 2 bytes, then nothing; counts of 0 and -5 return
// empty without moving the position.
TEST(RsrcForkReaderTest, TenBytesInReadsOfFour)
{
    TempFolder temp;
    RsrcForkReader reader{FolderItem(FileWithTenByteFork(temp))};
    // Before Open the reader already reports end of file and no error.
    EXPECT_TRUE(reader.EndOfFile()); // never opened
    EXPECT_FALSE(reader.HadError());
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.Read(4), "0123");
    EXPECT_EQ(reader.Read(0), "");
    EXPECT_EQ(reader.Read(-5), "");
    EXPECT_EQ(reader.Read(4), "4567");
    EXPECT_EQ(reader.Read(4), "89");
    EXPECT_EQ(reader.Read(4), "");
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.HadError());
}

// Skip(3) followed by a read of 2 gives "34"; Skip(100) with only 5 bytes left returns false, but
// it still reaches the end and records no error.
TEST(RsrcForkReaderTest, SkipPastTheEndStopsAtTheEndWithoutAnError)
{
    TempFolder temp;
    RsrcForkReader reader{FolderItem(FileWithTenByteFork(temp))};
    ASSERT_TRUE(reader.Open());
    EXPECT_TRUE(reader.Skip(3));
    EXPECT_EQ(reader.Read(2), "34");
    EXPECT_FALSE(reader.Skip(100));
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.HadError());
}

// Without a "._" sidecar the fork reads as empty, and opening it does not create a sidecar.
TEST(RsrcForkReaderTest, AFileWithoutAForkHasAnEmptyOne)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "plain", "data");
    RsrcForkReader reader{FolderItem(temp / "plain")};
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.Read(10), "");
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(qmdtest::PathExists(temp / "._plain"));
}

// A missing item fails Open without recording an error, so the description stays at code 0 with an
// empty message; Read and Skip throw because the reader never opened.
TEST(RsrcForkReaderTest, AMissingItemCannotBeOpened)
{
    TempFolder temp;
    RsrcForkReader reader{FolderItem(temp / "missing")};
    EXPECT_FALSE(reader.Open());
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_THROW(reader.Read(1), RuntimeException);
    EXPECT_THROW(reader.Skip(1), RuntimeException);
    std::int64_t code = 1;
    std::string message = "x";
    reader.GetErrorDescription(code, message);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "");
}

// A sidecar that does not parse as AppleDouble makes Open fail and records an error whose message
// repeats the code.
TEST(RsrcForkReaderTest, AForeignFileUnderTheNameIsAnErrorWithItsCode)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "");
    qmdtest::WriteFile(temp / "._file", "not AppleDouble");
    RsrcForkReader reader{FolderItem(temp / "file")};
    EXPECT_FALSE(reader.Open());
    EXPECT_TRUE(reader.HadError());
    std::int64_t code = 0;
    std::string message;
    reader.GetErrorDescription(code, message);
    EXPECT_EQ(code, -50); // paramErr
    EXPECT_EQ(message, "open or read error (-50)");
}
