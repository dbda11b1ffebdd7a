// Shared helpers of the archive writer: DOS dates, MacBinary padding and the record-count limit.
#ifndef ZIP_WRITE_ZIPWRITEPRIVATE_H
#define ZIP_WRITE_ZIPWRITEPRIVATE_H

#include "zip/platform/Date.h"
#include "zip/read/ZipArchiveBase.h"
#include "zip/read/ZipArchiveData.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace ZipWrite {

constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kFlagUTF8Name = 0x0800;

// The MS-DOS time and date of a local date, as zip headers hold them: two
// seconds steps, years from 1980 (earlier ones are 1980), low 16 bits kept.
inline std::uint16_t DosTime(const Date& date)
{
    const Date::Fields f = date.LocalFields();
    return static_cast<std::uint16_t>(f.hour * 2048 + f.minute * 32 + f.second / 2);
}

inline std::uint16_t DosDate(const Date& date)
{
    const Date::Fields f = date.LocalFields();
    return static_cast<std::uint16_t>(std::max(f.year - 1980, 0) * 512 + f.month * 32 + f.day);
}

inline bool IsPlainAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A fork's length rounded up to MacBinary's 128-byte blocks.
constexpr std::uint64_t Pad128(std::uint64_t length)
{
    return (length + 127) & ~std::uint64_t{127};
}

// Whether the directory can take one more record. Pairing's partners only
// leave with their members after opening, so the list, the partners paired
// then and the "__MACOSX/" folders bound the count; the records are counted
// exactly only near the limit.
inline bool RoomForOneMoreRecord(const ZipArchiveData& d)
{
    constexpr auto limit = static_cast<std::size_t>(ZipArchiveBase::kMaxMembers);
    if (static_cast<std::size_t>(d.EntryCount()) + d.pairedPartners + d.macOSXFolders.size() < limit)
        return true;
    return d.recordEntries().size() < limit;
}

} // namespace ZipWrite

#endif // ZIP_WRITE_ZIPWRITEPRIVATE_H
