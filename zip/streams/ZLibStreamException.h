// ZLibStreamException: the zlib layer's error: a missing library, zlib's refusals and its own checks.
#ifndef ZIP_STREAMS_ZLIBSTREAMEXCEPTION_H
#define ZIP_STREAMS_ZLIBSTREAMEXCEPTION_H

#include "zip/platform/Exceptions.h"

#include <cstdint>

class ZLibStream;

// The message is composed when the exception is made: zlib's own message of
// the stream (or "zlib missing" without a stream, which is also logged as
// "ZLibStreamException: zlib missing"), then, for a non-zero code, ", "
// (only after a non-empty text), "Code " and the signed code. Codes: zlib's
// result codes, -1 for a missing library, 101 and 102 for the deflater's own
// checks.
class ZLibStreamException : public RuntimeException {
public:
    ZLibStreamException(const ZLibStream* stream, std::int64_t code);
    std::string ClassName() const override { return "ZLibStreamException"; }

    // The stream concerned, for comparison only: it may be gone by the time
    // the exception is caught (a constructor that failed).
    const ZLibStream* Stream() const noexcept { return mStream; }
    std::int64_t ErrorCode() const noexcept { return mErrorCode; }

private:
    const ZLibStream* mStream;
    std::int64_t mErrorCode;
};

#endif // ZIP_STREAMS_ZLIBSTREAMEXCEPTION_H
