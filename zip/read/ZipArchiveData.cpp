// ZipArchiveData: the state an open archive shares with its entries: stream, entry list, name encodings, dirty flag.
#include "ZipArchiveData.h"

#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/platform/TextEncoding.h"

#include <algorithm>

namespace {

// UTF-8 text in the archive encoding; DOS Latin US by way of Windows Latin 1,
// so a character code page 1252 lacks is lost even when code page 437 has it.
std::string Encode(std::string_view text, const TextEncoding& archive, bool& exact)
{
    // Both conversions report through the one exact flag the caller passes in.
    if (archive.Base() == TextEncoding::kBaseDOSLatinUS) {
        const std::string ansi = TextEncoding::Convert(text, TextEncoding::UTF8(), TextEncoding::WindowsANSI(), exact);
        return TextEncoding::Convert(ansi, TextEncoding::WindowsANSI(), archive, exact);
    }
    return TextEncoding::Convert(text, TextEncoding::UTF8(), archive, exact);
}

} // namespace

// Element 0 of entries_1 is the empty slot, so a new archive has an EntryCount of 0. Names start
// out read as UTF-8.
ZipArchiveData::ZipArchiveData()
    : entries_1(1), filenameEncoding(&findFileNameEncoding())
{
    setArchiveEncoding(&TextEncoding::UTF8());
}

ZipArchiveData::~ZipArchiveData() = default;

std::string ZipArchiveData::NameKey(std::string_view storedName)
{
    // Only one slash is removed, so "a//" keys as "a/" while "a/" and "a" share the key "a".
    if (storedName.ends_with('/'))
        storedName.remove_suffix(1);
    return std::string(storedName);
}

// Only the two separators are replaced: "a/b\c" becomes "a-b-c", and any other character, empty
// text included, is kept as it is.
std::string ZipArchiveData::cleanName(std::string_view name) const
{
    std::string clean(name);
    std::replace(clean.begin(), clean.end(), '/', '-');
    std::replace(clean.begin(), clean.end(), '\\', '-');
    return clean;
}

std::string ZipArchiveData::decodeFromZip(std::string_view bytes) const
{
    // archiveEncoding is never null here: the constructor sets it, and setArchiveEncoding falls
    // back to filenameEncoding.
    return TextEncoding::Convert(bytes, *archiveEncoding, TextEncoding::UTF8());
}

std::string ZipArchiveData::encodeForZip(std::string_view text) const
{
    // exact starts true so that a conversion losing nothing leaves it true; this variant ignores
    // it and keeps whatever the conversion made of the lost characters.
    bool exact = true;
    return Encode(text, *archiveEncoding, exact);
}

std::optional<std::string> ZipArchiveData::encodeForZipExactly(std::string_view text) const
{
    // Same conversion as encodeForZip, but the result is kept only when the flag is still true
    // afterwards.
    bool exact = true;
    std::string stored = Encode(text, *archiveEncoding, exact);
    if (!exact)
        return std::nullopt;
    return stored;
}

const TextEncoding& ZipArchiveData::findFileNameEncoding()
{
    return TextEncoding::UTF8();
}

bool ZipArchiveData::isFakeEntry(const MemoryBlock& header, std::int64_t localFlags)
{
    const std::uint16_t centralFlags = header.UInt16Value(ZipRead::kHdrFlags);
    // Without the data-descriptor bit in the central flags the entry is never fake, and no read
    // happens.
    if ((centralFlags & ZipRead::kFlagDataDescriptor) == 0)
        return false;
    if (localFlags == -1) {
        if (!zipStream)
            throw NilObjectException("isFakeEntry needs an open archive");
        // A local header begins with a 4-byte signature and a 2-byte version, so +6 lands on its
        // general-purpose flags. The read leaves the stream just after them.
        zipStream->SetPosition(header.UInt32Value(ZipRead::kHdrLocalHeaderOffset) + 6);
        localFlags = zipStream->ReadUInt16();
    }
    // The central flags, with only the descriptor bit cleared, must equal the local flags exactly.
    // Any other difference means the entry is not fake.
    return localFlags == (centralFlags & ~ZipRead::kFlagDataDescriptor);
}

std::int64_t ZipArchiveData::lastInStr(std::string_view text, std::string_view searched)
{
    // An empty pattern counts as not found, unlike rfind, which would return the text's length.
    if (searched.empty())
        return 0;
    // The last start found from the end is the last of all occurrences,
    // overlapping ones included.
    const std::size_t at = text.rfind(searched);
    // The 1-based position is the 0-based index of the character after the match's first byte. For
    // "/a/._b" and "/._", rfind gives 2 and this returns 3, the index of "._", which the pairing
    // erases.
    return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::int64_t ZipArchiveData::lookup(std::string_view storedName, std::int64_t firstIndex) const
{
    // A firstIndex below 1 is raised to 1, and one past EntryCount finds nothing and returns 0.
    // Names are matched byte for byte against the stored bytes.
    for (std::int64_t i = std::max<std::int64_t>(firstIndex, 1); i <= EntryCount(); ++i)
        if (entries_1[static_cast<std::size_t>(i)]->z_origEncodedName() == storedName)
            return i;
    return 0;
}

void ZipArchiveData::setArchiveEncoding(const TextEncoding* encoding)
{
    archiveEncoding = encoding != nullptr ? encoding : filenameEncoding;
}

std::vector<std::shared_ptr<ZipEntry>> ZipArchiveData::recordEntries() const
{
    // Element 0 is skipped, so the records start with member 1.
    std::vector<std::shared_ptr<ZipEntry>> records(entries_1.begin() + 1, entries_1.end());
    // Each chain is followed through z_appleDoubleEntry until it ends, so a partner that has a
    // partner of its own is kept too.
    for (std::size_t i = 1; i < entries_1.size(); ++i)
        for (std::shared_ptr<ZipEntry> e = entries_1[i]->z_appleDoubleEntry(); e; e = e->z_appleDoubleEntry())
            records.push_back(e);
    records.insert(records.end(), macOSXFolders.begin(), macOSXFolders.end());
    return records;
}

void ZipArchiveData::cleanup()
{
    if (zipStream)
        zipStream->Close();
    zipStream.reset();
    // Element 0 is kept so that EntryCount is 0 afterwards rather than -1.
    entries_1.assign(1, nullptr);
    macOSXFolders.clear();
    pairedPartners = 0;
    monitor.reset();
    theFile.reset();
}

std::int32_t ZipArchiveData::ShiftLeft16(std::int64_t value)
{
    // The shift is done unsigned, so the sign bit is never reached by a signed shift. For example,
    // 0x8001 gives 0x80010000, which reads back as a negative int32.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFF) << 16);
}

std::uint16_t ZipArchiveData::ShiftRight16(std::int64_t value)
{
    // The cast to 32 bits drops anything above bit 31 first, so 0x112345678 and 0x12345678 both
    // give 0x1234.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) >> 16);
}
