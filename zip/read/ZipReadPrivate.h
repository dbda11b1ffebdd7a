// Shared constants and helpers of the archive reader: record signatures, central header offsets, the local header, item dates.
#ifndef ZIP_READ_ZIPREADPRIVATE_H
#define ZIP_READ_ZIPREADPRIVATE_H

#include "MacBinaryLayout.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Date.h"
#include "zip/platform/FolderItem.h"
#include "zip/streams/ZipConfig.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>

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


// Offsets in the 32 bytes of Finder information (FInfo, then FXInfo): the
// Finder flags (big-endian), and the extended information's script and
// extended flags.
constexpr std::size_t kFinderFlags = 8;
constexpr std::size_t kFinderScript = 24;
constexpr std::size_t kFinderExtendedFlags = 25;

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
// The member's data is extracted and checked, but its Mac metadata (a
// resource fork, or Finder information: type, creator, Finder flags,
// invisibility) had no place to go: the item's name leaves no room for its
// "._" AppleDouble file.
inline constexpr std::string_view kMacMetadataNotKept =
    "Mac meta data could not be kept: the name is too long for its AppleDouble \"._\" file";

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

// Sets an extracted item's modification and access times; a symbolic link
// gets its own times, its target is not touched.
inline void SetItemDates(const FolderItem& item, const Date& date)
{
    const struct timespec times[2] = {{static_cast<time_t>(date.UnixSeconds()), 0},
                                      {static_cast<time_t>(date.UnixSeconds()), 0}};
    ::utimensat(AT_FDCWD, item.NativePath().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace ZipRead

#endif // ZIP_READ_ZIPREADPRIVATE_H
