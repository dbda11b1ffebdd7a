// Tests of ZLibStream's shared functions (CRC-32, version) and ZLibStreamException's message.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/DebugLog.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/streams/ZLibInflator.h"
#include "zip/streams/ZLibStreamException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Deterministic bytes (i * 131 + i / 7) & 0xFF, the same formula as the Python command below, so
// both sides checksum identical data: i = 7 gives (917 + 1) & 255 = 150.
std::string Pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

} // namespace

TEST(ZLibStreamTest, CRC32CheckValuesAndContinuation)
{
    // The well-known CRC-32 check value of "123456789".
    EXPECT_EQ(ZLibStream::CRC32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(ZLibStream::CRC32(MemoryBlock()), 0u);
    // With length 0 the pointer is not read and the starting CRC comes back unchanged.
    EXPECT_EQ(ZLibStream::CRC32(0xDEADBEEF, "ignored", 0), 0xDEADBEEFu);
    const std::string data = Pattern(10'000);
    // Continuing from the CRC of the first 3333 bytes over the rest equals one pass over all
    // 10,000.
    EXPECT_EQ(ZLibStream::CRC32(ZLibStream::CRC32(0, data.substr(0, 3333)), data.substr(3333)),
              ZLibStream::CRC32(0, data));
}

TEST(ZLibStreamTest, CRC32AndVersionAgreeWithPythonsZlib)
{
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
    // Python prints the CRC as eight lowercase hex digits and zlib's runtime version, and print
    // adds a newline.
    const auto python = qmdtest::RunCommand(
        "python3 -c \"import zlib; d=bytes(((i*131+i//7)&255) for i in range(100000)); "
        "print('%08x %s' % (zlib.crc32(d), zlib.ZLIB_RUNTIME_VERSION))\"");
    ASSERT_TRUE(python);
    char hex[16];
    // 16 chars hold the 8 digits and the terminating NUL.
    std::snprintf(hex, sizeof hex, "%08x", ZLibStream::CRC32(0, Pattern(100'000)));
    EXPECT_EQ(*python, std::string(hex) + " " + ZLibStream::Version() + "\n");
}

TEST(ZLibStreamTest, ExceptionMessagesJoinZlibsTextAndTheCode)
{
    std::vector<std::string> log;
    const DebugLogSink previous = SetDebugLogSink([&log](std::string_view line) { log.emplace_back(line); });

    // A stream on which zlib has set a message: a bad zlib header.
    ZLibInflator damaged(ZLibStream::WriteProc{});
    std::uint32_t consumed = 0;
    bool finished = false;
    std::any user;
    // zlib rejects these four bytes and leaves its message on the stream.
    EXPECT_FALSE(damaged.Inflate("\x78\x9D\x00\x00", 4, consumed, finished, user));
    ASSERT_EQ(damaged.Message(), "incorrect header check");
    ZLibInflator fresh(ZLibStream::WriteProc{});
    EXPECT_EQ(fresh.Message(), "");

    // The rows show how a message is put together: the stream's zlib text, or "zlib missing"
    // without a stream; then ", Code N" when the code is not 0; "Code N" alone when the text is
    // empty; and "" when both are.
    const struct {
        const ZLibStream* stream;
        std::int64_t code;
        const char* message;
    } cases[] = {
        {nullptr, -1, "zlib missing, Code -1"},
        {nullptr, 0, "zlib missing"},
        {&fresh, 101, "Code 101"},
        {&damaged, -3, "incorrect header check, Code -3"},
        {&damaged, 0, "incorrect header check"},
        {&fresh, 0, ""},
    };
    for (const auto& c : cases) {
        const ZLibStreamException e(c.stream, c.code);
        EXPECT_EQ(e.Message(), c.message);
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_EQ(e.Stream(), c.stream);
    }
    // Restored before the check, so the sink no longer refers to the local log once the test
    // returns.
    SetDebugLogSink(previous);
    // Each exception made without a stream logs its own line.
    EXPECT_EQ(log, (std::vector<std::string>(2, "ZLibStreamException: zlib missing")));
}
