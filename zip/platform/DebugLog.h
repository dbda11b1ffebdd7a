// DebugLog: one line of text to the platform's debug log.
#ifndef ZIP_PLATFORM_DEBUGLOG_H
#define ZIP_PLATFORM_DEBUGLOG_H

#include <functional>
#include <string_view>

// Writes the line to standard error, or to the sink when one is set.
// Thread-safe.
void DebugLog(std::string_view line);

// Replaces where lines go (an empty function restores standard error) and
// answers the previous sink. For tests that check what was logged.
using DebugLogSink = std::function<void(std::string_view)>;
DebugLogSink SetDebugLogSink(DebugLogSink sink);

#endif // ZIP_PLATFORM_DEBUGLOG_H
