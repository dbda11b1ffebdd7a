// Tests of the debug log's sink.
#include "zip/platform/DebugLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DebugLogTest, LinesGoToTheSinkUntilItIsRemoved)
{
    std::vector<std::string> lines;
    // SetDebugLogSink answers the sink it replaces; that sink is put back afterwards so later log
    // lines stop reaching lines.
    DebugLogSink previous = SetDebugLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    DebugLog("first");
    DebugLog("second");
    SetDebugLogSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
}
