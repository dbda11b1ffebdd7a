// Tests of sequential writing: the exact output, data descriptors, empty members, refused writes and what Close answers.
#include "ZipWriteTestSupport.h"

#include "zip/streams/ZipSeqOutputStream.h"

#include <gtest/gtest.h>

namespace qmdtest {
namespace {

// An archive written to a sequential stream whose handler keeps the bytes.
struct Sequential {
    std::shared_ptr<ZipSeqOutputStream> output = std::make_shared<ZipSeqOutputStream>();
    std::string bytes;
    int closes = 0;
    // The handler refuses the bytes while this is set.
    bool refuse = false;
    ZipArchive archive;

    Sequential()
    {
        output->SetWriteHandler([this](const MemoryBlock& block, bool& error) {
            if (refuse)
                error = true;
            else
                bytes += block.View();
        });
        output->SetCloseHandler([this] { ++closes; });
        EXPECT_TRUE(archive.OpenForSequentialWriting(output, nullptr));
    }
};

TEST(ZipSequentialTest, WithoutMembersItIsTheEndRecord)
{
    Sequential s;
    EXPECT_TRUE(s.archive.IsWritable());
    EXPECT_TRUE(s.archive.Close());
    EXPECT_EQ(s.bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    EXPECT_EQ(s.closes, 1);
}

TEST(ZipSequentialTest, AStoredMemberByteForByte)
{
    Sequential s;
    ASSERT_EQ(AddBytes(s.archive, "n", "abc", false), 1);
    ASSERT_TRUE(s.archive.Close());
    const std::string& b = s.bytes;
    ASSERT_EQ(b.size(), 31 + 3 + 16 + 47 + 22u);
    EXPECT_EQ(U16At(b, 6), 8);     // sizes follow the data
    EXPECT_EQ(U32At(b, 14), 0u);   // no CRC in the local header
    EXPECT_EQ(U32At(b, 18), 3u);   // stored: its size
    EXPECT_EQ(U32At(b, 22), 3u);
    EXPECT_EQ(b.substr(31, 3), "abc");
    EXPECT_EQ(b.substr(34, 16), LE32(0x08074B50) + LE32(ZipConfig::CRC32(0, "abc")) + LE32(3) + LE32(3));
    EXPECT_EQ(U32At(b, 50 + 42), 0u); // the record's local header offset
    EXPECT_EQ(U32At(b, 97 + 12), 47u);
    EXPECT_EQ(U32At(b, 97 + 16), 50u);
    EXPECT_EQ(ReadBackBytes(b), (Contents{{"n", "abc"}}));
}

TEST(ZipSequentialTest, ADeflatedMembersDescriptorFollowsItsData)
{
    Sequential s;
    const std::string data(20'000, 'q');
    ASSERT_EQ(AddBytes(s.archive, "d", data, true), 1);
    const std::uint32_t csize = s.archive.Entry(1)->CompressedSize();
    ASSERT_TRUE(s.archive.Close());
    const std::string& b = s.bytes;
    EXPECT_EQ(U32At(b, 18), 0u); // deflated: unknown when the header went out
    EXPECT_EQ(b.substr(31, csize), RawDeflate(data));
    EXPECT_EQ(b.substr(31 + csize, 16),
              LE32(0x08074B50) + LE32(ZipConfig::CRC32(0, data)) + LE32(csize) + LE32(20'000));
    EXPECT_EQ(ReadBackBytes(b), (Contents{{"d", data}}));
}

// A member without data is complete with its local header: no descriptor,
// and no flag saying one follows, which streaming readers would wait for.
TEST(ZipSequentialTest, AnEmptyMemberHasNoDescriptorAndNoFlagForOne)
{
    Sequential s;
    ASSERT_EQ(AddBytes(s.archive, "e", "", true), 1);
    ASSERT_EQ(AddBytes(s.archive, "f/", "", true), 2);
    EXPECT_EQ(s.archive.Entry(1)->z_Header().UInt16Value(8), 0);
    ASSERT_TRUE(s.archive.Close());
    EXPECT_EQ(U16At(s.bytes, 6), 0);
    EXPECT_EQ(U32At(s.bytes, 31), 0x04034B50u); // the next member right away
}

// A write the output refuses: the member fails with the designed message,
// later members step over its bytes, and Close answers False, since the
// output is not a whole archive.
TEST(ZipSequentialTest, ARefusedWriteFailsTheMemberAndTheClose)
{
    Sequential s;
    ASSERT_EQ(AddBytes(s.archive, "a", "first", false), 1);
    s.output->SetWriteHandler([&s, calls = 0](const MemoryBlock& block, bool& error) mutable {
        error = ++calls == 2; // the data, after the local header went out
        if (!error)
            s.bytes += block.View();
    });
    EXPECT_EQ(AddBytes(s.archive, "b", "second", false), -2);
    EXPECT_EQ(s.archive.ErrorMessage(), "Write error, the archived item may be corrupted");
    EXPECT_EQ(AddBytes(s.archive, "c", "third", false), 2);
    EXPECT_FALSE(s.archive.Close());
    EXPECT_EQ(s.archive.ErrorMessage(), "Writing to the sequential output failed; the archive is incomplete");
    EXPECT_EQ(s.closes, 1);
    // Everything the output took still makes an archive with the members listed.
    EXPECT_EQ(ReadBackBytes(s.bytes), (Contents{{"a", "first"}, {"c", "third"}}));
}

TEST(ZipSequentialTest, AfterFlushNothingMayFollowTheDirectory)
{
    Sequential s;
    ASSERT_EQ(AddBytes(s.archive, "a", "1", false), 1);
    ASSERT_TRUE(s.archive.Flush());
    const std::string flushed = s.bytes;
    EXPECT_EQ(AddBytes(s.archive, "b", "2", false), -2);
    EXPECT_EQ(s.archive.ErrorMessage(), "Write error, the archived item may be corrupted");
    EXPECT_EQ(s.bytes, flushed);
    EXPECT_TRUE(s.archive.Close()); // nothing changed since the directory
    EXPECT_EQ(s.bytes, flushed);

    Sequential t;
    ASSERT_TRUE(t.archive.Flush());
    ASSERT_TRUE(t.archive.SetComment("late"));
    EXPECT_FALSE(t.archive.Close());
    EXPECT_EQ(t.archive.ErrorMessage(), "The directory has already been written to the sequential output");
}

TEST(ZipSequentialTest, WhatASequentialArchiveCannotDo)
{
    Sequential s;
    ASSERT_EQ(AddBytes(s.archive, "a", "1", false), 1);
    s.archive.Mark();
    ASSERT_EQ(AddBytes(s.archive, "b", "2", false), 2);
    EXPECT_FALSE(s.archive.Rollback());
    EXPECT_EQ(s.archive.ErrorMessage(), "An archive written sequentially cannot be rolled back");
    EXPECT_FALSE(s.archive.Compact());
    EXPECT_EQ(s.archive.ErrorMessage(), "An archive written sequentially cannot be compacted");
    // A duplicate takes the member's extra field from its record.
    EXPECT_EQ(s.archive.AddFakeDuplicate(s.archive.Entry(1), "dup", std::nullopt, nullptr), 3);
    EXPECT_FALSE(s.archive.OpenForSequentialWriting(std::make_shared<ZipSeqOutputStream>(), nullptr));
    EXPECT_EQ(s.archive.ErrorMessage(), "Unexpected error (exception)");
    EXPECT_EQ(s.archive.EntryCount(), 3);
    ASSERT_TRUE(s.archive.Close());
    EXPECT_EQ(ReadBackBytes(s.bytes), (Contents{{"a", "1"}, {"b", "2"}, {"dup", "1"}}));

    ZipArchive none;
    EXPECT_FALSE(none.OpenForSequentialWriting(nullptr, nullptr));
    EXPECT_EQ(none.ErrorMessage(), "No output stream specified");
    EXPECT_FALSE(none.IsOpen());
}

} // namespace
} // namespace qmdtest
