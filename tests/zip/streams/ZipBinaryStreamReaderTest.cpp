// Tests of ZipBinaryStreamReader: prefix, stream stretch and suffix handed out in order, its end and its errors.
#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/streams/ZipBinaryStreamReader.h"

#include <gtest/gtest.h>

namespace {

// The two bytes handed out before the stream's stretch.
const std::string kPrefix("\x78\x9C", 2);

} // namespace

TEST(ZipBinaryStreamReaderTest, AnEmptyStretchGivesThePrefixThenTheEnd)
{
    // With length 0 the stream's "ignored" bytes are never read.
    ZipBinaryStreamReader reader(std::make_shared<BinaryStream>(std::string("ignored")), 0, kPrefix, "");
    EXPECT_EQ(reader.Read(4096), kPrefix);
    EXPECT_EQ(reader.Read(4096), "");
    // Reading past the end sets -39 and counts as the end, not as a read error.
    EXPECT_EQ(reader.LastError(), -39);
    EXPECT_EQ(reader.ErrorValue(), -39);
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.ReadError());
}

TEST(ZipBinaryStreamReaderTest, OneReadMaySpanAllThreeParts)
{
    auto stream = std::make_shared<BinaryStream>(std::string("..DATA.."));
    stream->SetPosition(2);
    // Position 2 and length 4 select "DATA"; Remaining is 3 + 4 + 3 = 10.
    ZipBinaryStreamReader reader(stream, 4, "PRE", "SUF");
    EXPECT_EQ(reader.Remaining(), 10);
    EXPECT_EQ(reader.Read(1), "P");
    EXPECT_EQ(reader.Read(0), "");
    // Crosses from the prefix into the stretch: "RE" then "DA".
    EXPECT_EQ(reader.Read(4), "REDA");
    EXPECT_EQ(reader.Read(100), "TASUF"); // more than is left: what is left, no error
    EXPECT_EQ(reader.LastError(), 0);
    // 2 + 4 bytes in, where the stretch ends.
    EXPECT_EQ(stream->Position(), 6u);     // the stream was read, not repositioned
}

TEST(ZipBinaryStreamReaderTest, APrefixIsHandedOutByteByByte)
{
    ZipBinaryStreamReader reader(std::make_shared<BinaryStream>(std::string("xyz")), 3, kPrefix, "");
    EXPECT_EQ(reader.Read(1), "\x78");
    EXPECT_EQ(reader.Read(1), "\x9C");
    EXPECT_EQ(reader.Read(1), "x");
}

TEST(ZipBinaryStreamReaderTest, ATruncatedStreamGivesFewerBytesWithoutAnError)
{
    auto stream = std::make_shared<BinaryStream>(std::string("abc"));
    // The stretch claims 10 bytes but the stream has 3.
    ZipBinaryStreamReader reader(stream, 10, kPrefix, "");
    EXPECT_EQ(reader.Read(12), kPrefix + "abc");
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_EQ(reader.LastError(), 0);
}

// Reading a closed stream gives an empty result and -1.
TEST(ZipBinaryStreamReaderTest, AFailingStreamIsCaughtAsError)
{
    auto stream = std::make_shared<BinaryStream>(std::string("abc"));
    stream->Close();
    ZipBinaryStreamReader reader(stream, 3, "", "");
    EXPECT_EQ(reader.Read(2), "");
    EXPECT_EQ(reader.LastError(), -1);
}
