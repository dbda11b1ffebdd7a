// Tests of ZLibInflator: pull mode over member data made by Python's zlib (end, truncation, overflow, damage), push mode.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZLibInflator.h"
#include "zip/streams/ZipBinaryStreamReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

// The two zlib header bytes that SourceFor and the trickle cases put in front of raw member data
// so the inflater sees a zlib stream; the ".zlib" fixtures already begin with their own.
const std::string kZlibHeader("\x78\x9C", 2);

// One row of deflate-manifest.tsv: the fixture's file name, the size of its decoded data and the
// CRC-32 of that data.
struct Member {
    std::string file;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// gtest calls this to print a parameter in failure messages and test listings; only the file name
// is shown.
void PrintTo(const Member& member, std::ostream* os)
{
    *os << member.file;
}

// Parses the manifest afresh on every call: the first line is a heading and is skipped, then each
// row is split at tabs into file, decimal size and hexadecimal CRC. A row with a missing or
// non-numeric size or CRC makes stoull/stoul throw. A file that cannot be opened gives an empty
// list.
std::vector<Member> Manifest()
{
    std::ifstream in(qmdtest::StreamsData("deflate-manifest.tsv"));
    std::vector<Member> members;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        Member m;
        std::string size, crc;
        std::getline(row, m.file, '\t');
        std::getline(row, size, '\t');
        std::getline(row, crc, '\t');
        m.size = std::stoull(size);
        // The CRC column is base 16, so "cbf43926" becomes 0xCBF43926; stoul yields unsigned long,
        // hence the narrowing cast.
        m.crc = static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16));
        members.push_back(m);
    }
    return members;
}

// A linear search over a freshly parsed manifest; an unknown name throws, so the test fails
// instead of running on a zeroed Member.
Member Find(const std::string& file)
{
    for (const Member& m : Manifest())
        if (m.file == file)
            return m;
    throw std::runtime_error("no member " + file);
}

// A source that hands out at most `piece` bytes per request and counts them.
class TrickleSource : public Readable {
public:
    // requests counts every Read call, including calls that come back empty.
    TrickleSource(std::string bytes, std::size_t piece) : mBytes(std::move(bytes)), mPiece(piece) {}
    bool EndOfFile() override { return mAt >= mBytes.size(); }
    std::string Read(std::int64_t count, const TextEncoding*) override
    {
        ++requests;
        // n is the least of the count asked for, the piece size and what is left. With piece 100
        // and 250 bytes, calls of 16384 give 100, 100, 50, then 0.
        const std::size_t n = std::min({static_cast<std::size_t>(count), mPiece, mBytes.size() - mAt});
        std::string out = mBytes.substr(mAt, n);
        mAt += n;
        return out;
    }
    bool ReadError() const override { return false; }
    int requests = 0;

private:
    std::string mBytes;
    std::size_t mPiece;
    std::size_t mAt = 0;
};

// A WriteProc that appends every piece to text.
ZLibStream::WriteProc AppendTo(std::string& text)
{
    // The lambda holds text by reference, so the string must outlive whatever stream uses the
    // proc; returning true never asks the stream to stop.
    return [&text](const std::uint8_t* p, std::uint32_t n, std::any&) {
        text.append(reinterpret_cast<const char*>(p), n);
        return true;
    };
}

// The source for a fixture as the archive reader builds it: a raw member
// behind the zlib header, or a whole zlib stream as it is.
std::shared_ptr<Readable> SourceFor(const std::string& file, std::string bytes)
{
    // A ".zlib" fixture is handed over as it is; raw member data goes behind a
    // ZipBinaryStreamReader spanning all its bytes, with the zlib header as prefix and no suffix.
    auto stream = std::make_shared<BinaryStream>(bytes);
    if (file.ends_with(".zlib"))
        return stream;
    return std::make_shared<ZipBinaryStreamReader>(stream, static_cast<std::int64_t>(bytes.size()), kZlibHeader,
                                                   "");
}

// Reads `size` bytes the way the archive reader does (chunks of 16384, then
// one more byte) and answers what came.
std::string ReadMember(ZLibInflator& inflater, std::uint64_t size, std::string* extra = nullptr)
{
    // Stops early on an empty chunk (end, truncation or error). With size 40000 the reads ask for
    // 16384, 16384, 7232 and then 1.
    std::string out;
    while (out.size() < size) {
        const std::string chunk = inflater.Read(static_cast<std::int64_t>(std::min<std::uint64_t>(16384, size - out.size())));
        if (chunk.empty())
            break;
        out += chunk;
    }
    // Always one more read: it shows whether data goes past size, and gives the inflater the
    // chance to see the stream's end.
    const std::string more = inflater.Read(1);
    if (extra != nullptr)
        *extra = more;
    return out;
}

} // namespace

// Runs each test below once for every manifest member except the damaged one.
class ZLibInflatorMembers : public ::testing::TestWithParam<Member> {};

// Each member is read twice: from the archive-style source, then from a source that gives one byte
// per request, so the inflater must resume after every input byte.
TEST_P(ZLibInflatorMembers, CompleteDataFinishesWithTheRightCRC)
{
    const Member& m = GetParam();
    const std::string bytes = qmdtest::ReadFile(qmdtest::StreamsData(m.file));
    for (const bool trickle : {false, true}) {
        std::shared_ptr<Readable> source = SourceFor(m.file, bytes);
        if (trickle) {
            // The same bytes SourceFor would present, built as one string so TrickleSource can
            // drip them.
            const std::string whole = m.file.ends_with(".zlib") ? bytes : kZlibHeader + bytes;
            source = std::make_shared<TrickleSource>(whole, 1);
        }
        ZLibInflator inflater(source);
        inflater.EnableCRCCalculation();
        std::string extra;
        const std::string out = ReadMember(inflater, m.size, &extra);
        EXPECT_EQ(out.size(), m.size) << m.file << " trickle " << trickle;
        // Nothing came past the recorded size.
        EXPECT_EQ(extra, "") << m.file;
        EXPECT_TRUE(inflater.IsFinished()) << m.file << " trickle " << trickle;
        EXPECT_FALSE(inflater.HadDataError()) << m.file;
        EXPECT_EQ(inflater.CRC(), m.crc) << m.file;
        // After the end, more reads give nothing and the finished state stays.
        EXPECT_EQ(inflater.Read(100), "") << m.file;
        EXPECT_TRUE(inflater.IsFinished()) << m.file;
    }
}

// Cuts remove bytes from the end: trailer + 1 (5 for a ".zlib", so at least one deflate byte goes;
// 1 for raw data) and then half the file.
TEST_P(ZLibInflatorMembers, TruncatedDataNeverFinishes)
{
    const Member& m = GetParam();
    const std::string bytes = qmdtest::ReadFile(qmdtest::StreamsData(m.file));
    // A whole zlib stream ends in 4 check bytes; cut into its deflate data.
    const std::size_t trailer = m.file.ends_with(".zlib") ? 4 : 0;
    for (const std::size_t cut : {trailer + 1, bytes.size() / 2}) {
        // A cut as long as the file would leave nothing to read, so it is skipped.
        if (cut >= bytes.size())
            continue;
        ZLibInflator inflater(SourceFor(m.file, bytes.substr(0, bytes.size() - cut)));
        const std::string out = ReadMember(inflater, m.size);
        EXPECT_FALSE(inflater.IsFinished()) << m.file << " cut " << cut;
        EXPECT_LE(out.size(), m.size) << m.file; // the last bytes may decode, unconfirmed
    }
}

// Without its check value a zlib stream is judged like member data: all of
// it decoded and nothing more to come counts as finished (the caller checks
// the CRC-32).
TEST(ZLibInflatorTest, AZlibStreamCutInsideItsCheckValueStillFinishes)
{
    const Member m = Find("deflate-text.zlib");
    const std::string bytes = qmdtest::ReadFile(qmdtest::StreamsData(m.file));
    // Drops 2 of the 4 check bytes, leaving the deflate data whole.
    ZLibInflator inflater(SourceFor(m.file, bytes.substr(0, bytes.size() - 2)));
    inflater.EnableCRCCalculation();
    EXPECT_EQ(ReadMember(inflater, m.size).size(), m.size);
    EXPECT_TRUE(inflater.IsFinished());
    EXPECT_EQ(inflater.CRC(), m.crc);
}

// Reads 100 bytes fewer than recorded, so the extra one-byte read gets a byte and the inflater
// still has output to give.
TEST_P(ZLibInflatorMembers, DataGoingOnPastTheRecordedSizeIsNotFinished)
{
    const Member& m = GetParam();
    // m.size is unsigned; below 100, m.size - 100 would wrap to a huge count.
    if (m.size < 100)
        GTEST_SKIP() << "too short";
    ZLibInflator inflater(SourceFor(m.file, qmdtest::ReadFile(qmdtest::StreamsData(m.file))));
    std::string extra;
    const std::string out = ReadMember(inflater, m.size - 100, &extra);
    EXPECT_EQ(out.size(), m.size - 100);
    EXPECT_EQ(extra.size(), 1u);
    EXPECT_FALSE(inflater.IsFinished());
}

// The damaged fixture is left out because it never decodes in full; it has its own test below.
INSTANTIATE_TEST_SUITE_P(PythonZlib, ZLibInflatorMembers,
                         ::testing::ValuesIn([] {
                             std::vector<Member> members = Manifest();
                             // Removes only that one entry; every other manifest row becomes a
                             // parameter.
                             std::erase_if(members, [](const Member& m) { return m.file == "deflate-damaged.raw"; });
                             return members;
                         }()),
                         [](const auto& info) {
                             // Drops the first 8 characters, the "deflate-" of the names used
                             // here, then all non-alphanumerics, as gtest requires:
                             // "deflate-text.zlib" becomes "textzlib".
                             std::string name = info.param.file.substr(8);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// For this fixture the manifest's size and CRC describe the bytes before the damage; one Read of
// 4096 returns exactly those, then the inflater reports finished with a data error, and later
// reads stay empty.
TEST(ZLibInflatorTest, DamagedDataGivesTheBytesBeforeTheDamageThenADataError)
{
    const Member m = Find("deflate-damaged.raw");
    ZLibInflator inflater(SourceFor(m.file, qmdtest::ReadFile(qmdtest::StreamsData(m.file))));
    inflater.EnableCRCCalculation();
    const std::string out = inflater.Read(4096);
    EXPECT_EQ(out.size(), m.size);
    EXPECT_EQ(inflater.CRC(), m.crc);
    EXPECT_TRUE(inflater.IsFinished());
    EXPECT_TRUE(inflater.HadDataError());
    EXPECT_EQ(inflater.LastError(), -1);
    EXPECT_EQ(inflater.Read(4096), "");
    EXPECT_TRUE(inflater.HadDataError());
}

// The two bytes after the header decode to no output and end the stream, as the last two checks
// show; the zero-length reads before them must touch neither the source nor the finished state.
TEST(ZLibInflatorTest, ZeroCountsAskTheSourceForNothing)
{
    auto source = std::make_shared<TrickleSource>(kZlibHeader + std::string("\x03\x00", 2), 100);
    ZLibInflator inflater(source);
    char buffer[1];
    EXPECT_EQ(inflater.Read(0), "");
    // The buffer form, given a one-byte buffer here, returns 0 and likewise leaves requests at 0.
    EXPECT_EQ(inflater.Read(buffer, 0, 7), 0u);
    EXPECT_EQ(source->requests, 0);
    EXPECT_FALSE(inflater.IsFinished());
    EXPECT_EQ(inflater.Read(10), "");
    EXPECT_TRUE(inflater.IsFinished());
}

// With 100 bytes per request, a stream of 1234 bytes needs (1234 + 99) / 100 = 13 requests that
// return data, plus one that returns nothing; any request made while bytes were still unused would
// raise the count.
TEST(ZLibInflatorTest, ASourceGivingLessIsAskedAgainOnlyWhenItsBytesAreUsedUp)
{
    const Member m = Find("deflate-syncflush.raw");
    const std::string bytes = kZlibHeader + qmdtest::ReadFile(qmdtest::StreamsData(m.file));
    auto source = std::make_shared<TrickleSource>(bytes, 100);
    ZLibInflator inflater(source);
    const std::string out = ReadMember(inflater, m.size);
    EXPECT_EQ(out.size(), m.size);
    // Every request but the final empty one returned 100 bytes or the rest.
    EXPECT_EQ(source->requests, static_cast<int>((bytes.size() + 99) / 100) + 1);
}

// deflate-text.zlib decodes to 100,000 bytes, so each ReadMember takes one whole copy.
TEST(ZLibInflatorTest, ResetStartsOverWithTheCRCOff)
{
    const std::string zlib = qmdtest::ReadFile(qmdtest::StreamsData("deflate-text.zlib"));
    auto source = std::make_shared<BinaryStream>(zlib + zlib);
    ZLibInflator inflater(source);
    inflater.EnableCRCCalculation();
    ASSERT_EQ(ReadMember(inflater, 100'000).size(), 100'000u);
    ASSERT_TRUE(inflater.IsFinished());
    // The second copy follows in the source; the rest of the first block
    // counts as used up after Reset, so position the source at it.
    source->SetPosition(zlib.size());
    // Reset also turns CRC calculation off; since it is not enabled again, CRC stays 0 even after
    // the whole second copy.
    inflater.Reset();
    EXPECT_EQ(inflater.CRC(), 0);
    EXPECT_FALSE(inflater.IsFinished());
    EXPECT_EQ(ReadMember(inflater, 100'000).size(), 100'000u);
    EXPECT_TRUE(inflater.IsFinished());
    EXPECT_EQ(inflater.CRC(), 0);
}

// The member reader skips zlib's Adler-32, which member data never carries;
// a whole zlib stream is still checked by default, and again after Reset.
TEST(ZLibInflatorTest, AWrongCheckValueIsADataErrorUnlessSkipped)
{
    // Flipping the lowest bit of the last byte changes only the Adler-32 check value; the decoded
    // data and its CRC-32 stay as in the manifest.
    const Member m = Find("deflate-text.zlib");
    std::string bytes = qmdtest::ReadFile(qmdtest::StreamsData(m.file));
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    for (const bool skip : {false, true}) {
        ZLibInflator inflater(std::make_shared<BinaryStream>(bytes));
        if (skip)
            inflater.SkipCheckValue();
        inflater.EnableCRCCalculation();
        EXPECT_EQ(ReadMember(inflater, m.size).size(), m.size) << skip;
        EXPECT_TRUE(inflater.IsFinished()) << skip;
        // Without SkipCheckValue the stream still finishes, but with a data error.
        EXPECT_EQ(inflater.HadDataError(), !skip);
        EXPECT_EQ(inflater.CRC(), m.crc) << skip;
    }
    // Two damaged copies back to back: the first is read with the check skipped, the second after
    // Reset.
    auto source = std::make_shared<BinaryStream>(bytes + bytes);
    ZLibInflator inflater(source);
    inflater.SkipCheckValue();
    ASSERT_EQ(ReadMember(inflater, m.size).size(), m.size);
    EXPECT_FALSE(inflater.HadDataError());
    source->SetPosition(bytes.size());
    inflater.Reset();
    EXPECT_EQ(ReadMember(inflater, m.size).size(), m.size);
    // Reset brought the check back, so the same flipped value now counts as a data error.
    EXPECT_TRUE(inflater.HadDataError());
}

// Constructing with a WriteProc selects push mode: input goes in through Inflate, output comes out
// through the proc.
TEST(ZLibInflatorTest, PushModeHandsOutAtMost64KiBAPieceInOrder)
{
    const std::string zlib = qmdtest::ReadFile(qmdtest::StreamsData("deflate-text.zlib"));
    std::vector<std::size_t> pieces;
    std::string out;
    ZLibInflator inflater([&](const std::uint8_t* data, std::uint32_t count, std::any& user) {
        pieces.push_back(count);
        out.append(reinterpret_cast<const char*>(data), count);
        // user holds an int (set from 0 below), so the cast by reference counts the calls; any
        // other type would throw bad_any_cast.
        std::any_cast<int&>(user) += 1;
        return true;
    });
    std::any calls = 0;
    std::uint32_t consumed = 0;
    bool finished = false;
    // Empty input is no error: nothing consumed, not finished.
    EXPECT_TRUE(inflater.Inflate(nullptr, 0, consumed, finished, calls));
    EXPECT_EQ(consumed, 0u);
    EXPECT_FALSE(finished);
    ASSERT_TRUE(inflater.Inflate(zlib.data(), static_cast<std::uint32_t>(zlib.size()), consumed, finished, calls));
    EXPECT_TRUE(finished);
    EXPECT_EQ(consumed, zlib.size());
    // 100,000 decoded bytes arrive as one full 65536-byte piece and the remaining 34464.
    EXPECT_EQ(pieces, (std::vector<std::size_t>{65536, 100'000 - 65536}));
    EXPECT_EQ(std::any_cast<int>(calls), 2);
    EXPECT_EQ(ZLibStream::CRC32(0, out), Find("deflate-text.zlib").crc);
}

TEST(ZLibInflatorTest, PushModeStopsWhenTheWriterRefuses)
{
    const std::string zlib = qmdtest::ReadFile(qmdtest::StreamsData("deflate-text.zlib"));
    // The proc refuses the first piece it is given.
    ZLibInflator inflater([](const std::uint8_t*, std::uint32_t, std::any&) { return false; });
    std::any user;
    std::uint32_t consumed = 0;
    // Starts true so the check below proves that Inflate wrote false.
    bool finished = true;
    EXPECT_FALSE(inflater.Inflate(zlib.data(), static_cast<std::uint32_t>(zlib.size()), consumed, finished, user));
    EXPECT_FALSE(finished);
    EXPECT_GT(consumed, 0u);
    // Some input was taken before the refusal, but not all of it.
    EXPECT_LT(consumed, zlib.size());
}

// Output that fills the 64 KiB buffer exactly while zlib still waits for the
// check value is not a failure: more input is all it needs.
TEST(ZLibInflatorTest, PushModeOutputEndingOnTheBufferSizeIsNoFailure)
{
    // 65536 bytes deflated at level 9 decode to exactly one full 64 KiB piece.
    std::string zlib;
    ZLibDeflator deflater(AppendTo(zlib), 9);
    deflater.Write(std::string(65536, 'q'));
    deflater.Finish();
    std::size_t total = 0;
    ZLibInflator inflater([&total](const std::uint8_t*, std::uint32_t n, std::any&) {
        total += n;
        return true;
    });
    std::any user;
    std::uint32_t consumed = 0;
    bool finished = false;
    // All but the last 4 bytes, the Adler-32 value, so the first push ends with zlib still waiting
    // for the check.
    const auto body = static_cast<std::uint32_t>(zlib.size() - 4);
    EXPECT_TRUE(inflater.Inflate(zlib.data(), body, consumed, finished, user));
    EXPECT_FALSE(finished);
    EXPECT_EQ(total, 65536u);
    // The 4 held bytes alone complete the stream.
    EXPECT_TRUE(inflater.Inflate(zlib.data() + body, 4, consumed, finished, user));
    EXPECT_TRUE(finished);
}

// The binding's own check: "abcd" then "ef" deflated at level 9, inflated in
// two pushes.
TEST(ZLibInflatorTest, PushModeResumesAcrossInputPieces)
{
    // The same empty user value goes to the deflater and the inflater; AppendTo ignores it.
    std::string zlib;
    ZLibDeflator deflater(AppendTo(zlib), 9);
    std::any user;
    ASSERT_TRUE(deflater.Deflate("abcd", 4, ZLibStream::FlushCode::NoFlush, user));
    ASSERT_TRUE(deflater.Deflate("ef", 2, ZLibStream::FlushCode::Finish, user));
    std::string out;
    ZLibInflator inflater(AppendTo(out));
    std::uint32_t consumed = 0;
    bool finished = false;
    // The first 5 bytes decode to "ab" and no more; the rest is taken up by the second push.
    EXPECT_TRUE(inflater.Inflate(zlib.data(), 5, consumed, finished, user));
    EXPECT_FALSE(finished);
    EXPECT_EQ(out, "ab");
    EXPECT_TRUE(inflater.Inflate(zlib.data() + 5, static_cast<std::uint32_t>(zlib.size() - 5), consumed, finished,
                                 user));
    EXPECT_TRUE(finished);
    EXPECT_EQ(out, "abcdef");
}

TEST(ZLibInflatorTest, EachModeRefusesTheOthersOperation)
{
    // An empty WriteProc builds without throwing; only the operation of the other mode is refused.
    ZLibInflator push(ZLibStream::WriteProc{});
    EXPECT_THROW(push.Read(10), NilObjectException);
    ZLibInflator pull(std::make_shared<BinaryStream>(std::string()));
    std::any user;
    std::uint32_t consumed = 0;
    bool finished = false;
    EXPECT_THROW(pull.Inflate("x", 1, consumed, finished, user), NilObjectException);
}

TEST(ZLibInflatorTest, ArchivesOnTwoThreadsInflateIndependently)
{
    // Each thread makes 20 inflaters over its own bytes and counts the ones that finish with the
    // right CRC; the two counters are separate, and both threads are joined before they are
    // checked.
    const Member text = Find("deflate-text.zlib");
    const Member multi = Find("deflate-multiblock.raw");
    const std::string textBytes = qmdtest::ReadFile(qmdtest::StreamsData(text.file));
    const std::string multiBytes = qmdtest::ReadFile(qmdtest::StreamsData(multi.file));
    auto work = [](const Member& m, const std::string& bytes, int& good) {
        for (int i = 0; i < 20; ++i) {
            ZLibInflator inflater(SourceFor(m.file, bytes));
            inflater.EnableCRCCalculation();
            ReadMember(inflater, m.size);
            // A true condition adds 1 to good.
            good += inflater.IsFinished() && inflater.CRC() == m.crc;
        }
    };
    int goodText = 0;
    int goodMulti = 0;
    std::thread a(work, std::cref(text), std::cref(textBytes), std::ref(goodText));
    std::thread b(work, std::cref(multi), std::cref(multiBytes), std::ref(goodMulti));
    a.join();
    b.join();
    EXPECT_EQ(goodText, 20);
    EXPECT_EQ(goodMulti, 20);
}
