// Tests of the zlib binding in a process where zlib is missing (the probe looks at a library that does not exist).
#include "zip/platform/DebugLog.h"
#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZLibInflator.h"
#include "zip/streams/ZLibStreamException.h"
#include "zip/streams/ZLibStreamPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Before any test runs, so every probe of this process looks here.
const bool kLibraryReplaced = (ZLibLibrary::UsePathForTesting("libqmd-no-such-zlib.so.1"), true);

class LogCapture {
public:
    LogCapture()
        : mPrevious(SetDebugLogSink([this](std::string_view line) {
              std::lock_guard<std::mutex> lock(mMutex);
              mLines.emplace_back(line);
          }))
    {
    }
    ~LogCapture() { SetDebugLogSink(mPrevious); }

    std::size_t Count(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<std::size_t>(std::count(mLines.begin(), mLines.end(), line));
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
    DebugLogSink mPrevious;
};

const std::string kMissingLine = "ZLibStream fatal error: zlib library is missing at libqmd-no-such-zlib.so.1";
const std::string kExceptionLine = "ZLibStreamException: zlib missing";

} // namespace

// One test for the whole sequence: the fatal line belongs to the first probe
// of the process, whichever test makes it.
TEST(ZLibMissingTest, ConstructionRaisesAndTheMissingLibraryIsLoggedOnce)
{
    ASSERT_TRUE(kLibraryReplaced);
    LogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ZLibInflator inflater(ZLibStream::WriteProc{});
            FAIL() << "no exception";
        } catch (const ZLibStreamException& e) {
            EXPECT_EQ(e.ErrorCode(), -1);
            EXPECT_EQ(e.Message(), "zlib missing, Code -1");
            EXPECT_EQ(e.Stream(), nullptr);
        }
    }
    EXPECT_THROW(ZLibDeflator(ZLibStream::WriteProc{}, -1), ZLibStreamException);
    EXPECT_THROW(ZLibStream::CRC32(0, "abc", 3), ZLibStreamException);
    EXPECT_EQ(ZLibStream::Version(), "");
    EXPECT_FALSE(ZLibStream::IsZLibAvailable(false));
    EXPECT_EQ(log.Count(kMissingLine), 1u);
    EXPECT_EQ(log.Count(kExceptionLine), 4u);
}

TEST(ZLibMissingTest, ThreadsProbingAtOnceShareOneProbe)
{
    LogCapture log;
    std::vector<std::thread> threads;
    std::vector<int> codes(8, 0);
    for (std::size_t i = 0; i < codes.size(); ++i)
        threads.emplace_back([&codes, i] {
            try {
                ZLibInflator inflater(ZLibStream::WriteProc{});
            } catch (const ZLibStreamException& e) {
                codes[i] = static_cast<int>(e.ErrorCode());
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(codes, std::vector<int>(8, -1));
    EXPECT_LE(log.Count(kMissingLine), 1u);
    EXPECT_EQ(log.Count(kExceptionLine), 8u);
}
