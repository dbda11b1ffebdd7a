// ZLibDeflator: compresses bytes into a zlib stream handed to a callback, with a running CRC-32 of the input.
#include "ZLibDeflator.h"

#include "ZLibStreamException.h"
#include "ZLibStreamPrivate.h"

#include "zip/platform/MemoryBlock.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kMethodDeflate = 8;
constexpr int kWindowBits = 15; // 32 KiB window, zlib header and Adler-32 trailer
constexpr int kMemoryLevel = 8;
constexpr int kDefaultStrategy = 0;
constexpr std::int64_t kUnconsumedInput = 101;
constexpr std::int64_t kNotFinished = 102;

} // namespace

ZLibDeflator::ZLibDeflator(WriteProc writer, std::int64_t level) : ZLibStream(std::move(writer))
{
    // A level beyond int is passed as one zlib refuses, not as a wrapped value.
    const int zlibLevel = level >= std::numeric_limits<int>::min() && level <= std::numeric_limits<int>::max()
                              ? static_cast<int>(level)
                              : std::numeric_limits<int>::max();
    const int rc = ZLibLibrary::DeflateInit2(mStream.get(), zlibLevel, kMethodDeflate, kWindowBits, kMemoryLevel,
                                             kDefaultStrategy, ZLibLibrary::Version(), sizeof(z_stream));
    if (rc != Z_OK)
        throw ZLibStreamException(this, rc);
}

ZLibDeflator::~ZLibDeflator()
{
    if (IsZLibAvailable(false))
        ZLibLibrary::DeflateEnd(mStream.get());
}

bool ZLibDeflator::Deflate(const void* data, std::uint32_t size, FlushCode flush, std::any& userData)
{
    if (mCalcCRC && size > 0)
        mCRC = CRC32(mCRC, data, size);
    SetInput(data, size);
    int rc = Z_OK;
    do {
        if (!PushPass(&ZLibLibrary::Deflate, static_cast<int>(flush), rc, userData))
            return false;
    } while (OutputBufferFilled());
    if (Record().avail_in != 0)
        throw ZLibStreamException(this, kUnconsumedInput);
    if (flush == FlushCode::Finish && rc != Z_STREAM_END)
        throw ZLibStreamException(this, kNotFinished);
    return true;
}

void ZLibDeflator::Write(const MemoryBlock& block)
{
    Write(block.View());
}

void ZLibDeflator::Write(std::string_view bytes)
{
    // Deflate takes a 32-bit size: longer input goes in pieces.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(kPiece, bytes.size() - done);
        std::any userData;
        Deflate(bytes.data() + done, static_cast<std::uint32_t>(n), FlushCode::NoFlush, userData);
        done += n;
    } while (done < bytes.size());
}

void ZLibDeflator::Finish()
{
    std::any userData;
    Deflate(nullptr, 0, FlushCode::Finish, userData);
}

void ZLibDeflator::Reset()
{
    ZLibLibrary::DeflateReset(mStream.get());
    ZLibStream::Reset();
    mCalcCRC = false;
    mCRC = 0;
}
