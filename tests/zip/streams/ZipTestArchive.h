// A small reader of zip archives for the tests: end record, central records and local headers, through ZipConfig's records.
#ifndef TESTS_ZIP_STREAMS_ZIPTESTARCHIVE_H
#define TESTS_ZIP_STREAMS_ZIPTESTARCHIVE_H

#include "../platform/PlatformTestSupport.h"

#include "zip/platform/ByteOrder.h"
#include "zip/streams/ZipConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace qmdtest {

struct CentralRecord {
    ZipConfig::LongFileHeader header;
    std::string name;
    std::string extra;
    std::string comment;
};

struct TestArchive {
    std::string bytes;
    std::vector<CentralRecord> records;
    // Bytes in front of the archive proper (an end record's offsets are
    // relative to it), found the way Python and unzip find them.
    std::int64_t shift = 0;

    std::optional<ZipConfig::ShortFileHeader> LocalHeader(const CentralRecord& record) const
    {
        const std::int64_t at = static_cast<std::int64_t>(record.header.localHeaderOffset) + shift;
        if (at < 0 || static_cast<std::size_t>(at) >= bytes.size())
            return std::nullopt;
        ZipConfig::ShortFileHeader local;
        local.SetStringValue(true, std::string_view(bytes).substr(static_cast<std::size_t>(at)));
        return local;
    }

    // The member's name in its local header.
    std::string LocalName(const CentralRecord& record) const
    {
        const auto local = LocalHeader(record);
        const std::size_t at = record.header.localHeaderOffset + static_cast<std::size_t>(shift) + 30;
        return local && at <= bytes.size() ? bytes.substr(at, local->nameLength) : std::string();
    }

    // The member's stored bytes (after its local header, name and extra).
    std::string Data(const CentralRecord& record) const
    {
        const auto local = LocalHeader(record);
        const std::size_t at = record.header.localHeaderOffset + static_cast<std::size_t>(shift) + 30
                               + local->nameLength + local->extraLength;
        return bytes.substr(at, record.header.compressedSize);
    }
};

// Reads the last end record and the central records by position within the
// directory it gives; nothing when there is no end record.
inline std::optional<TestArchive> ReadTestArchive(const std::string& path)
{
    TestArchive archive;
    archive.bytes = ReadFile(path);
    const std::string& b = archive.bytes;
    const std::size_t end = b.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > b.size())
        return std::nullopt;
    const std::uint32_t size = ByteOrder::LoadLE32(b.data() + end + 12);
    const std::uint32_t offset = ByteOrder::LoadLE32(b.data() + end + 16);
    if (size > end)
        return std::nullopt;
    std::size_t at = end - size;
    archive.shift = static_cast<std::int64_t>(at) - offset;
    while (at + 46 <= end && ByteOrder::LoadLE32(b.data() + at) == ZipConfig::LongFileHeader::kSignature) {
        CentralRecord record;
        record.header.SetStringValue(true, std::string_view(b).substr(at, 46));
        at += 46;
        record.name = b.substr(at, record.header.nameLength);
        at += record.header.nameLength;
        record.extra = b.substr(at, record.header.extraLength);
        at += record.header.extraLength;
        record.comment = b.substr(at, record.header.commentLength);
        at += record.header.commentLength;
        archive.records.push_back(record);
    }
    return archive;
}

} // namespace qmdtest

#endif // TESTS_ZIP_STREAMS_ZIPTESTARCHIVE_H
