// ZLibStreamException: the zlib layer's error: a missing library, zlib's refusals and its own checks.
#include "ZLibStreamException.h"

#include "ZLibStream.h"

#include "zip/platform/DebugLog.h"

namespace {

std::string ComposeMessage(const ZLibStream* stream, std::int64_t code)
{
    std::string text;
    if (stream == nullptr) {
        text = "zlib missing";
        DebugLog("ZLibStreamException: zlib missing");
    } else {
        text = stream->Message();
    }
    if (code != 0) {
        if (!text.empty())
            text += ", ";
        text += "Code " + std::to_string(code);
    }
    return text;
}

} // namespace

ZLibStreamException::ZLibStreamException(const ZLibStream* stream, std::int64_t code)
    : RuntimeException(ComposeMessage(stream, code), code), mStream(stream), mErrorCode(code)
{
}
