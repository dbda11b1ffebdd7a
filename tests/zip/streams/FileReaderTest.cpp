// Tests of FileReader: reading to the end, skipping, opening failures and misuse.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/FileReader.h"

#include <gtest/gtest.h>

using qmdtest::TempFolder;

TEST(FileReaderTest, ReadsToTheEndInPieces)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", "0123456789");
    FileReader reader(FolderItem(temp / "f"));
    // Before Open, the reader reports end of file.
    EXPECT_TRUE(reader.EndOfFile()); // not open yet
    ASSERT_TRUE(reader.Open());
    // Opening an already open reader succeeds again.
    EXPECT_TRUE(reader.Open());
    EXPECT_EQ(reader.Read(4), "0123");
    EXPECT_TRUE(reader.Skip(2));
    // A read past the end returns only what is left, and a read at the end returns an empty
    // string.
    EXPECT_EQ(reader.Read(100), "6789");
    EXPECT_EQ(reader.Read(1), "");
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.HadError());
    reader.Close();
    EXPECT_TRUE(reader.EndOfFile());
    reader.Close(); // harmless
}

TEST(FileReaderTest, SkipOnlyWithinTheFile)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", "0123456789");
    FileReader reader(FolderItem(temp / "f"));
    ASSERT_TRUE(reader.Open());
    reader.Read(3);
    // Skipping past the end fails without setting an error or moving the position; UINT64_MAX is
    // refused the same way, while skipping exactly to the end succeeds.
    EXPECT_FALSE(reader.Skip(8));
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Read(1), "3"); // the position did not move
    EXPECT_FALSE(reader.Skip(UINT64_MAX));
    EXPECT_TRUE(reader.Skip(6));
    EXPECT_TRUE(reader.EndOfFile());
}

TEST(FileReaderTest, AMissingFileGivesAnError)
{
    TempFolder temp;
    FileReader reader(FolderItem(temp / "missing"));
    EXPECT_FALSE(reader.Open());
    EXPECT_TRUE(reader.HadError());
    std::int64_t code = 0;
    std::string message;
    reader.GetErrorDescription(code, message);
    // A missing file reports code -1 with a fixed message until ClearError resets both. Reads and
    // skips on a reader that never opened throw.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(message, "open or read error");
    reader.ClearError();
    reader.GetErrorDescription(code, message);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "");
    EXPECT_THROW(reader.Read(1), RuntimeException);
    EXPECT_THROW(reader.Skip(1), RuntimeException);
}
