// ZLibInflator: decompresses a zlib stream, pushed in by the caller or pulled from a readable source.
#include "ZLibInflator.h"

#include "ZLibStreamException.h"
#include "ZLibStreamPrivate.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/Readable.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kDefaultChunk = 4096;

// zlib.h: after inflate() returns, data_type has 64 set while the last block
// is being decoded and 128 set when inflate() stopped right after an
// end-of-block code (which it does for Z_BLOCK). Both together: the final
// block is complete.
constexpr int kLastBlock = 64;
constexpr int kAfterEndOfBlock = 128;

} // namespace

ZLibInflator::ZLibInflator(WriteProc writer) : ZLibStream(std::move(writer))
{
    Initialise();
}

ZLibInflator::ZLibInflator(std::shared_ptr<Readable> source)
    : ZLibStream(nullptr, Mode::Pull), mReader(std::move(source))
{
    Initialise();
}

void ZLibInflator::Initialise()
{
    const int rc = ZLibLibrary::InflateInit(mStream.get(), ZLibLibrary::Version(), sizeof(z_stream));
    if (rc != Z_OK)
        throw ZLibStreamException(this, rc);
}

ZLibInflator::~ZLibInflator()
{
    // inflateEnd refuses a record it never initialised without harm.
    if (IsZLibAvailable(false))
        ZLibLibrary::InflateEnd(mStream.get());
}

void ZLibInflator::SkipCheckValue()
{
    mCheckValueSkipped = ZLibLibrary::InflateValidate(mStream.get(), 0);
}

bool ZLibInflator::Inflate(const void* data, std::uint32_t size, std::uint32_t& consumed, bool& finished,
                           std::any& userData)
{
    consumed = 0;
    finished = false;
    if (size == 0)
        return true;
    if (mBuffer.empty())
        throw NilObjectException("ZLibInflator.Inflate needs push mode");
    SetInput(data, size);
    const z_stream_s& z = Record();
    int rc = Z_OK;
    do {
        if (!PushPass(&ZLibLibrary::Inflate, Z_NO_FLUSH, rc, userData)) {
            consumed = size - z.avail_in;
            return false;
        }
    } while (OutputBufferFilled() && rc == Z_OK);
    consumed = size - z.avail_in;
    finished = rc == Z_STREAM_END;
    // Z_BUF_ERROR after a full buffer only means zlib had no more output for
    // the input given: more input is needed, nothing is wrong.
    return finished || rc == Z_OK || rc == Z_BUF_ERROR;
}

std::uint32_t ZLibInflator::Read(void* buffer, std::uint32_t size, std::uint32_t chunk)
{
    if (!mReader)
        throw NilObjectException("ZLibInflator.Read needs pull mode");
    if (size == 0)
        return 0;
    if (chunk == 0)
        chunk = kDefaultChunk;
    z_stream_s& z = Record();
    const uLong totalBefore = z.total_out;
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = size;
    int rc = Z_OK;
    do {
        if (z.avail_in == 0) {
            mInput = mReader->Read(chunk, nullptr);
            mSourceExhausted = mInput.empty();
            z.next_in = reinterpret_cast<Bytef*>(mInput.data());
            z.avail_in = static_cast<uInt>(mInput.size());
        }
        // Z_BLOCK (not Z_SYNC_FLUSH) so zlib stops after each block and
        // tells, through data_type, when the final one is complete.
        rc = ZLibLibrary::Inflate(&z, Z_BLOCK);
        if (rc == Z_STREAM_ERROR)
            throw ZLibStreamException(this, rc);
        if (rc == Z_OK && (z.data_type & (kLastBlock | kAfterEndOfBlock)) == (kLastBlock | kAfterEndOfBlock))
            mFinalBlockDecoded = true;
        CooperativeYield();
    } while (z.avail_out > 0 && rc == Z_OK);
    if (rc == Z_STREAM_END) {
        mFinished = true;
    } else if (rc == Z_DATA_ERROR) {
        mFinished = true;
        mDataError = true;
    } else if (mFinalBlockDecoded && z.avail_in == 0 && mSourceExhausted) {
        // Raw member data: everything decoded, no check value to wait for.
        mFinished = true;
    }
    const auto n = static_cast<std::uint32_t>(z.total_out - totalBefore);
    if (mCalcCRC && n > 0)
        mCRC = CRC32(mCRC, buffer, n);
    return n;
}

std::string ZLibInflator::Read(std::int64_t count)
{
    if (count < 1)
        return {};
    // Grow as output arrives rather than trusting count for one allocation.
    constexpr std::size_t kFirstBlock = 64 * 1024;
    std::string out;
    std::size_t filled = 0;
    auto wanted = static_cast<std::uint64_t>(count);
    while (filled < wanted) {
        const std::size_t room = static_cast<std::size_t>(
            std::min<std::uint64_t>({wanted - filled, std::max<std::uint64_t>(filled, kFirstBlock), 1u << 30}));
        out.resize(filled + room);
        const std::uint32_t n = Read(out.data() + filled, static_cast<std::uint32_t>(room), 0);
        filled += n;
        if (n < room)
            break;
    }
    out.resize(filled);
    return out;
}

void ZLibInflator::Reset()
{
    ZLibLibrary::InflateReset(mStream.get());
    // inflateReset keeps the switch: a new stream is checked again.
    if (mCheckValueSkipped)
        ZLibLibrary::InflateValidate(mStream.get(), 1);
    mCheckValueSkipped = false;
    ZLibStream::Reset();
    mFinished = false;
    mDataError = false;
    mCalcCRC = false;
    mCRC = 0;
    mFinalBlockDecoded = false;
    mSourceExhausted = false;
}
