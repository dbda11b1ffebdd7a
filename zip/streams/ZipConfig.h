// ZipConfig: the zip format's two header records, the component's switches, and its CRC and error-naming functions.
#ifndef ZIP_STREAMS_ZIPCONFIG_H
#define ZIP_STREAMS_ZIPCONFIG_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

class MemoryBlock;

namespace ZipConfig {

// The central-directory file header (46 bytes). The record holds its fields
// as numbers; its byte form is packed (the 4-byte fields at 38 and 42 are
// unaligned) in either byte order. Offsets: signature 0, versionMadeBy 4,
// versionNeeded 6, flags 8, method 10, dosTime 12, dosDate 14, crc32 16,
// compressedSize 20, uncompressedSize 24, nameLength 28, extraLength 30,
// commentLength 32, diskStart 34, internalAttributes 36, externalAttributes
// 38, localHeaderOffset 42.
struct LongFileHeader {
    static constexpr std::size_t kSize = 46;
    static constexpr std::uint32_t kSignature = 0x02014B50;

    std::uint32_t signature = 0;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint16_t diskStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;

    // The 46-byte form: little-endian (the zip format's) or big-endian; the
    // record itself does not change.
    std::string StringValue(bool littleEndian) const;
    // Fills the record from the first 46 bytes; missing bytes read as zero.
    void SetStringValue(bool littleEndian, std::string_view bytes);
    // Reverses the byte order of every field within its own width.
    void EndianSwap();
};

// The local file header (30 bytes). Offsets: signature 0, versionNeeded 4,
// flags 6, method 8, dosTime 10, dosDate 12, crc32 14, compressedSize 18,
// uncompressedSize 22, nameLength 26, extraLength 28.
struct ShortFileHeader {
    static constexpr std::size_t kSize = 30;
    static constexpr std::uint32_t kSignature = 0x04034B50;

    std::uint32_t signature = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;

    std::string StringValue(bool littleEndian) const;
    // Fills the record from the first 30 bytes; missing bytes (the end of a
    // truncated archive) read as zero, so the signature test fails.
    void SetStringValue(bool littleEndian, std::string_view bytes);
    void EndianSwap();
};

// Module switches; nothing changes them.
// Splitting a stored name: ":" in a component becomes "/" (else "-");
// cleaning a name: "/" becomes ":" (else "/" and "\" become "-").
inline constexpr bool EmulateOSXRenaming = false;
// The member writer marks a UTF-8 name with bit 0 of the external attributes.
inline constexpr bool EnableZipIt2_2_2_UnicodeSupport = false;

// CRC-16/XMODEM of the block's first length bytes (MacBinary headers).
std::uint16_t CRC16(const MemoryBlock& block, std::int64_t length);
// The zip format's CRC-32 (zlib's) continued from crc over the bytes; a new
// checksum starts from 0, and pieces give the same result as the whole.
std::uint32_t CRC32(std::uint32_t crc, std::string_view bytes);
// A short text naming a caught error: its kind ("Nil Object", "Out Of
// Bounds", "Unsupported Format", ...) or its class name without a trailing
// "Exception" ("?" when nothing is left), then " (message)" when it has a
// message; "<null>" for none.
std::string ShortDescription(const std::exception* error);

} // namespace ZipConfig

#endif // ZIP_STREAMS_ZIPCONFIG_H
