// Tests of compaction: members moved down in place, data-descriptor headers rewritten, damaged archives, failures midway.
#include "ZipWriteTestSupport.h"

#include <gtest/gtest.h>

namespace qmdtest {
namespace {

// An archive opened writable on a stream of these bytes.
struct OnStream {
    std::shared_ptr<TestStream> stream;
    ZipArchive archive;

    explicit OnStream(const std::string& bytes) : stream(std::make_shared<TestStream>(bytes))
    {
        EXPECT_TRUE(archive.Open(stream, true, nullptr, false, true)) << archive.ErrorMessage();
    }
};

TEST(ZipCompactTest, MembersMoveDownOverRemovedOnes)
{
    // Members at 0 (100 bytes), 100 (removed) and 250 (50 bytes).
    const Built b = BuildZip({{.name = "a", .data = std::string(69, 'a')},
                              {.name = "b", .data = std::string(119, 'b')},
                              {.name = "c", .data = std::string(19, 'c')}});
    ASSERT_EQ(b.local, (std::vector<std::size_t>{0, 100, 250}));
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(2));
    ASSERT_TRUE(s.archive.Compact()) << s.archive.ErrorMessage();
    EXPECT_EQ(s.archive.Entry(2)->z_Header().UInt32Value(42), 100u);
    ASSERT_TRUE(s.archive.Close());
    const std::string after = s.stream->Bytes();
    EXPECT_EQ(after.substr(0, 150), b.bytes.substr(0, 100) + b.bytes.substr(250, 50));
    EXPECT_EQ(U32At(after, 150), 0x02014B50u); // the directory right after
    EXPECT_EQ(ReadBackBytes(after), (Contents{{"a", std::string(69, 'a')}, {"c", std::string(19, 'c')}}));
}

TEST(ZipCompactTest, TheLowestMemberGoesToTheStart)
{
    const Built b = BuildZip({{.name = "gone", .data = "xxxx"}, {.name = "a", .data = "data"}});
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(1));
    ASSERT_TRUE(s.archive.Compact());
    ASSERT_TRUE(s.archive.Close());
    const std::string after = s.stream->Bytes();
    EXPECT_EQ(after.substr(0, 35), b.bytes.substr(b.local[1], 35));
    EXPECT_EQ(after.size(), 35 + 47 + 22u);
    EXPECT_EQ(ReadBackBytes(after), (Contents{{"a", "data"}}));
}

TEST(ZipCompactTest, NothingToDo)
{
    OnStream empty("");
    EXPECT_TRUE(empty.archive.Compact());
    ASSERT_TRUE(empty.archive.Close());
    EXPECT_EQ(empty.stream->Bytes().size(), 22u);

    // A compact archive is not written to while compacting: a stream that
    // refuses every write lets it pass.
    const Built b = BuildZip({{.name = "a", .data = "1"}, {.name = "b", .data = "2"}});
    OnStream s(b.bytes);
    s.stream->failAfter = 0;
    EXPECT_TRUE(s.archive.Compact());
    EXPECT_EQ(s.stream->refusals, 0);

    std::unique_ptr<ZipArchive> readOnly = OpenBytes(b.bytes);
    EXPECT_FALSE(readOnly->Compact());
    EXPECT_EQ(readOnly->ErrorMessage(), "Archive was opened read-only");
}

// A member written with a data descriptor: its moved local header holds
// the CRC and sizes and lacks bit 3, which its record keeps; it reads, and
// a second compaction takes it as it is.
TEST(ZipCompactTest, DataDescriptorMembers)
{
    const Built b = BuildZip({{.name = "gone", .data = "x"},
                              {.name = "d", .data = "descriptor data", .method = 8, .descriptor = true},
                              {.name = "s", .data = "stored", .descriptor = true}});
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(1));
    ASSERT_TRUE(s.archive.Compact()) << s.archive.ErrorMessage();
    ASSERT_TRUE(s.archive.Flush());
    const std::string once = s.stream->Bytes();
    EXPECT_EQ(U16At(once, 6), 0);
    EXPECT_EQ(U32At(once, 14), ZipConfig::CRC32(0, "descriptor data"));
    EXPECT_EQ(s.archive.Entry(1)->z_Header().UInt16Value(8), 8);
    // The next member begins right after the data: the descriptor is gone.
    const std::uint32_t next = 30 + 1 + s.archive.Entry(1)->CompressedSize();
    EXPECT_EQ(s.archive.Entry(2)->z_Header().UInt32Value(42), next);
    EXPECT_EQ(ReadBack(s.archive), (Contents{{"d", "descriptor data"}, {"s", "stored"}}));
    ASSERT_TRUE(s.archive.Compact());
    ASSERT_TRUE(s.archive.Close());
    EXPECT_EQ(s.stream->Bytes(), once);
}

TEST(ZipCompactTest, AMemberThatFailsItsCheckStopsCompaction)
{
    Built b = BuildZip({{.name = "gone", .data = "xxxx"},
                        {.name = "a", .data = "aaaa"},
                        {.name = "b", .data = "bbbb"},
                        {.name = "c", .data = "cccc"}});
    Put16(b.bytes, b.local[2] + Local::Method, 8);
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(1));
    s.archive.Mark();
    EXPECT_FALSE(s.archive.Compact());
    EXPECT_EQ(s.archive.ErrorMessage(), "File Headers mismatch (archive appears to be severely corrupted)");
    EXPECT_FALSE(s.archive.Rollback());
    // "a" moved down, "b" and "c" where they were; the directory lists all.
    EXPECT_EQ(s.archive.Entry(1)->z_Header().UInt32Value(42), 0u);
    EXPECT_EQ(s.archive.Entry(3)->z_Header().UInt32Value(42), b.local[3]);
    ASSERT_TRUE(s.archive.Close());
    const Contents after = ReadBackBytes(s.stream->Bytes());
    EXPECT_EQ(after.at("a"), "aaaa");
    EXPECT_EQ(after.at("c"), "cccc");

    Built bad = BuildZip({{.name = "a", .data = "aaaa"}, {.name = "b", .data = "bbbb"}});
    Put32(bad.bytes, bad.local[1], 0x12345678);
    OnStream t(bad.bytes);
    EXPECT_FALSE(t.archive.Compact());
    EXPECT_EQ(t.archive.ErrorMessage(),
              "Invalid Local File Header signature (archive appears to be severely corrupted)");
}

// A damaged archive whose member, by its own headers, reaches over the next
// one: moving it could only go up, over bytes not yet moved. Refused, and
// nothing is written.
TEST(ZipCompactTest, OverlappingMembersAreRefused)
{
    Built b = BuildZip({{.name = "gone", .data = "x"}, {.name = "a", .data = "aaaa"}, {.name = "b", .data = "bbbb"}});
    // "a" says its data is 40 bytes, in both headers: it reaches into "b".
    Put32(b.bytes, b.local[1] + Local::CompressedSize, 40);
    Put32(b.bytes, b.central[1] + Central::CompressedSize, 40);
    OnStream s(b.bytes);
    s.stream->failAfter = 0;
    EXPECT_FALSE(s.archive.Compact());
    EXPECT_EQ(s.archive.ErrorMessage(),
              "Members overlap or reach into the directory (archive appears to be severely corrupted)");
    EXPECT_EQ(s.stream->refusals, 0);
}

// A device that fails while members move: the message names every member
// that may not read back, and all the others do, whether the old directory
// stays in the file or a new one is written later.
TEST(ZipCompactTest, AWriteErrorMidwayNamesWhatMayBeLost)
{
    std::vector<Member> members;
    for (int i = 0; i < 6; ++i)
        members.push_back({.name = "m" + std::to_string(i), .data = std::string(3000 + 997 * i, 'a' + i)});
    const Built b = BuildZip(members);
    for (const std::uint64_t budget : {0u, 31u, 5000u, 9000u, 14000u}) {
        for (const bool recovers : {false, true}) {
            SCOPED_TRACE(std::to_string(budget) + (recovers ? " recovering" : " failing"));
            OnStream s(b.bytes);
            ASSERT_TRUE(s.archive.RemoveEntry(1));
            s.stream->failAfter = budget;
            EXPECT_FALSE(s.archive.Compact());
            const std::string message = s.archive.ErrorMessage();
            EXPECT_EQ(message.rfind("Compact() encountered an unexpected error (", 0), 0u) << message;
            if (recovers)
                s.stream->failAfter.reset();
            s.archive.Close();
            const Contents after = ReadBackBytes(s.stream->Bytes());
            const std::size_t list = message.find("may no longer read back: ");
            for (int i = 1; i < 6; ++i) {
                const std::string name = "m" + std::to_string(i);
                if (list != std::string::npos && message.find('"' + name + '"', list) != std::string::npos)
                    continue; // named as possibly lost
                EXPECT_EQ(after.count(name) == 1 ? after.at(name) : "<missing>", members[i].data) << name;
            }
        }
    }
}

} // namespace
} // namespace qmdtest
