// Shared constants and helpers of the archive reader: record signatures, the offsets of the 46-byte central header block, the local header.
#ifndef ZIP_READ_ZIPREADPRIVATE_H
#define ZIP_READ_ZIPREADPRIVATE_H

#include "zip/platform/BinaryStream.h"
#include "zip/streams/ZipConfig.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ZipRead {

constexpr std::uint32_t kLocalHeaderSignature = ZipConfig::ShortFileHeader::kSignature;
constexpr std::uint32_t kCentralHeaderSignature = ZipConfig::LongFileHeader::kSignature;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = ZipConfig::LongFileHeader::kSize;
constexpr std::size_t kLocalHeaderSize = ZipConfig::ShortFileHeader::kSize;

// Offsets in an entry's header block (the central directory file header).
constexpr std::size_t kHdrSignature = 0;
constexpr std::size_t kHdrHostSystem = 5;
constexpr std::size_t kHdrVersionNeeded = 6;
constexpr std::size_t kHdrFlags = 8;
constexpr std::size_t kHdrMethod = 10;
constexpr std::size_t kHdrTime = 12;
constexpr std::size_t kHdrDate = 14;
constexpr std::size_t kHdrCRC = 16;
constexpr std::size_t kHdrCompressedSize = 20;
constexpr std::size_t kHdrSize = 24;
constexpr std::size_t kHdrNameLength = 28;
constexpr std::size_t kHdrExtraLength = 30;
constexpr std::size_t kHdrCommentLength = 32;
constexpr std::size_t kHdrInternalAttributes = 36;
constexpr std::size_t kHdrExternalAttributes = 38;
constexpr std::size_t kHdrLocalHeaderOffset = 42;

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

// The highest "version needed to extract" this reader accepts (2.0).
constexpr std::uint16_t kHighestVersionNeeded = 20;

// An uncompressed size the recovery scan could not learn.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

// Error texts used in more than one file.
inline constexpr std::string_view kUnexpectedError = "Unexpected error (exception)";
inline constexpr std::string_view kInternalError = "Internal error (exception)";
inline constexpr std::string_view kArchiveIsClosed = "Archive is closed";
inline constexpr std::string_view kBadLocalHeader =
    "Invalid Local File Header signature (archive appears to be severely corrupted)";

// The local file header at offset, the stream left after its 30 bytes; none
// when the signature is not there. Bytes missing at the end of the archive
// read as zero.
inline std::optional<ZipConfig::ShortFileHeader> ReadLocalHeader(BinaryStream& stream, std::uint64_t offset)
{
    stream.SetPosition(offset);
    ZipConfig::ShortFileHeader local;
    local.SetStringValue(true, stream.Read(kLocalHeaderSize));
    if (local.signature != kLocalHeaderSignature)
        return std::nullopt;
    return local;
}

} // namespace ZipRead

#endif // ZIP_READ_ZIPREADPRIVATE_H
