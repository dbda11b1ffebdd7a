// A writer of small zip archives for the reader's tests, byte by byte, so that any field can be made wrong on purpose.
#ifndef TESTS_ZIP_READ_ZIPBUILDER_H
#define TESTS_ZIP_READ_ZIPBUILDER_H

#include "../platform/PlatformTestSupport.h"

#include "zip/platform/ByteOrder.h"
#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZipConfig.h"

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qmdtest {

// Raw deflate data of bytes (zlib's stream without its header and check value).
inline std::string RawDeflate(const std::string& bytes)
{
    std::string out;
    ZLibDeflator deflator(
        [&out](const std::uint8_t* data, std::uint32_t count, std::any&) {
            out.append(reinterpret_cast<const char*>(data), count);
            return true;
        },
        -1);
    deflator.Write(std::string_view(bytes));
    deflator.Finish();
    return out.substr(2, out.size() - 6);
}

inline void Put16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    ByteOrder::StoreLE16(bytes.data() + at, value);
}

inline void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    ByteOrder::StoreLE32(bytes.data() + at, value);
}

inline std::string LE16(std::uint16_t value)
{
    std::string s(2, '\0');
    Put16(s, 0, value);
    return s;
}

inline std::string LE32(std::uint32_t value)
{
    std::string s(4, '\0');
    Put32(s, 0, value);
    return s;
}

inline std::string LE64(std::uint64_t value)
{
    return LE32(static_cast<std::uint32_t>(value)) + LE32(static_cast<std::uint32_t>(value >> 32));
}

// External attributes holding a Unix mode.
constexpr std::uint32_t UnixMode(std::uint32_t mode)
{
    return mode << 16;
}

struct Member {
    std::string name;
    std::string data;             // the member's uncompressed data
    std::uint16_t method = 0;     // 0 stored, 8 deflated here; any other: data taken as stored bytes
    std::uint16_t flags = 0;
    std::uint16_t versionNeeded = 20;
    std::uint16_t madeBy = 0x0314; // Unix, 2.0
    std::uint32_t externalAttributes = UnixMode(0100644);
    std::uint16_t internalAttributes = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::string extra;
    std::string comment;
    // Flag bit 3: zeros in the local header, a signed descriptor after the data.
    bool descriptor = false;
    std::optional<std::string> storedBytes; // the bytes after the local header, as given
    std::optional<std::uint32_t> crc;       // in both headers
    std::optional<std::uint32_t> size;      // uncompressed size in both headers
};

struct Built {
    std::string bytes;
    std::vector<std::size_t> local;   // offset of each local header
    std::vector<std::size_t> central; // offset of each central record
    std::size_t directory = 0;
    std::size_t end = 0;              // offset of the end record

    std::string& operator*() { return bytes; }
};

inline Built BuildZip(const std::vector<Member>& members, const std::string& archiveComment = {})
{
    Built out;
    std::string centralRecords;
    for (const Member& m : members) {
        std::string stored = m.storedBytes ? *m.storedBytes : m.method == 8 ? RawDeflate(m.data) : m.data;
        const std::uint32_t crc = m.crc ? *m.crc : ZipConfig::CRC32(0, m.data);
        const std::uint32_t size = m.size ? *m.size : static_cast<std::uint32_t>(m.data.size());
        const auto csize = static_cast<std::uint32_t>(stored.size());
        const std::uint16_t flags = m.flags | (m.descriptor ? 8 : 0);
        out.local.push_back(out.bytes.size());
        const std::size_t offset = out.bytes.size();
        std::string& b = out.bytes;
        b += LE32(0x04034B50) + LE16(m.versionNeeded) + LE16(flags) + LE16(m.method) + LE16(m.dosTime)
             + LE16(m.dosDate);
        b += m.descriptor ? LE32(0) + LE32(0) + LE32(0) : LE32(crc) + LE32(csize) + LE32(size);
        b += LE16(static_cast<std::uint16_t>(m.name.size())) + LE16(static_cast<std::uint16_t>(m.extra.size()));
        b += m.name + m.extra + stored;
        if (m.descriptor)
            b += LE32(0x08074B50) + LE32(crc) + LE32(csize) + LE32(size);
        std::string& c = centralRecords;
        c += LE32(0x02014B50) + LE16(m.madeBy) + LE16(m.versionNeeded) + LE16(flags) + LE16(m.method)
             + LE16(m.dosTime) + LE16(m.dosDate) + LE32(crc) + LE32(csize) + LE32(size);
        c += LE16(static_cast<std::uint16_t>(m.name.size())) + LE16(static_cast<std::uint16_t>(m.extra.size()))
             + LE16(static_cast<std::uint16_t>(m.comment.size())) + LE16(0) + LE16(m.internalAttributes)
             + LE32(m.externalAttributes) + LE32(static_cast<std::uint32_t>(offset));
        c += m.name + m.extra + m.comment;
    }
    out.directory = out.bytes.size();
    std::size_t at = out.directory;
    for (std::size_t i = 0; i < members.size(); ++i) {
        out.central.push_back(at);
        at += 46 + members[i].name.size() + members[i].extra.size() + members[i].comment.size();
    }
    out.bytes += centralRecords;
    out.end = out.bytes.size();
    const auto count = static_cast<std::uint16_t>(members.size());
    out.bytes += LE32(0x06054B50) + LE16(0) + LE16(0) + LE16(count) + LE16(count)
                 + LE32(static_cast<std::uint32_t>(centralRecords.size()))
                 + LE32(static_cast<std::uint32_t>(out.directory))
                 + LE16(static_cast<std::uint16_t>(archiveComment.size())) + archiveComment;
    return out;
}

// Header field offsets for patching.
namespace Local {
constexpr std::size_t Flags = 6, Method = 8, CRC = 14, CompressedSize = 18, Size = 22;
}
namespace Central {
constexpr std::size_t VersionNeeded = 6, Flags = 8, Method = 10, CRC = 16, CompressedSize = 20, Size = 24;
}
namespace End {
constexpr std::size_t Disk = 4, DirectoryDisk = 6, CountOnDisk = 8, CountTotal = 10, DirectorySize = 12,
                      DirectoryOffset = 16, CommentLength = 20;
}

} // namespace qmdtest

#endif // TESTS_ZIP_READ_ZIPBUILDER_H
