// Loading and storing unsigned integers of 2, 4 and 8 bytes in either byte order.
#ifndef ZIP_PLATFORM_BYTEORDER_H
#define ZIP_PLATFORM_BYTEORDER_H

#include <cstddef>
#include <cstdint>

// Byte-wise access, so alignment never matters: zip headers pack 4-byte
// fields at odd offsets.
namespace ByteOrder {

// Builds a T from sizeof(T) bytes: byte i is shifted left by 8*i when little-endian, or by
// 8*(sizeof(T)-1-i) when big-endian. For example, the bytes 0x34 0x12 give 0x1234 as LE16 and
// 0x3412 as BE16.
template <typename T>
inline T Load(const void* source, bool littleEndian)
{
    const auto* p = static_cast<const std::uint8_t*>(source);
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t shift = littleEndian ? i : sizeof(T) - 1 - i;
        // The byte is widened to T before the shift. For a 64-bit T, a byte promoted only to int
        // could not be shifted by 56 bits. The outer cast narrows the int result of a 16-bit shift
        // back to T.
        value |= static_cast<T>(static_cast<T>(p[i]) << (8 * shift));
    }
    return value;
}

// This is the inverse of Load. Each byte is value shifted right by the same amount and cut to its
// low 8 bits, so StoreBE32(p, 0x01020304) writes 01 02 03 04.
template <typename T>
inline void Store(void* target, T value, bool littleEndian)
{
    auto* p = static_cast<std::uint8_t*>(target);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t shift = littleEndian ? i : sizeof(T) - 1 - i;
        p[i] = static_cast<std::uint8_t>(value >> (8 * shift));
    }
}

// These are fixed-width wrappers that only pick T and the byte order.
inline std::uint16_t LoadLE16(const void* p) { return Load<std::uint16_t>(p, true); }
inline std::uint32_t LoadLE32(const void* p) { return Load<std::uint32_t>(p, true); }
inline std::uint64_t LoadLE64(const void* p) { return Load<std::uint64_t>(p, true); }
inline std::uint16_t LoadBE16(const void* p) { return Load<std::uint16_t>(p, false); }
inline std::uint32_t LoadBE32(const void* p) { return Load<std::uint32_t>(p, false); }
inline void StoreLE16(void* p, std::uint16_t v) { Store(p, v, true); }
inline void StoreLE32(void* p, std::uint32_t v) { Store(p, v, true); }
inline void StoreLE64(void* p, std::uint64_t v) { Store(p, v, true); }
inline void StoreBE16(void* p, std::uint16_t v) { Store(p, v, false); }
inline void StoreBE32(void* p, std::uint32_t v) { Store(p, v, false); }

} // namespace ByteOrder

#endif // ZIP_PLATFORM_BYTEORDER_H
