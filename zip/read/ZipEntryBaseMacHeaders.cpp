// ZipEntryBase: recognising MacBinary headers and building one from an AppleDouble header.
#include "ZipEntryBase.h"

#include "ZipReadPrivate.h"

#include "zip/platform/AppleDoubleFile.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Date.h"
#include "zip/streams/ZipExtraField.h"

using namespace ZipRead;

namespace {

// AppleDouble header (big-endian): magic, version, filler, entry count, then
// 12-byte descriptors (id, offset, length).
constexpr std::size_t kEntryCount = 24;
constexpr std::size_t kDescriptors = 26;
constexpr std::size_t kDescriptorSize = 12;

} // namespace

int ZipEntryBase::z_MBHdrLevel(const MemoryBlock& block) const
{
    MemoryBlock h(block.View().substr(0, MacBinary::kSize));
    // Sizing the copy up to the full header length keeps every fixed-offset read below inside the
    // block, even when fewer bytes were passed.
    h.SetSize(MacBinary::kSize);
    h.SetLittleEndian(false);
    if (h.UInt8Value(0) != 0 || h.UInt8Value(MacBinary::kZeroFill) != 0 || h.UInt16Value(MacBinary::kTrailingZero) != 0
        || h.Int32Value(MacBinary::kDataForkLength) < 0 || h.Int32Value(MacBinary::kResourceForkLength) < 0)
        return 0;
    const int nameLength = h.UInt8Value(MacBinary::kNameLength);
    if (nameLength < 1 || nameLength > static_cast<int>(MacBinary::kMaxNameLength))
        return 0;
    // The CRC covers every byte before the CRC field's own offset, so the field is never part of
    // its own sum.
    if (z_CRC(h, MacBinary::kHeaderCRC) == h.UInt16Value(MacBinary::kHeaderCRC)) {
        if (h.StringValue(MacBinary::kSignature, 4) == "mBIN")
            return h.UInt8Value(MacBinary::kMinimumVersion) > 130 ? 4 : 3;
        return 2;
    }
    return supportMB1 && nameLength <= 31 ? 1 : 0;
}

bool ZipEntryBase::z_unzipMBHdr(bool isAppleDouble, std::string_view bytes, std::optional<MemoryBlock>& mbHeader,
                                std::int64_t& rsrcOffset)
{
    if (!isAppleDouble) {
        MemoryBlock candidate(bytes.substr(0, MacBinary::kSize));
        candidate.SetSize(MacBinary::kSize);
        candidate.SetLittleEndian(false);
        // Level 0 leaves mbHeader empty and still answers true, so the caller reads the member as
        // plain data.
        if (z_MBHdrLevel(candidate) == 0)
            return true;
        // The resource fork follows the data fork, padded to 128 bytes.
        const std::int64_t dataLength = candidate.UInt32Value(MacBinary::kDataForkLength);
        // Offsets count from the member's start, with the header included. For a data length of
        // 300, (300+255) & ~127 = 512. For a data length of 0, the result is 128.
        rsrcOffset = (dataLength + 255) & ~std::int64_t(127);
        mbHeader = std::move(candidate);
        return true;
    }

    mbHeader.emplace(MacBinary::kSize);
    MemoryBlock& built = *mbHeader;
    built.SetLittleEndian(false);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Both the fixed part up to the first descriptor and the magic number must be present. Because
    // mbHeader is already set, a false answer here leaves a blank header that the caller discards
    // as a failure.
    if (bytes.size() < kDescriptors || ByteOrder::LoadBE32(p) != AppleDoubleFile::kMagic)
        return Fail("Invalid AppleDouble header");
    const std::size_t count = ByteOrder::LoadBE16(p + kEntryCount);
    // Descriptors that do not fit wholly inside the bytes read are skipped. A large count
    // therefore stops at the last whole descriptor.
    for (std::size_t i = 0; i < count && kDescriptors + (i + 1) * kDescriptorSize <= bytes.size(); ++i) {
        const std::uint8_t* descriptor = p + kDescriptors + i * kDescriptorSize;
        const std::uint32_t id = ByteOrder::LoadBE32(descriptor);
        const std::uint32_t offset = ByteOrder::LoadBE32(descriptor + 4);
        const std::uint32_t length = ByteOrder::LoadBE32(descriptor + 8);
        if (id == AppleDoubleFile::kFinderInfoEntry) {
            if (length < AppleDoubleFile::kFinderInfoSize)
                return Fail("Invalid AppleDouble FInfo entry");
            // The sum is taken in 64 bits so that a large offset cannot wrap past the size check.
            if (std::uint64_t(offset) + AppleDoubleFile::kFinderInfoSize > bytes.size())
                return Fail("Inaccessible AppleDouble FInfo entry");
            built.SetStringValue(MacBinary::kFinderInfo, bytes.substr(offset, 16));
            built.SetUInt8Value(MacBinary::kScript, p[offset + kFinderScript]);
            built.SetUInt8Value(MacBinary::kExtendedFlags, p[offset + kFinderExtendedFlags]);
            // The Finder flags' low byte has its own place in a MacBinary header.
            built.SetUInt8Value(MacBinary::kFlagsLow, built.UInt8Value(MacBinary::kFlagsHigh + 1));
            built.SetUInt8Value(MacBinary::kFlagsHigh + 1, 0);
        } else if (id == AppleDoubleFile::kResourceForkEntry) {
            // z_unzip reads and drops the member bytes before this offset.
            rsrcOffset = offset;
            built.SetUInt32Value(MacBinary::kResourceForkLength, length);
        }
        CooperativeYield();
    }
    std::int64_t accessTime = 0;
    std::int64_t modificationTime = 0;
    // Only the modification time is used, and it serves as both the creation date and the
    // modification date.
    if (z_centralExtra()->GetUnixTimes(accessTime, modificationTime)) {
        // Local seconds since 1904 with the offset from UTC in force at that
        // time, not today's: a summer date keeps its summer offset in winter.
        const std::int64_t macTime = Date::FromUnixSeconds(modificationTime).Seconds1904();
        built.SetUInt32Value(MacBinary::kCreationDate, static_cast<std::uint32_t>(macTime));
        built.SetUInt32Value(MacBinary::kModificationDate, static_cast<std::uint32_t>(macTime));
    }
    // The answer is also true when neither a Finder info entry nor a resource fork entry was
    // present.
    return true;
}
