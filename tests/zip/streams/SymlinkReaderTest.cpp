// Tests of SymlinkReader: link targets of any length, read whole, and the failures of a non-link.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/streams/SymlinkReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

using qmdtest::TempFolder;

// The target text is returned as stored and is not resolved.
TEST(SymlinkReaderTest, ReadsTheTargetText)
{
    TempFolder temp;
    ASSERT_EQ(::symlink("../x/file", (temp / "link").c_str()), 0);
    SymlinkReader reader(WexFolderItem(FolderItem(temp / "link")));
    ASSERT_TRUE(reader.Open());
    // Skip returns false and consumes nothing: the following Read still returns the whole 9-byte
    // target.
    EXPECT_FALSE(reader.Skip(10));
    EXPECT_EQ(reader.Read(100), "../x/file");
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.HadError());
}

// A target longer than any fixed buffer: Linux allows up to 4095 bytes.
TEST(SymlinkReaderTest, ALongTargetIsReadWhole)
{
    TempFolder temp;
    std::string target;
    // Repeats a 9-byte segment until there are at least 4095 bytes, then cuts to exactly 4095.
    while (target.size() < 4095)
        target += "abcdefgh/";
    target.resize(4095);
    ASSERT_EQ(::symlink(target.c_str(), (temp / "long").c_str()), 0);
    SymlinkReader reader(WexFolderItem(FolderItem(temp / "long")));
    ASSERT_TRUE(reader.Open());
    std::string read;
    // Reads of 1000 take five calls: four full ones and a last one of 95 bytes.
    while (!reader.EndOfFile())
        read += reader.Read(1000);
    EXPECT_EQ(read, target);
}

// A regular file and a missing path both fail Open with code -1 and no exception; Close does not
// throw, but Read does.
TEST(SymlinkReaderTest, NotALinkIsAnErrorAndNothingRaises)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "x");
    for (const char* name : {"file", "missing"}) {
        SymlinkReader reader(WexFolderItem(FolderItem(temp / name)));
        EXPECT_FALSE(reader.Open()) << name;
        EXPECT_TRUE(reader.HadError()) << name;
        std::int64_t code = 0;
        std::string message;
        reader.GetErrorDescription(code, message);
        EXPECT_EQ(code, -1);
        EXPECT_EQ(message, "open or read error");
        EXPECT_TRUE(reader.EndOfFile());
        EXPECT_NO_THROW(reader.Close());
        EXPECT_THROW(reader.Read(1), RuntimeException);
    }
}

// Open on an already open reader keeps the target read the first time; only after Close does Open
// read the replaced link.
TEST(SymlinkReaderTest, OpenReadsTheLinkOnlyWhenClosed)
{
    TempFolder temp;
    ASSERT_EQ(::symlink("first", (temp / "link").c_str()), 0);
    SymlinkReader reader(WexFolderItem(FolderItem(temp / "link")));
    ASSERT_TRUE(reader.Open());
    ::unlink((temp / "link").c_str());
    ASSERT_EQ(::symlink("second", (temp / "link").c_str()), 0);
    EXPECT_TRUE(reader.Open());
    EXPECT_EQ(reader.Read(10), "first");
    reader.Close();
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.Read(10), "second");
}
