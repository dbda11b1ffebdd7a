// MemoryBlock: a growable byte buffer with typed access in a chosen byte order.
#include "MemoryBlock.h"

#include "ByteOrder.h"
#include "Exceptions.h"

#include <cstring>
#include <new>
#include <stdexcept>

// The new bytes are zeros.
MemoryBlock::MemoryBlock(std::size_t size) : mBytes(size, 0) {}

MemoryBlock::MemoryBlock(std::string_view bytes) : mBytes(bytes.begin(), bytes.end()) {}

void MemoryBlock::SetSize(std::size_t size)
{
    try {
        // resize throws length_error above the vector's maximum size and bad_alloc when the
        // allocation fails; both become one exception naming the requested size, and the block
        // keeps its old contents.
        mBytes.resize(size, 0);
    } catch (const std::length_error&) {
        throw OutOfMemoryException("MemoryBlock of " + std::to_string(size) + " bytes");
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("MemoryBlock of " + std::to_string(size) + " bytes");
    }
}

std::string_view MemoryBlock::View() const noexcept
{
    // The view is valid only until the block is next resized.
    return {reinterpret_cast<const char*>(mBytes.data()), mBytes.size()};
}

void MemoryBlock::CheckRange(std::size_t offset, std::size_t length) const
{
    // offset is checked alone first so that size - offset cannot wrap: with size 10, offset 8 and
    // length 4, 4 > 2 raises; offset equal to size with length 0 passes.
    if (offset > mBytes.size() || length > mBytes.size() - offset)
        throw OutOfBoundsException("MemoryBlock access at " + std::to_string(offset) + " for "
                                   + std::to_string(length) + " bytes outside a block of "
                                   + std::to_string(mBytes.size()));
}

template <typename T>
T MemoryBlock::Get(std::size_t offset) const
{
    CheckRange(offset, sizeof(T));
    // The byte order is read at each call, so changing it reinterprets the same bytes.
    return ByteOrder::Load<T>(mBytes.data() + offset, mLittleEndian);
}

template <typename T>
void MemoryBlock::Put(std::size_t offset, T value)
{
    CheckRange(offset, sizeof(T));
    ByteOrder::Store<T>(mBytes.data() + offset, value, mLittleEndian);
}

std::uint8_t MemoryBlock::UInt8Value(std::size_t offset) const { return Get<std::uint8_t>(offset); }
std::uint16_t MemoryBlock::UInt16Value(std::size_t offset) const { return Get<std::uint16_t>(offset); }
std::uint32_t MemoryBlock::UInt32Value(std::size_t offset) const { return Get<std::uint32_t>(offset); }
std::uint64_t MemoryBlock::UInt64Value(std::size_t offset) const { return Get<std::uint64_t>(offset); }

std::int16_t MemoryBlock::Int16Value(std::size_t offset) const
{
    // The bytes are read unsigned and converted: 0xFFFF gives -1.
    return static_cast<std::int16_t>(Get<std::uint16_t>(offset));
}

std::int32_t MemoryBlock::Int32Value(std::size_t offset) const
{
    return static_cast<std::int32_t>(Get<std::uint32_t>(offset));
}

void MemoryBlock::SetUInt8Value(std::size_t offset, std::uint8_t value) { Put(offset, value); }
void MemoryBlock::SetUInt16Value(std::size_t offset, std::uint16_t value) { Put(offset, value); }
void MemoryBlock::SetUInt32Value(std::size_t offset, std::uint32_t value) { Put(offset, value); }
void MemoryBlock::SetUInt64Value(std::size_t offset, std::uint64_t value) { Put(offset, value); }

std::string MemoryBlock::StringValue(std::size_t offset, std::size_t length) const
{
    CheckRange(offset, length);
    return std::string(reinterpret_cast<const char*>(mBytes.data()) + offset, length);
}

void MemoryBlock::SetStringValue(std::size_t offset, std::string_view bytes)
{
    CheckRange(offset, bytes.size());
    // An empty copy is skipped, so offset equal to size with no bytes is allowed and memcpy never
    // gets a null pointer.
    if (!bytes.empty())
        std::memcpy(mBytes.data() + offset, bytes.data(), bytes.size());
}

std::string MemoryBlock::PStringValue(std::size_t offset) const
{
    // UInt8Value range-checks the length byte, then StringValue checks the bytes after it: 03 'a'
    // 'b' 'c' gives "abc", and a length past the end raises.
    return StringValue(offset + 1, UInt8Value(offset));
}
