// ZipArchive: Mac metadata for storing: MacBinary III headers and the ZipIt Macintosh extra-field record.
#include "zip/read/ZipArchive.h"

#include "ZipWritePrivate.h"

#include "zip/platform/ByteOrder.h"
#include "zip/read/MacBinaryLayout.h"
#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/streams/WexFolderItem.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipExtraField.h"

#include <cmath>

using namespace ZipWrite;

namespace {

constexpr std::uint8_t kInvisible = 0x40; // the Finder flags' high byte
constexpr std::uint8_t kMacBinaryIII = 130;
constexpr std::uint8_t kReadableByII = 129;

// The ZipIt record: id with or without a name, "ZPIT", then the name as a
// length byte and its bytes, then type and creator.
constexpr std::size_t kMaxRecordName = 255;

// A type or creator as exactly four bytes: cut, or filled with zeros.
std::string FourBytes(std::string_view code)
{
    // Cuts the code to its first four bytes and pads it with zero bytes, so "ABCDEF" becomes
    // "ABCD" and "AB" becomes "AB" followed by two zeros.
    std::string bytes(code.substr(0, 4));
    bytes.resize(4, '\0');
    return bytes;
}

bool IsValidUTF8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte sets the sequence length: below 0x80 it is 1, 0xC2–0xDF is 2, 0xE0–0xEF is
        // 3 and 0xF0–0xF4 is 4. A stray continuation byte, 0xC0, 0xC1 or anything above 0xF4 gives
        // 0 and fails the check.
        const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                                : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Each following byte must have the form 10xxxxxx. For example, "é" as C3 A9 gives length
        // 2, and A9 & 0xC0 is 0x80, so it passes.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    // An empty string passes.
    return true;
}

} // namespace

std::int64_t ZipArchiveBase::z_dblToLong(double value)
{
    // Truncates toward zero, so 3.9 becomes 3 and -1.7 becomes -1.
    return static_cast<std::int64_t>(std::trunc(value));
}

std::string ZipArchiveBase::z_ostype(std::uint32_t code)
{
    // Puts the most significant byte first, so the code 0x41424344 becomes the bytes "ABCD".
    std::string bytes(4, '\0');
    ByteOrder::StoreBE32(bytes.data(), code);
    return bytes;
}

MemoryBlock ZipArchiveBase::z_makeMBHdr(std::uint64_t dataLength, std::int64_t rsrcLength, std::string_view name,
                                        std::string_view type, std::string_view creator,
                                        const std::optional<Date>& created, const std::optional<Date>& modified,
                                        const FolderItem* item) const
{
    // A MacBinary header must name its file, so an empty name throws instead of producing a header
    // with length 0.
    if (name.empty())
        throw RuntimeException();
    MemoryBlock header(MacBinary::kSize);
    header.SetLittleEndian(false);
    // Cut by bytes, even inside a character, as MacBinary counts them.
    const std::string_view shown = name.substr(0, MacBinary::kMaxNameLength);
    // The length byte records the cut length, not the full one, so it matches the bytes written
    // after it.
    header.SetUInt8Value(MacBinary::kNameLength, static_cast<std::uint8_t>(shown.size()));
    header.SetStringValue(MacBinary::kName, shown);
    header.SetStringValue(MacBinary::kType, FourBytes(type));
    header.SetStringValue(MacBinary::kCreator, FourBytes(creator));
    // Mac dates: seconds since 1904 in local time, their low 32 bits.
    if (created)
        header.SetUInt32Value(MacBinary::kCreationDate, static_cast<std::uint32_t>(z_dblToLong(created->Seconds1904())));
    if (modified)
        header.SetUInt32Value(MacBinary::kModificationDate, static_cast<std::uint32_t>(z_dblToLong(modified->Seconds1904())));
    if (item != nullptr) {
        if (item->Locked())
            header.SetUInt8Value(MacBinary::kProtected, 1);
        if (!item->Visible())
            header.SetUInt8Value(MacBinary::kFlagsHigh, kInvisible);
    }
    // Both fork lengths are stored as their low 32 bits only.
    header.SetUInt32Value(MacBinary::kDataForkLength, static_cast<std::uint32_t>(dataLength));
    header.SetUInt32Value(MacBinary::kResourceForkLength, static_cast<std::uint32_t>(rsrcLength));
    header.SetStringValue(MacBinary::kSignature, "mBIN");
    header.SetUInt8Value(MacBinary::kVersion, kMacBinaryIII);
    header.SetUInt8Value(MacBinary::kMinimumVersion, kReadableByII);
    // The checksum is computed from the header and the CRC field's offset, so it must come after
    // every other field is set. A field written later would not match it.
    header.SetUInt16Value(MacBinary::kHeaderCRC, ZipConfig::CRC16(header, MacBinary::kHeaderCRC));
    return header;
}

MemoryBlock ZipArchiveBase::z_makeMBHdr(const FolderItem& item, std::uint64_t dataLength, std::int64_t rsrcLength,
                                        std::string_view name) const
{
    // Takes the type, creator and dates from the item. Passing the item lets its locked and
    // invisible state set the flags.
    return z_makeMBHdr(dataLength, rsrcLength, name, WexFolderItem::GetMacType(item), item.MacCreator(),
                       item.CreationDate(), item.ModificationDate(), &item);
}

std::shared_ptr<ZipExtraField> ZipArchiveBase::z_makeZipExtraField(std::string_view type, std::string_view creator,
                                                                   std::string_view name) const
{
    // Names here are UTF-8 text; one that is not (bytes of another
    // encoding in a file name) is stored as it is, not converted.
    std::string nameBytes = IsValidUTF8(name) ? d->encodeForZip(name) : std::string(name);
    // The record stores the name's length in one byte, so at most 255 bytes are kept. The cut may
    // split a multi-byte character.
    if (nameBytes.size() > kMaxRecordName)
        nameBytes.resize(kMaxRecordName);
    // Whether a name is written depends on the name as given, not on its encoded bytes.
    const bool withName = !name.empty();
    // The first four bytes hold the id and size. They are filled in at the end, once the record's
    // length is known.
    std::string record(4, '\0');
    record += ZipExtraField::kZipItSignature;
    if (withName) {
        record += static_cast<char>(nameBytes.size());
        record += nameBytes;
    }
    record += FourBytes(type);
    record += FourBytes(creator);
    ByteOrder::StoreLE16(record.data(), withName ? ZipExtraField::kMacWithName : ZipExtraField::kMacWithoutName);
    // The size counts everything after those four bytes: the signature, the optional length byte
    // and name, and the 8 bytes of type and creator.
    ByteOrder::StoreLE16(record.data() + 2, static_cast<std::uint16_t>(record.size() - 4));
    return std::make_shared<ZipExtraField>(d, record);
}

std::shared_ptr<ZipExtraField> ZipArchiveBase::z_makeZipExtraField(const FolderItem& item,
                                                                   std::string_view name) const
{
    const std::string type = WexFolderItem::GetMacType(item);
    const std::string creator = item.MacCreator();
    const std::string none(4, '\0');
    // A symbolic link counts as a file even if it points to a folder.
    const bool folder = !item.IsSymbolicLink() && item.IsFolder();
    // Returns null only when the name is empty and the item is a folder, or a file whose type and
    // creator both equal four zero bytes.
    if (!name.empty() || (!folder && (type != none || creator != none)))
        return z_makeZipExtraField(type, creator, name);
    return nullptr;
}

MemoryBlock ZipArchive::MakeMacBinaryHeader(const FolderItem& item) const
{
    // Uses the item's own data and resource fork lengths and its own name.
    return z_makeMBHdr(item, item.Length(), static_cast<std::int64_t>(item.ResourceForkLength()), item.Name());
}

MemoryBlock ZipArchive::MakeMacBinaryHeader(const FolderItem& item, std::uint64_t dataLength,
                                            std::int64_t rsrcLength, std::string_view name) const
{
    return z_makeMBHdr(item, dataLength, rsrcLength, name);
}

MemoryBlock ZipArchive::MakeMacBinaryHeader(std::uint64_t dataLength, std::int64_t rsrcLength, std::string_view name,
                                            std::string_view type, std::string_view creator,
                                            const std::optional<Date>& created,
                                            const std::optional<Date>& modified) const
{
    // No item is passed, so the protected and invisible flags stay zero.
    return z_makeMBHdr(dataLength, rsrcLength, name, type, creator, created, modified, nullptr);
}

std::shared_ptr<ZipExtraField> ZipArchive::MakeZipExtraField(const FolderItem& item) const
{
    // Passes the item's own name, so the record carries a name unless that name is empty.
    return z_makeZipExtraField(item, item.Name());
}

std::shared_ptr<ZipExtraField> ZipArchive::MakeZipExtraField(const FolderItem& item, std::string_view name) const
{
    return z_makeZipExtraField(item, name);
}

std::shared_ptr<ZipExtraField> ZipArchive::MakeZipExtraField(std::string_view type, std::string_view creator,
                                                             std::string_view name) const
{
    return z_makeZipExtraField(type, creator, name);
}
