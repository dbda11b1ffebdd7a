// StringWriter: a sequential destination that collects what is written in a growing memory block.
#include "StringWriter.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"

#include <algorithm>
#include <limits>

namespace {

// The growth step's floor (65636, a few bytes more than 64 KiB).
constexpr std::uint64_t kMinimumGrowth = 65636;

// Sizes beyond what std::size_t holds raise OutOfMemoryException instead of being cut short by the
// cast.
std::size_t CheckedSize(std::uint64_t size)
{
    if (size > std::numeric_limits<std::size_t>::max())
        throw OutOfMemoryException("StringWriter block of " + std::to_string(size) + " bytes");
    return static_cast<std::size_t>(size);
}

} // namespace

StringWriter::StringWriter() : mBuffer(std::make_shared<MemoryBlock>()) {}

StringWriter::~StringWriter()
{
    Close();
}

bool StringWriter::Open()
{
    // Only the count is reset, not the block, so a reopened writer writes over the old bytes from
    // the start and Close trims the rest.
    mWritten = 0;
    mOpened = true;
    return true;
}

void StringWriter::PreAllocate(std::uint64_t size)
{
    // The cap keeps an announced size from forcing a huge block on its own; the block only grows
    // here, never shrinks.
    size = std::min(size, kPreAllocateLimit);
    if (mBuffer->Size() < size)
        mBuffer->SetSize(CheckedSize(size));
}

void StringWriter::allocSpace(std::uint64_t end)
{
    const std::uint64_t size = mBuffer->Size();
    if (size >= end)
        return;
    // The block grows by half its size, or by kMinimumGrowth when that is larger, and always at
    // least to end. At size 100000 with end 100010 the new size is 165636; at size 200000 it is
    // 300000.
    const std::uint64_t grow = std::max(size / 2, kMinimumGrowth);
    mBuffer->SetSize(CheckedSize(std::max(end, size + grow)));
}

bool StringWriter::Write(std::string_view data)
{
    if (!mOpened)
        throw RuntimeException();
    const std::uint64_t end = mWritten + data.size();
    allocSpace(end);
    // mWritten fits in std::size_t here, because allocSpace has already made a block at least end
    // bytes long.
    mBuffer->SetStringValue(static_cast<std::size_t>(mWritten), data);
    mWritten = end;
    return true;
}

bool StringWriter::Skip(std::uint64_t count)
{
    if (!mOpened)
        throw RuntimeException();
    if (count > std::numeric_limits<std::uint64_t>::max() - mWritten)
        throw OutOfMemoryException("StringWriter skip of " + std::to_string(count) + " bytes");
    mWritten += count;
    allocSpace(mWritten);
    return true;
}

bool StringWriter::Close()
{
    if (mOpened) {
        // Trimming to the bytes counted drops the slack left by growth or PreAllocate, so the
        // block's size equals the data written.
        if (mBuffer->Size() != mWritten)
            mBuffer->SetSize(CheckedSize(mWritten));
        mOpened = false;
    }
    return true;
}

void StringWriter::GetErrorDescription(std::int64_t& code, std::string& message)
{
    // Nothing is ever pending: failures here raise exceptions instead of setting a code.
    code = 0;
    message.clear();
}
