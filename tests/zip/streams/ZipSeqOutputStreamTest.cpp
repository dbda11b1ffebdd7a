// Tests of ZipSeqOutputStream: bytes handed to the write handler, counted only when accepted.
#include "zip/streams/ZipSeqOutputStream.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ZipSeqOutputStreamTest, WritesReachTheHandlerLittleEndianAndAreCounted)
{
    ZipSeqOutputStream stream;
    EXPECT_EQ(stream.SeqStreamLength(), 0u);
    EXPECT_FALSE(stream.SeqStreamHadError());
    std::string received;
    stream.SetWriteHandler([&received](const MemoryBlock& bytes, bool&) { received += bytes.ToString(); });
    EXPECT_TRUE(stream.Write("abc"));
    EXPECT_TRUE(stream.WriteUInt16(0x1234));
    EXPECT_TRUE(stream.WriteUInt32(0x04034B50));
    stream.WriteUInt8(0xFF);   // the base's other writing operations come
    stream.WriteUInt64(1);     // through the handler too
    EXPECT_TRUE(stream.Write(""));
    EXPECT_EQ(received, std::string("abc\x34\x12PK\x03\x04\xFF\x01\0\0\0\0\0\0\0", 18));
    EXPECT_EQ(stream.SeqStreamLength(), 18u);
}

TEST(ZipSeqOutputStreamTest, ARefusedWriteIsNotCountedAndTheErrorStays)
{
    ZipSeqOutputStream stream;
    int call = 0;
    stream.SetWriteHandler([&call](const MemoryBlock&, bool& error) { error = ++call == 2; });
    EXPECT_TRUE(stream.Write("12345"));
    EXPECT_FALSE(stream.Write("67890"));
    EXPECT_TRUE(stream.Write("ab"));
    EXPECT_EQ(stream.SeqStreamLength(), 7u);
    EXPECT_TRUE(stream.SeqStreamHadError());
}

TEST(ZipSeqOutputStreamTest, WithoutHandlersWritesCountAndCloseDoesNothing)
{
    ZipSeqOutputStream stream;
    stream.Write(std::string(10, 'x'));
    stream.Write(std::string(20, 'y'));
    EXPECT_EQ(stream.SeqStreamLength(), 30u);
    stream.Close();
    EXPECT_TRUE(stream.IsOpen()); // the base is not closed
    EXPECT_TRUE(stream.SetLength(30));
}

// The archive sets the stream's length to its whole size at the end: that
// must cost nothing, however large the archive (the base stays empty).
TEST(ZipSeqOutputStreamTest, SettingTheLengthTouchesNothing)
{
    ZipSeqOutputStream stream;
    EXPECT_TRUE(stream.SetLength(std::uint64_t{8} << 40));
    EXPECT_EQ(stream.Length(), 0u);
    EXPECT_EQ(stream.SeqStreamLength(), 0u);
}

TEST(ZipSeqOutputStreamTest, FixedWidthWritesReuseOneBlock)
{
    ZipSeqOutputStream stream;
    std::vector<const MemoryBlock*> blocks;
    stream.SetWriteHandler([&blocks](const MemoryBlock& bytes, bool&) { blocks.push_back(&bytes); });
    stream.WriteUInt16(1);
    stream.WriteUInt16(2);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], blocks[1]);
    EXPECT_EQ(blocks[1]->UInt16Value(0), 2u);
}

TEST(ZipSeqOutputStreamTest, EveryCloseRaisesTheCloseHandler)
{
    ZipSeqOutputStream stream;
    int closes = 0;
    stream.SetCloseHandler([&closes] { ++closes; });
    stream.Close();
    stream.Close();
    EXPECT_EQ(closes, 2);
}
