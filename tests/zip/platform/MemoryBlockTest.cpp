// Tests of MemoryBlock: typed access in both byte orders and bounds checks.
#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"

#include <gtest/gtest.h>

TEST(MemoryBlockTest, TypedValuesInBothByteOrders)
{
    // Little-endian by default, so the bytes 50 4B 01 02 read as 0x02014B50.
    MemoryBlock block(std::string_view("\x50\x4B\x01\x02\x34\x12\x78\x56\x34\x12\xF0\xDE\xBC\x9A", 14));
    EXPECT_EQ(block.UInt32Value(0), 0x02014B50u);
    EXPECT_EQ(block.UInt16Value(4), 0x1234u);
    // The eight bytes from offset 6, 78 56 34 12 F0 DE BC 9A, read low byte first as
    // 0x9ABCDEF012345678.
    EXPECT_EQ(block.UInt64Value(6), 0x9ABCDEF012345678ull);
    // Bytes BC 9A make 0x9ABC, a negative value once read as signed.
    EXPECT_EQ(block.Int16Value(12), static_cast<std::int16_t>(0x9ABC));
    block.SetLittleEndian(false);
    EXPECT_EQ(block.UInt32Value(0), 0x504B0102u);
    // Stores big-endian at an unaligned offset, byte A1 first.
    block.SetUInt32Value(1, 0xA1B2C3D4);
    EXPECT_EQ(block.StringValue(1, 4), "\xA1\xB2\xC3\xD4");
    block.SetLittleEndian(true);
    block.SetUInt16Value(12, 0xBEEF);
    EXPECT_EQ(block.StringValue(12, 2), "\xEF\xBE");
}

TEST(MemoryBlockTest, AccessOutsideTheBlockRaisesOutOfBounds)
{
    MemoryBlock block(4);
    EXPECT_NO_THROW(block.UInt32Value(0));
    // A UInt32 at 1 in a four-byte block would need byte 4, one past the end.
    EXPECT_THROW(block.UInt32Value(1), OutOfBoundsException);
    EXPECT_THROW(block.UInt8Value(4), OutOfBoundsException);
    EXPECT_THROW(block.StringValue(2, 3), OutOfBoundsException);
    EXPECT_THROW(block.SetStringValue(3, "ab"), OutOfBoundsException);
    // An offset of SIZE_MAX must not wrap round to pass the bounds check.
    EXPECT_THROW(block.StringValue(static_cast<std::size_t>(-1), 2), OutOfBoundsException);
    // A Pascal string whose length byte runs past the end.
    MemoryBlock pascal(std::string_view("\x05" "abc", 4));
    // A length byte of 5 needs six bytes, but the block holds four.
    EXPECT_THROW(pascal.PStringValue(0), OutOfBoundsException);
    EXPECT_EQ(MemoryBlock(std::string_view("\x03" "abc", 4)).PStringValue(0), "abc");
}

TEST(MemoryBlockTest, GrowingZeroFillsAndKeepsBytes)
{
    MemoryBlock block(std::string_view("xy"));
    // Growing adds zero bytes after the kept ones; shrinking keeps the leading bytes.
    block.SetSize(5);
    EXPECT_EQ(block.ToString(), std::string("xy\0\0\0", 5));
    block.SetSize(1);
    EXPECT_EQ(block.ToString(), "x");
}
