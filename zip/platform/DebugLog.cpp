// DebugLog: one line of text to the platform's debug log.
#include "DebugLog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace {

// The mutex and the sink are function-local statics, so they are built on first use, whatever the
// order of static initialisation.
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

DebugLogSink& Sink()
{
    static DebugLogSink sink;
    return sink;
}

} // namespace

void DebugLog(std::string_view line)
{
    // One lock covers both the test and the call, so output from different threads does not
    // interleave. The sink runs while the lock is held, so a sink that logs deadlocks.
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Sink()) {
        Sink()(line);
        return;
    }
    // The newline is joined to the text first, so a single fputs writes both.
    std::string text(line);
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

DebugLogSink SetDebugLogSink(DebugLogSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    return std::exchange(Sink(), std::move(sink));
}
