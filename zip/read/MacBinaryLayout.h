// MacBinaryLayout: the offsets of the 128-byte MacBinary header, which the reader takes apart and the writer makes.
#ifndef ZIP_READ_MACBINARYLAYOUT_H
#define ZIP_READ_MACBINARYLAYOUT_H

#include <cstddef>

// The MacBinary II and III header (big-endian): the name, the first 16 bytes
// of Finder information, the fork lengths, the dates, the signature "mBIN"
// of version III, the versions and the CRC-16 of the first 124 bytes.
namespace MacBinary {
constexpr std::size_t kSize = 128;
constexpr std::size_t kNameLength = 1;
constexpr std::size_t kName = 2;
constexpr std::size_t kMaxNameLength = 63;
// The first 16 bytes of Finder information: type, creator, the Finder flags'
// high byte (the low byte has its own place at 101), location, folder.
constexpr std::size_t kFinderInfo = 65;
constexpr std::size_t kType = 65;
constexpr std::size_t kCreator = 69;
constexpr std::size_t kFlagsHigh = 73;
// 1 when the file is locked ("protected").
constexpr std::size_t kProtected = 81;
constexpr std::size_t kZeroFill = 82;
constexpr std::size_t kDataForkLength = 83;
constexpr std::size_t kResourceForkLength = 87;
constexpr std::size_t kCreationDate = 91;
constexpr std::size_t kModificationDate = 95;
constexpr std::size_t kFlagsLow = 101;
constexpr std::size_t kSignature = 102;
constexpr std::size_t kScript = 106;
constexpr std::size_t kExtendedFlags = 107;
// The version that wrote the header (130 for MacBinary III) and the
// lowest one that can read it (129: MacBinary II).
constexpr std::size_t kVersion = 122;
constexpr std::size_t kMinimumVersion = 123;
constexpr std::size_t kHeaderCRC = 124;
constexpr std::size_t kTrailingZero = 126;
} // namespace MacBinary

#endif // ZIP_READ_MACBINARYLAYOUT_H
