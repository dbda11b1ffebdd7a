// ZipArchive: compaction: moving the members down over the space of removed ones, in place, one chunk at a time.
#include "zip/read/ZipArchive.h"

#include "ZipWritePrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/ZipConfig.h"

#include <algorithm>
#include <cstring>

using namespace ZipWrite;

namespace {

constexpr std::string_view kCompactException = "Compact() encountered an unexpected error";
constexpr std::string_view kBadLocalHeader =
    "Invalid Local File Header signature (archive appears to be severely corrupted)";
constexpr std::string_view kHeadersMismatch = "File Headers mismatch (archive appears to be severely corrupted)";
constexpr std::size_t kHdrLocalHeaderOffset = 42;
constexpr std::size_t kNamesShown = 10;

struct Member {
    std::shared_ptr<ZipEntry> entry;
    std::uint64_t offset;
};

// A byte range of the file, [begin, end).
struct Range {
    std::uint64_t begin;
    std::uint64_t end;
    bool Overlaps(const Range& other) const { return begin < other.end && other.begin < end; }
};

IOException WriteFailure(const BinaryStream& stream)
{
    return IOException("Writing to the archive failed: " + std::string(std::strerror(stream.LastErrorCode())));
}

} // namespace

void ZipArchiveBase::z_copy(std::int64_t from, std::int64_t to, std::int64_t count)
{
    if (from == to)
        return;
    BinaryStream& stream = *d->zipStream;
    const std::int64_t chunk = std::max<std::int64_t>(d->copyChunkSize, 1);
    // Forward, chunk by chunk: right for moving down, also over itself.
    while (count >= 1) {
        const std::int64_t n = std::min(count, chunk);
        stream.SetPosition(static_cast<std::uint64_t>(from));
        const std::string bytes = stream.Read(n);
        if (static_cast<std::int64_t>(bytes.size()) != n)
            throw IOException("The archive ends inside a member");
        stream.SetPosition(static_cast<std::uint64_t>(to));
        if (!stream.Write(bytes))
            throw WriteFailure(stream);
        from += n;
        to += n;
        count -= n;
        CooperativeYield();
    }
}

// Members are checked against their records and moved down in the order
// they lie in the file; each entry then holds its member's new offset, and
// the directory goes after the last member at the next Flush or Close. A
// member that fails its check stops the compaction: those before it stay
// moved, it and those after it stay where they were.
//
// A member is never moved up (its range would overlap one before it: a
// damaged archive), nor read from beyond the member area. When a write
// fails midway, the message names every member that may no longer read
// back, whether the directory is written again afterwards or the one in
// the file stays: the member in hand, and those whose old place was written
// over while the file's directory still points there.
bool ZipArchive::Compact()
{
    if (!writeMode) {
        z_noWriteMsg();
        return false;
    }
    if (writeSequentially) {
        errmsg = "An archive written sequentially cannot be compacted";
        return false;
    }
    std::vector<Member> members;
    std::vector<Range> written;         // where this compaction wrote
    std::vector<std::pair<Range, std::string>> moved; // old places of the members it moved, with their names
    std::string inHand;
    bool writing = false;
    try {
        for (const std::shared_ptr<ZipEntry>& entry : d->recordEntries()) {
            members.push_back({entry, entry->z_Header().UInt32Value(kHdrLocalHeaderOffset)});
            CooperativeYield();
        }
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.offset < b.offset; });
        marked = false;
        d->dirty = true;

        BinaryStream& stream = *d->zipStream;
        const auto memberAreaEnd = static_cast<std::uint64_t>(startOfDirInArchive);
        std::uint64_t write = 0;
        std::uint64_t size = 0;
        std::optional<std::uint64_t> previous;
        for (const Member& member : members) {
            CooperativeYield();
            MemoryBlock& central = member.entry->z_Header();
            if (previous == member.offset) {
                central.SetUInt32Value(kHdrLocalHeaderOffset, static_cast<std::uint32_t>(write));
                continue;
            }
            write += size;
            inHand = member.entry->RawPath();
            stream.SetPosition(member.offset);
            ZipConfig::ShortFileHeader local;
            local.SetStringValue(true, stream.Read(ZipConfig::ShortFileHeader::kSize));
            if (local.signature != ZipConfig::ShortFileHeader::kSignature) {
                errmsg = kBadLocalHeader;
                return false;
            }
            ZipConfig::LongFileHeader record;
            record.SetStringValue(true, central.View());
            const std::uint16_t flags = local.flags;
            const bool rewrite = (flags & kFlagDataDescriptor) != 0;
            if (rewrite) {
                local.crc32 = record.crc32;
                local.compressedSize = record.compressedSize;
                local.uncompressedSize = record.uncompressedSize;
                local.flags = flags & ~kFlagDataDescriptor;
            }
            if (local.method != record.method || local.crc32 != record.crc32
                || local.compressedSize != record.compressedSize || local.uncompressedSize != record.uncompressedSize
                || (flags != record.flags && !d->isFakeEntry(central, flags))) {
                errmsg = kHeadersMismatch;
                return false;
            }
            size = ZipConfig::ShortFileHeader::kSize + std::uint64_t{local.compressedSize} + local.nameLength
                   + local.extraLength;
            if (write > member.offset || member.offset + size > memberAreaEnd) {
                errmsg = "Members overlap or reach into the directory (archive appears to be severely corrupted)";
                return false;
            }
            if (member.offset != write || rewrite) {
                directoryIntact = false;
                writing = true;
                written.push_back({write, write + size});
                moved.push_back({{member.offset, member.offset + size}, inHand});
                stream.SetPosition(write);
                if (!stream.Write(local.StringValue(true)))
                    throw WriteFailure(stream);
                z_copy(static_cast<std::int64_t>(member.offset + ZipConfig::ShortFileHeader::kSize),
                       static_cast<std::int64_t>(write + ZipConfig::ShortFileHeader::kSize),
                       static_cast<std::int64_t>(size - ZipConfig::ShortFileHeader::kSize));
                // The member is in its new place before its entry says so.
                if (!stream.Flush())
                    throw WriteFailure(stream);
                writing = false;
            }
            previous = member.offset;
            central.SetUInt32Value(kHdrLocalHeaderOffset, static_cast<std::uint32_t>(write));
        }
        startOfDirInArchive = static_cast<std::int64_t>(write + size);
        return true;
    } catch (const EndException&) {
        throw;
    } catch (const std::exception& e) {
        errmsg = kCompactException;
        if (writing) {
            std::vector<std::string> damaged;
            for (const auto& old : moved)
                if (std::any_of(written.begin(), written.end(), [&](const Range& w) { return w.Overlaps(old.first); }))
                    damaged.push_back(old.second);
            errmsg += " (" + std::string(e.what()) + " while moving \"" + inHand + "\")";
            if (damaged.empty())
                errmsg += "; every member still reads back";
            for (std::size_t i = 0; i < damaged.size() && i < kNamesShown; ++i)
                errmsg += (i == 0 ? "; these members may no longer read back: \"" : ", \"") + damaged[i] + "\"";
            if (damaged.size() > kNamesShown)
                errmsg += " and " + std::to_string(damaged.size() - kNamesShown) + " more";
            d->zipStream->ClearWriteError();
        }
        return false;
    }
}
