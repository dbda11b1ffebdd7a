// MemoryBlock: a growable byte buffer with typed access in a chosen byte order.
#ifndef ZIP_PLATFORM_MEMORYBLOCK_H
#define ZIP_PLATFORM_MEMORYBLOCK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The zip component passes raw data in two forms:
//  - "byte strings" are std::string values used as raw bytes (no encoding,
//    length in bytes); streams take std::string_view and return std::string;
//  - memory blocks (this class) where the design keeps a buffer that is read
//    and written by offset, in little-endian (zip headers) or big-endian
//    (MacBinary headers) order.
//
// Every access is bounds-checked: an offset or length outside the block raises
// OutOfBoundsException. New bytes from SetSize are zero. Not thread-safe.
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(std::size_t size);
    explicit MemoryBlock(std::string_view bytes);

    std::size_t Size() const noexcept { return mBytes.size(); }
    // Grows (zero-filled) or shrinks the block; kept bytes do not move.
    // Raises OutOfMemoryException when the memory cannot be had.
    void SetSize(std::size_t size);

    bool LittleEndian() const noexcept { return mLittleEndian; }
    void SetLittleEndian(bool littleEndian) noexcept { mLittleEndian = littleEndian; }

    std::uint8_t UInt8Value(std::size_t offset) const;
    std::uint16_t UInt16Value(std::size_t offset) const;
    std::uint32_t UInt32Value(std::size_t offset) const;
    std::uint64_t UInt64Value(std::size_t offset) const;
    std::int16_t Int16Value(std::size_t offset) const;
    std::int32_t Int32Value(std::size_t offset) const;
    void SetUInt8Value(std::size_t offset, std::uint8_t value);
    void SetUInt16Value(std::size_t offset, std::uint16_t value);
    void SetUInt32Value(std::size_t offset, std::uint32_t value);
    void SetUInt64Value(std::size_t offset, std::uint64_t value);

    // The length bytes at offset as a byte string.
    std::string StringValue(std::size_t offset, std::size_t length) const;
    // Copies bytes into the block at offset; the block must already hold them.
    void SetStringValue(std::size_t offset, std::string_view bytes);
    // A length byte at offset followed by that many bytes (a Pascal string).
    std::string PStringValue(std::size_t offset) const;

    std::uint8_t* Data() noexcept { return mBytes.data(); }
    const std::uint8_t* Data() const noexcept { return mBytes.data(); }
    std::string_view View() const noexcept;
    std::string ToString() const { return std::string(View()); }

    bool operator==(const MemoryBlock& other) const { return mBytes == other.mBytes; }

private:
    void CheckRange(std::size_t offset, std::size_t length) const;
    template <typename T> T Get(std::size_t offset) const;
    template <typename T> void Put(std::size_t offset, T value);

    std::vector<std::uint8_t> mBytes;
    bool mLittleEndian = true;
};

#endif // ZIP_PLATFORM_MEMORYBLOCK_H
