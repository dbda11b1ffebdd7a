// ZLibStream: what the zlib inflater and deflater share: zlib's stream record, the output buffer, CRC-32, the probe.
#include "ZLibStream.h"

#include "ZLibStreamException.h"
#include "ZLibStreamPrivate.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/platform/MemoryBlock.h"

#include <algorithm>

// make_unique value-initializes the record, so every zlib field starts as zero or null before the
// probe runs.
ZLibStream::ZLibStream(WriteProc writer, Mode mode)
    : mStream(std::make_unique<z_stream_s>()), mWriter(std::move(writer))
{
    // The probe raises before the buffer is allocated; the record already made is freed by its
    // unique_ptr when the constructor throws.
    IsZLibAvailable(true);
    // PushPass is only for push mode: it points zlib at mBuffer with room for kOutputBufferSize
    // bytes, and in pull mode mBuffer stays empty.
    if (mode == Mode::Push)
        mBuffer.resize(kOutputBufferSize);
}

ZLibStream::~ZLibStream() = default;

bool ZLibStream::IsZLibAvailable(bool raise)
{
    return ZLibLibrary::Probe(raise);
}

std::string ZLibStream::Version()
{
    if (!IsZLibAvailable(false))
        return {};
    return ZLibLibrary::Version();
}

std::uint32_t ZLibStream::CRC32(std::uint32_t crc, const void* data, std::uint32_t length)
{
    IsZLibAvailable(true);
    // An empty run returns crc as given, e.g. CRC32(0x1234, p, 0) gives 0x1234.
    if (length == 0)
        return crc;
    return static_cast<std::uint32_t>(
        ZLibLibrary::Crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(length)));
}

std::uint32_t ZLibStream::CRC32(std::uint32_t crc, std::string_view bytes)
{
    IsZLibAvailable(true);
    // crc32 takes a 32-bit length: feed longer data in pieces.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    // A 3 GiB string goes in three pieces of 2^30 bytes, each continuing the last result, so the
    // answer equals a single pass; an empty string skips the loop and returns crc.
    for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - done);
        crc = CRC32(crc, bytes.data() + done, static_cast<std::uint32_t>(n));
    }
    return crc;
}

std::uint32_t ZLibStream::CRC32(const MemoryBlock& block)
{
    return CRC32(0, block.View());
}

std::string ZLibStream::Message() const
{
    return mStream->msg != nullptr ? std::string(mStream->msg) : std::string();
}

void ZLibStream::Reset()
{
    // next_out is not cleared: PushPass points it at the buffer before every step.
    mStream->avail_in = 0;
    mStream->avail_out = 0;
    mStream->total_in = 0;
    mStream->total_out = 0;
    mStream->next_in = nullptr;
}

std::uint32_t ZLibStream::TotalInCount() const
{
    // total_in may be wider than 32 bits; the cast keeps the low bits, so 2^32 + 5 bytes read as
    // 5.
    return static_cast<std::uint32_t>(mStream->total_in);
}

std::uint32_t ZLibStream::TotalOutCount() const
{
    return static_cast<std::uint32_t>(mStream->total_out);
}

void ZLibStream::SetInput(const void* data, std::uint32_t size)
{
    mStream->next_in = static_cast<Bytef*>(const_cast<void*>(data));
    mStream->avail_in = size;
}

bool ZLibStream::PushPass(int (*step)(z_stream_s*, int), int flush, int& rc, std::any& userData)
{
    // Each pass starts the buffer over, so the writer must take the previous pass's bytes before
    // the next pass, which it does within that pass.
    mStream->next_out = mBuffer.data();
    mStream->avail_out = kOutputBufferSize;
    rc = step(mStream.get(), flush);
    // Only Z_STREAM_ERROR raises; any other code, such as Z_STREAM_END or Z_BUF_ERROR, is left in
    // rc for the caller.
    if (rc == Z_STREAM_ERROR)
        throw ZLibStreamException(this, rc);
    // With 60000 bytes of room left, 65536 - 60000 = 5536 bytes were produced.
    const std::uint32_t produced = kOutputBufferSize - mStream->avail_out;
    // Without a writer the output is dropped and the pass still succeeds; a refusal returns before
    // the yield.
    if (produced > 0 && mWriter && !mWriter(mBuffer.data(), produced, userData))
        return false;
    CooperativeYield();
    return true;
}

bool ZLibStream::OutputBufferFilled() const
{
    // No room left after a pass means zlib may hold more output, so another pass is needed.
    return mStream->avail_out == 0;
}
