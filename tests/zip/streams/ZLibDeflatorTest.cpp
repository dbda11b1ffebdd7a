// Tests of ZLibDeflator: its output pieces, CRC-32, states and refusals, with Python's zlib inflating what it makes.
#include "../platform/PlatformTestSupport.h"

#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZLibStreamException.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps each output piece separately, so tests can check the number and size of pieces as well as
// the joined stream.
struct Collector {
    std::vector<std::string> pieces;
    ZLibStream::WriteProc Proc()
    {
        // Returning true accepts the piece; the std::any argument is ignored.
        return [this](const std::uint8_t* p, std::uint32_t n, std::any&) {
            pieces.emplace_back(reinterpret_cast<const char*>(p), n);
            return true;
        };
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& p : pieces)
            all += p;
        return all;
    }
};

// Builds a repeatable text of letters from 40 consecutive characters starting at 'A', driven by a
// linear congruential generator with a fixed seed.
std::string Pattern(std::size_t size)
{
    std::string data(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : data) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same on
        // every run.
        x = x * 1103515245 + 12345;
        c = static_cast<char>((x >> 16) % 40 + 'A');
    }
    return data;
}

} // namespace

// Finishing with no input yields the whole stream as one 8-byte piece; with the CRC enabled, an
// empty write leaves the CRC at 0 and the output the same.
TEST(ZLibDeflatorTest, FinishingAnEmptyStreamGivesEightBytes)
{
    Collector out;
    ZLibDeflator deflater(out.Proc(), -1);
    deflater.Finish();
    ASSERT_EQ(out.pieces.size(), 1u);
    EXPECT_EQ(qmdtest::Hex(out.pieces[0]), "789c030000000001");
    deflater.Finish(); // a second Finish hands out nothing and raises nothing
    EXPECT_EQ(out.pieces.size(), 1u);

    Collector other;
    ZLibDeflator empty(other.Proc(), -1);
    empty.EnableCRCCalculation();
    empty.Write(std::string_view());
    empty.Finish();
    EXPECT_EQ(empty.CRC(), 0);
    EXPECT_EQ(qmdtest::Hex(other.All()), "789c030000000001");
}

// Write after Finish throws ZLibStreamException with code -2.
TEST(ZLibDeflatorTest, WritingAfterFinishRaisesAStreamError)
{
    Collector out;
    ZLibDeflator deflater(out.Proc(), -1);
    deflater.Write("abc");
    deflater.Finish();
    try {
        deflater.Write("more");
        FAIL() << "no exception";
    } catch (const ZLibStreamException& e) {
        EXPECT_EQ(e.ErrorCode(), -2);
        // rfind starting at position 0 can only match at the start, so this checks that the
        // message begins with "stream error".
        EXPECT_EQ(e.Message().rfind("stream error", 0), 0u) << e.Message();
    }
}

// Large output comes in pieces of at most 64 KiB that together form one
// zlib stream; Python's zlib inflates it back to the input.
TEST(ZLibDeflatorTest, OutputInflatesBackWithPythonsZlib)
{
    // 900000 bytes are split unevenly at 123457 across two writes; level 0 keeps the output at
    // least as large as the input, which forces it into many pieces.
    const std::string data = Pattern(600'000) + std::string(300'000, 'x');
    Collector out;
    ZLibDeflator deflater(out.Proc(), 0); // stored blocks: output as large as the input
    deflater.EnableCRCCalculation();
    deflater.Write(data.substr(0, 123'457));
    deflater.Write(data.substr(123'457));
    deflater.Finish();
    EXPECT_EQ(deflater.CRC(), ZLibStream::CRC32(0, data));
    ASSERT_GT(out.pieces.size(), 2u);
    for (const std::string& piece : out.pieces)
        EXPECT_LE(piece.size(), 65536u);
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
    qmdtest::TempFolder temp;
    qmdtest::WriteFile(temp / "out.zlib", out.All());
    // Python prints the inflated length and its CRC-32 as 8 hex digits; the expected line is built
    // the same way from the input, with the newline print adds.
    const auto python = qmdtest::RunCommand("python3 -c \"import sys, zlib; d=zlib.decompress(open(sys.argv[1],'rb')"
                                            ".read()); print(len(d), '%08x' % zlib.crc32(d))\" "
                                            + (temp / "out.zlib"));
    ASSERT_TRUE(python);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%zu %08x\n", data.size(), ZLibStream::CRC32(0, data));
    EXPECT_EQ(*python, expected);
}

// The writer refuses the first piece, so Deflate returns false, yet the CRC already covers all
// nine input bytes: 0xCBF43926 is the standard CRC-32 of "123456789".
TEST(ZLibDeflatorTest, ARefusingWriterStopsDeflateButTheCRCCoversTheInput)
{
    ZLibDeflator deflater([](const std::uint8_t*, std::uint32_t, std::any&) { return false; }, -1);
    deflater.EnableCRCCalculation();
    std::any user;
    EXPECT_FALSE(deflater.Deflate("123456789", 9, ZLibStream::FlushCode::Finish, user));
    EXPECT_EQ(deflater.CRC(), 0xCBF43926);
}

// The second header byte changes with the level in four groups: 0 and 1; 2 to 5; 6 and the default
// -1; 7 to 9.
TEST(ZLibDeflatorTest, HeaderBytesFollowTheLevel)
{
    const struct {
        int level;
        const char* header;
    } cases[] = {{-1, "789c"}, {0, "7801"}, {1, "7801"}, {2, "785e"}, {5, "785e"}, {6, "789c"}, {7, "78da"}, {9, "78da"}};
    for (const auto& c : cases) {
        Collector out;
        ZLibDeflator deflater(out.Proc(), c.level);
        deflater.Write("x");
        deflater.Finish();
        EXPECT_EQ(qmdtest::Hex(out.All().substr(0, 2)), c.header) << c.level;
    }
}

// Levels zlib does not accept (10, -2 and 2^40) throw ZLibStreamException from the constructor
// with code -2 and the message "Code -2", before the empty write procedure is ever called.
TEST(ZLibDeflatorTest, LevelsZlibRefusesRaiseAtConstruction)
{
    for (const std::int64_t level : {std::int64_t{10}, std::int64_t{-2}, std::int64_t{1} << 40}) {
        try {
            ZLibDeflator deflater(ZLibStream::WriteProc{}, level);
            FAIL() << level;
        } catch (const ZLibStreamException& e) {
            EXPECT_EQ(e.ErrorCode(), -2) << level;
            EXPECT_EQ(e.Message(), "Code -2") << level;
        }
    }
}

// Reset starts a new stream: the CRC returns to 0 and stays 0 through the next stream because
// calculation is off, and the output opens with the default-level header again.
TEST(ZLibDeflatorTest, ResetStartsANewStreamWithTheCRCOff)
{
    Collector out;
    ZLibDeflator deflater(out.Proc(), -1);
    deflater.EnableCRCCalculation();
    deflater.Write("first");
    deflater.Finish();
    deflater.Reset();
    EXPECT_EQ(deflater.CRC(), 0);
    out.pieces.clear();
    deflater.Write("second");
    deflater.Finish();
    EXPECT_EQ(deflater.CRC(), 0);
    EXPECT_EQ(out.All().substr(0, 2), "\x78\x9C");
}
