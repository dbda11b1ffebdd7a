// ZipExtraField: one member's extra-field block, kept byte for byte, with its Macintosh and Unix time records read out.
#include "ZipExtraField.h"

#include "ZipNameDecoder.h"

#include "zip/platform/ByteOrder.h"
#include "zip/platform/CooperativeYield.h"

namespace {

// The smallest Macintosh record data size the walk accepts: the four-byte signature, then the type
// and creator of four bytes each, which GetTypeCreatorName reads at data offsets 4 and 8 of a
// record without a name.
constexpr std::size_t kMacMinimumSize = 12;
// Compared with the first four bytes of the block, which are the header of its first record, so
// one comparison checks both the id and the size.
constexpr std::string_view kUnixType1Only = std::string_view("\x55\x58\x08\x00", 4);
constexpr std::size_t kUnixType1Size = 12;

} // namespace

ZipExtraField::ZipExtraField(std::weak_ptr<const ZipNameDecoder> decoder, std::string_view bytes)
    : d(std::move(decoder)), data(bytes)
{
    const std::size_t length = data.size();
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t off = 0;
    // A record header takes four bytes, so the walk goes on only while more than that remains.
    while (off + 4 < length) {
        const std::uint16_t id = ByteOrder::LoadLE16(p + off);
        const std::uint16_t n = ByteOrder::LoadLE16(p + off + 2);
        const std::size_t end = off + 4 + n;
        // A zero size or a record running past the block stops the walk, so records after it are
        // never looked at, even well-formed ones.
        if (n == 0 || end > length)
            break;
        if (n >= kMacMinimumSize && std::string_view(data).substr(off + 4, 4) == kZipItSignature
            && (id == kMacWithName || id == kMacWithoutName))
            zpit_rec = static_cast<std::int64_t>(off);
        off = end;
        CooperativeYield();
    }
    // Only a block that is exactly one record, 4 header bytes plus two 32-bit times, counts as
    // Unix-only.
    if (zpit_rec == -1 && length == kUnixType1Size && std::string_view(data).substr(0, 4) == kUnixType1Only) {
        hasUXonly = true;
        // Cast through int32 so the times come out signed: a stored 0xFFFFFFFF becomes -1, not
        // 4294967295.
        accTime = static_cast<std::int32_t>(ByteOrder::LoadLE32(p + 4));
        modTime = static_cast<std::int32_t>(ByteOrder::LoadLE32(p + 8));
    }
}

bool ZipExtraField::GetTypeCreatorName(std::string& type, std::string& creator, std::string& name) const
{
    if (data.empty() || zpit_rec < 0)
        return false;
    const auto rec = static_cast<std::size_t>(zpit_rec);
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::uint16_t id = ByteOrder::LoadLE16(p + rec);
    const std::uint16_t n = ByteOrder::LoadLE16(p + rec + 2);
    // The walk guarantees the record's n data bytes lie within the block;
    // everything read below stays within those n bytes.
    const std::size_t recordEnd = rec + 4 + n;
    std::string storedName;
    std::size_t k = 0;
    if (id == kMacWithName && n >= 13) {
        const std::size_t nameLength = p[rec + 8];
        k = nameLength + 1;
        // Example: nameLength 3 gives k 4, so the type fills rec+12 to rec+15 and the creator
        // rec+16 to rec+19; the record must end at rec+20 or later, so a data size of 16 is the
        // least that passes.
        if (rec + 8 + k + 8 > recordEnd)
            return false;
        storedName = data.substr(rec + 9, nameLength);
    } else if (!(id == kMacWithoutName && n >= 12)) {
        return false;
    }
    // For a record without a name, k stays 0 and storedName stays empty, and the empty name still
    // goes through the decoder.
    type = data.substr(rec + 8 + k, 4);
    creator = data.substr(rec + 12 + k, 4);
    const std::shared_ptr<const ZipNameDecoder> decoder = d.lock();
    name = decoder ? decoder->decodeFromZip(storedName) : storedName;
    return true;
}

bool ZipExtraField::GetUnixTimes(std::int64_t& accessTime, std::int64_t& modificationTime) const
{
    if (accTime == 0)
        return false;
    accessTime = accTime;
    modificationTime = modTime;
    return true;
}
