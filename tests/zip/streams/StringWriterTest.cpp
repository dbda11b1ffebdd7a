// Tests of StringWriter: the growing block, preallocation, gaps, reuse of the block and misuse.
#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/streams/StringWriter.h"

#include <gtest/gtest.h>

// PreAllocate(10) sizes the block to exactly 10 up front, so the two writes totalling 10 bytes fit
// without growth.
TEST(StringWriterTest, PreallocatedExactly)
{
    StringWriter writer;
    ASSERT_TRUE(writer.Open());
    writer.PreAllocate(10);
    EXPECT_EQ(writer.WrittenData()->Size(), 10u);
    writer.Write("abcd");
    writer.Write("efghij");
    EXPECT_EQ(writer.WrittenData()->Size(), 10u);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(writer.WrittenData()->ToString(), "abcdefghij");
}

// A first write grows the block to at least 65636 bytes: 5 bytes get 65636, 65636 bytes get
// exactly that, and 100000 bytes get their own size; Close then trims the block to the bytes
// written.
TEST(StringWriterTest, GrowthSteps)
{
    const struct {
        std::size_t write;
        std::size_t blockAfterWrite;
    } cases[] = {{5, 65636}, {65636, 65636}, {100'000, 100'000}};
    for (const auto& c : cases) {
        StringWriter writer;
        writer.Open();
        writer.Write(std::string(c.write, 'x'));
        EXPECT_EQ(writer.WrittenData()->Size(), c.blockAfterWrite) << c.write;
        writer.Close();
        EXPECT_EQ(writer.WrittenData()->Size(), c.write) << c.write;
    }
    // Once past its first step the block grows by half its size.
    StringWriter writer;
    // The 200000-byte write sizes the block to 200000; one more byte grows it by 100000 to 300000.
    writer.Open();
    writer.Write(std::string(200'000, 'x'));
    writer.Write("y");
    EXPECT_EQ(writer.WrittenData()->Size(), 300'000u);
}

// The three skipped bytes lie between "ab" at offset 0 and "cd" at offset 5, which puts the total
// at 7.
TEST(StringWriterTest, SkipLeavesAGap)
{
    StringWriter writer;
    writer.Open();
    writer.Write("ab");
    EXPECT_TRUE(writer.Skip(3));
    writer.Write("cd");
    writer.Close();
    ASSERT_EQ(writer.WrittenData()->Size(), 7u);
    EXPECT_EQ(writer.WrittenData()->StringValue(0, 2), "ab");
    EXPECT_EQ(writer.WrittenData()->StringValue(5, 2), "cd");
}

// A later, smaller announcement leaves the 100-byte block as it is.
TEST(StringWriterTest, ASmallerPreallocationChangesNothing)
{
    StringWriter writer;
    writer.Open();
    writer.PreAllocate(100);
    writer.PreAllocate(10);
    EXPECT_EQ(writer.WrittenData()->Size(), 100u);
}

// The announced size comes from an archive header: a member claiming 4 GiB
// must not make the writer take 4 GiB before a single byte arrives.
TEST(StringWriterTest, AnAnnouncedSizeDoesNotDriveTheAllocation)
{
    // However large the announcement, the block is held to kPreAllocateLimit, and Close trims it
    // to the 4 bytes written.
    StringWriter writer;
    writer.Open();
    writer.PreAllocate(std::uint64_t{4} << 30);
    EXPECT_LE(writer.WrittenData()->Size(), StringWriter::kPreAllocateLimit);
    writer.Write("tiny");
    writer.Close();
    EXPECT_EQ(writer.WrittenData()->ToString(), "tiny");
}

// Reopening reuses the same MemoryBlock object, so a pointer kept from the first cycle sees its
// content replaced by the second cycle's 3 bytes.
TEST(StringWriterTest, TheSameBlockServesEveryCycle)
{
    StringWriter writer;
    writer.Open();
    writer.Write("12345678");
    writer.Close();
    const std::shared_ptr<MemoryBlock> first = writer.WrittenData();
    writer.Open();
    writer.Write("abc");
    writer.Close();
    EXPECT_EQ(writer.WrittenData(), first);
    EXPECT_EQ(first->ToString(), "abc");
}

// Write and Skip on an unopened writer throw, while Close and Flush succeed and no error is
// recorded.
TEST(StringWriterTest, MisuseRaisesAndNothingElseFails)
{
    StringWriter writer;
    EXPECT_THROW(writer.Write("x"), RuntimeException);
    EXPECT_THROW(writer.Skip(1), RuntimeException);
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Flush());
    std::int64_t code = 5;
    std::string message = "x";
    writer.GetErrorDescription(code, message);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "");
}
