// Tests of StringReader: a source over bytes in memory, open from the start.
#include "zip/platform/Exceptions.h"
#include "zip/streams/StringReader.h"

#include <gtest/gtest.h>

// Read returns at most the bytes left: 2 of 3, then the last one, then empty; Skip at the end
// returns false without recording an error.
TEST(StringReaderTest, ReadsItsBytesFrontToBack)
{
    StringReader reader("abc");
    EXPECT_TRUE(reader.Open());
    EXPECT_EQ(reader.Read(2), "ab");
    EXPECT_EQ(reader.Read(5), "c");
    EXPECT_EQ(reader.Read(1), "");
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.Skip(1));
    EXPECT_FALSE(reader.HadError());
}

// A reader over no bytes is at end of file without being opened.
TEST(StringReaderTest, EmptyBytesAreAtTheEndAtOnce)
{
    StringReader reader("");
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_EQ(reader.Read(10), "");
}

// After Close, Open refuses to start again and records an error, and Read throws.
TEST(StringReaderTest, ClosingEndsItForGood)
{
    StringReader reader("abc");
    reader.Close();
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.Open());
    EXPECT_TRUE(reader.HadError());
    EXPECT_THROW(reader.Read(1), RuntimeException);
}
