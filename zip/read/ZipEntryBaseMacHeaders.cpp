// ZipEntryBase: recognising MacBinary headers and building one from an AppleDouble header.
#include "ZipEntryBase.h"

#include "zip/platform/AppleDoubleFile.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Date.h"
#include "zip/streams/ZipExtraField.h"

namespace {

// MacBinary header (128 bytes, big-endian).
constexpr std::size_t kMacBinarySize = 128;
constexpr std::size_t kNameLength = 1;
constexpr std::size_t kFinderInfo = 65;
constexpr std::size_t kFlagsHigh = 73;
constexpr std::size_t kFlagsLow = 101;
constexpr std::size_t kZeroFill = 82;
constexpr std::size_t kDataForkLength = 83;
constexpr std::size_t kResourceForkLength = 87;
constexpr std::size_t kCreationDate = 91;
constexpr std::size_t kModificationDate = 95;
constexpr std::size_t kSignature = 102;
constexpr std::size_t kScript = 106;
constexpr std::size_t kExtendedFlags = 107;
constexpr std::size_t kMinimumVersion = 123;
constexpr std::size_t kHeaderCRC = 124;
constexpr std::size_t kTrailingZero = 126;

// AppleDouble header (big-endian): magic, version, filler, entry count, then
// 12-byte descriptors (id, offset, length).
constexpr std::size_t kEntryCount = 24;
constexpr std::size_t kDescriptors = 26;
constexpr std::size_t kDescriptorSize = 12;

} // namespace

int ZipEntryBase::z_MBHdrLevel(const MemoryBlock& block) const
{
    MemoryBlock h(block.View().substr(0, kMacBinarySize));
    h.SetSize(kMacBinarySize);
    h.SetLittleEndian(false);
    if (h.UInt8Value(0) != 0 || h.UInt8Value(kZeroFill) != 0 || h.UInt16Value(kTrailingZero) != 0
        || h.Int32Value(kDataForkLength) < 0 || h.Int32Value(kResourceForkLength) < 0)
        return 0;
    const int nameLength = h.UInt8Value(kNameLength);
    if (nameLength < 1 || nameLength > 63)
        return 0;
    if (z_CRC(h, kHeaderCRC) == h.UInt16Value(kHeaderCRC)) {
        if (h.StringValue(kSignature, 4) == "mBIN")
            return h.UInt8Value(kMinimumVersion) > 130 ? 4 : 3;
        return 2;
    }
    return supportMB1 && nameLength <= 31 ? 1 : 0;
}

bool ZipEntryBase::z_unzipMBHdr(bool isAppleDouble, std::string_view bytes, std::optional<MemoryBlock>& mbHeader,
                                std::int64_t& rsrcOffset)
{
    if (!isAppleDouble) {
        MemoryBlock candidate(bytes.substr(0, kMacBinarySize));
        candidate.SetSize(kMacBinarySize);
        candidate.SetLittleEndian(false);
        if (z_MBHdrLevel(candidate) == 0)
            return true;
        // The resource fork follows the data fork, padded to 128 bytes.
        rsrcOffset = (static_cast<std::int64_t>(candidate.UInt32Value(kDataForkLength)) + 255) & ~std::int64_t(127);
        mbHeader = std::move(candidate);
        return true;
    }

    mbHeader.emplace(kMacBinarySize);
    MemoryBlock& built = *mbHeader;
    built.SetLittleEndian(false);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() < kDescriptors || ByteOrder::LoadBE32(p) != AppleDoubleFile::kMagic)
        return Fail("Invalid AppleDouble header");
    const std::size_t count = ByteOrder::LoadBE16(p + kEntryCount);
    for (std::size_t i = 0; i < count && kDescriptors + (i + 1) * kDescriptorSize <= bytes.size(); ++i) {
        const std::uint8_t* descriptor = p + kDescriptors + i * kDescriptorSize;
        const std::uint32_t id = ByteOrder::LoadBE32(descriptor);
        const std::uint32_t offset = ByteOrder::LoadBE32(descriptor + 4);
        const std::uint32_t length = ByteOrder::LoadBE32(descriptor + 8);
        if (id == AppleDoubleFile::kFinderInfoEntry) {
            if (length < AppleDoubleFile::kFinderInfoSize)
                return Fail("Invalid AppleDouble FInfo entry");
            if (std::uint64_t(offset) + AppleDoubleFile::kFinderInfoSize > bytes.size())
                return Fail("Inaccessible AppleDouble FInfo entry");
            built.SetStringValue(kFinderInfo, bytes.substr(offset, 16));
            built.SetUInt8Value(kScript, p[offset + 24]);
            built.SetUInt8Value(kExtendedFlags, p[offset + 25]);
            // The Finder flags' low byte has its own place in a MacBinary header.
            built.SetUInt8Value(kFlagsLow, built.UInt8Value(kFlagsHigh + 1));
            built.SetUInt8Value(kFlagsHigh + 1, 0);
        } else if (id == AppleDoubleFile::kResourceForkEntry) {
            rsrcOffset = offset;
            built.SetUInt32Value(kResourceForkLength, length);
        }
        CooperativeYield();
    }
    std::int64_t accessTime = 0;
    std::int64_t modificationTime = 0;
    if (extra->GetUnixTimes(accessTime, modificationTime)) {
        // Local seconds since 1904 with the offset from UTC in force at that
        // time, not today's: a summer date keeps its summer offset in winter.
        const std::int64_t macTime = Date::FromUnixSeconds(modificationTime).Seconds1904();
        built.SetUInt32Value(kCreationDate, static_cast<std::uint32_t>(macTime));
        built.SetUInt32Value(kModificationDate, static_cast<std::uint32_t>(macTime));
    }
    return true;
}
