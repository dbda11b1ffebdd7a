// ZipArchive: compaction: the members moved together over the space of removed ones, into a new file or in place.
#include "zip/read/ZipArchive.h"

#include "ZipWritePrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/FileDescriptor.h"
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/ZipConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace ZipWrite;

namespace {

constexpr std::string_view kCompactException = "Compact() encountered an unexpected error";
constexpr std::string_view kBadLocalHeader =
    "Invalid Local File Header signature (archive appears to be severely corrupted)";
constexpr std::string_view kHeadersMismatch = "File Headers mismatch (archive appears to be severely corrupted)";
constexpr std::string_view kOverlap =
    "Members overlap or reach into the directory (archive appears to be severely corrupted)";
// After a failure that moved nothing, the archive is as before Compact:
// what was removed from it is left out of the directory the next Flush or
// Close writes, and the removed members' bytes stay in the file.
constexpr std::string_view kNotCompacted =
    "; the archive was not compacted: removed members stay removed, their bytes left in the file";
constexpr std::size_t kHdrLocalHeaderOffset = 42;
constexpr std::size_t kNamesShown = 10;
// The new file's name: "." and the archive's name (cut so that the whole
// stays within the 255 bytes of a file name), then this and six characters.
constexpr std::string_view kNewFileMark = ".compact-";
constexpr std::size_t kNameKept = 200;
constexpr int kNameAttempts = 100;
// The new file is made open to its maker alone, and given the archive's
// owner and permissions before anything is written to it: at no moment may
// another user read more of it than of the archive.
constexpr std::uint32_t kNewFileMode = 0600;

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

// Copies count bytes of source, from `from` on, to `to` in target: forward,
// a chunk at a time, so within one stream it also moves bytes down over
// themselves.
void CopyBytes(BinaryStream& source, std::uint64_t from, BinaryStream& target, std::uint64_t to, std::uint64_t count,
               std::int64_t chunkSize)
{
    const auto chunk = static_cast<std::uint64_t>(std::max<std::int64_t>(chunkSize, 1));
    while (count > 0) {
        const std::uint64_t n = std::min(count, chunk);
        source.SetPosition(from);
        const std::string bytes = source.Read(static_cast<std::int64_t>(n));
        if (bytes.size() != n)
            throw IOException("The archive ends inside a member");
        target.SetPosition(to);
        if (!target.Write(bytes))
            throw WriteFailure(target);
        from += n;
        to += n;
        count -= n;
        CooperativeYield();
    }
}

// A name for the new file in the archive's folder, hidden, never used before.
std::string NewFilePath(const std::string& archivePath, std::mt19937& random)
{
    const std::size_t slash = archivePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : archivePath.substr(0, slash + 1);
    const std::string name = archivePath.substr(folder.size(), kNameKept);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kLetters[random() % (sizeof kLetters - 1)];
    return folder + "." + name + std::string(kNewFileMark) + suffix;
}

// The folder's own entry on the disk is written out, so that a rename in it
// outlasts a power failure. Not every file system can; that is no failure.
void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsValid())
        (void)::fsync(fd.Get());
}

} // namespace

// A member of the archive as compaction finds it, by its first record.
struct ZipArchive::CompactMember {
    std::shared_ptr<ZipEntry> entry;
    std::uint64_t offset;                 // of its local header now
    ZipConfig::ShortFileHeader local{};   // its local header, as it is to be written
    bool rewrite = false;                 // the header loses its data descriptor flag
    std::uint64_t size = 0;               // local header, name, extra field and data
    std::uint64_t target = 0;             // where it goes
    bool shared = false;                  // a further record of the member before it (a fake duplicate)
};

void ZipArchiveBase::z_copy(std::int64_t from, std::int64_t to, std::int64_t count)
{
    if (from == to || count < 1)
        return;
    BinaryStream& stream = *d->zipStream;
    CopyBytes(stream, static_cast<std::uint64_t>(from), stream, static_cast<std::uint64_t>(to),
              static_cast<std::uint64_t>(count), d->copyChunkSize);
}

// The records of the archive, in the order their members lie in the file.
std::vector<ZipArchive::CompactMember> ZipArchive::CompactMembers() const
{
    std::vector<CompactMember> members;
    for (const std::shared_ptr<ZipEntry>& entry : d->recordEntries()) {
        members.push_back({entry, entry->HeaderUInt32(kHdrLocalHeaderOffset)});
        CooperativeYield();
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const CompactMember& a, const CompactMember& b) { return a.offset < b.offset; });
    return members;
}

// Reads the member's local header and checks it against its record: the
// header it gets (the data descriptor's values filled in), its size, and its
// place right behind the member before it (whose end is `write`). False with
// the message when the check fails: the archive is damaged.
bool ZipArchive::PlanMember(CompactMember& member, std::uint64_t write)
{
    BinaryStream& stream = *d->zipStream;
    stream.SetPosition(member.offset);
    ZipConfig::ShortFileHeader& local = member.local;
    local.SetStringValue(true, stream.Read(ZipConfig::ShortFileHeader::kSize));
    if (local.signature != ZipConfig::ShortFileHeader::kSignature) {
        errmsg = kBadLocalHeader;
        return false;
    }
    // Read from a copy: planning leaves the entry as it is.
    const MemoryBlock central = member.entry->z_HeaderCopy();
    ZipConfig::LongFileHeader record;
    record.SetStringValue(true, central.View());
    const std::uint16_t flags = local.flags;
    member.rewrite = (flags & kFlagDataDescriptor) != 0;
    if (member.rewrite) {
        local.crc32 = record.crc32;
        local.compressedSize = record.compressedSize;
        local.uncompressedSize = record.uncompressedSize;
        local.flags = flags & ~kFlagDataDescriptor;
    }
    if (local.method != record.method || local.crc32 != record.crc32 || local.compressedSize != record.compressedSize
        || local.uncompressedSize != record.uncompressedSize
        || (flags != record.flags && !d->isFakeEntry(central, flags))) {
        errmsg = kHeadersMismatch;
        return false;
    }
    member.size = ZipConfig::ShortFileHeader::kSize + std::uint64_t{local.compressedSize} + local.nameLength
                  + local.extraLength;
    member.target = write;
    // A member that would have to move up lies over the one before it, and
    // one that reaches into the directory is not whole either.
    if (write > member.offset || member.offset + member.size > static_cast<std::uint64_t>(startOfDirInArchive)) {
        errmsg = kOverlap;
        return false;
    }
    return true;
}

// Members are checked against their records and moved together in the
// order they lie in the file; each entry then holds its member's new offset,
// and the directory goes after the last member.
//
// An archive opened from a file is compacted into a new file beside it,
// which takes the archive's name once it is whole and on the disk: until
// then the archive's file is not changed at all, so a compaction that
// fails, or a process killed midway, leaves it as it was. The archive then
// stays open on the new file, its directory written. A member that fails
// its check, or a failure to make or write the new file, moves nothing:
// the archive stays as it was before Compact, and the next Flush or Close
// writes its directory without the members removed, their bytes left in
// the file.
//
// An archive opened on the caller's stream, which has no name to take, is
// compacted in place: see CompactInPlace.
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
    try {
        std::vector<CompactMember> members = CompactMembers();
        marked = false;
        d->dirty = true;
        return d->theFile ? CompactIntoNewFile(members) : CompactInPlace(members);
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        errmsg = kCompactException;
        return false;
    }
}

bool ZipArchive::CompactIntoNewFile(std::vector<CompactMember>& members)
{
    // Every member checked first, and its new place found: nothing is
    // written for a damaged archive, nor for one that is compact already.
    bool moves = false;
    std::uint64_t write = 0;
    std::uint64_t size = 0;
    std::optional<std::uint64_t> previous;
    for (CompactMember& member : members) {
        CooperativeYield();
        if (previous == member.offset) {
            // Another record of the member just planned (a fake duplicate).
            member.shared = true;
            member.target = write;
            continue;
        }
        write += size;
        if (!PlanMember(member, write))
            return false;
        size = member.size;
        moves = moves || member.rewrite || member.target != member.offset;
        previous = member.offset;
    }
    const std::uint64_t end = write + size;
    if (!moves && end == static_cast<std::uint64_t>(startOfDirInArchive))
        return true;

    const std::string archivePath = d->theFile->NativePath();
    std::mt19937 random(std::random_device{}());
    std::string path;
    std::shared_ptr<BinaryStream> output;
    for (int attempt = 0; !output && attempt < kNameAttempts; ++attempt) {
        path = NewFilePath(archivePath, random);
        const FolderItem item(path);
        output = BinaryStream::Create(item, false, kNewFileMode);
        if (!output && item.LastErrorCode() != EEXIST) {
            errmsg = "The compacted archive cannot be made beside the archive ("
                     + std::string(std::strerror(item.LastErrorCode())) + ")" + std::string(kNotCompacted);
            return false;
        }
    }
    if (!output) {
        errmsg = "The compacted archive cannot be made beside the archive (no free name)" + std::string(kNotCompacted);
        return false;
    }
    output->SetLittleEndian(true);

    // The entries' offsets: where their members go, or back where they were.
    // An entry whose member stays where it is keeps its header untouched.
    auto setOffsets = [&](bool moved) {
        for (const CompactMember& member : members)
            if (member.target != member.offset)
                member.entry->z_Header().SetUInt32Value(
                    kHdrLocalHeaderOffset, static_cast<std::uint32_t>(moved ? member.target : member.offset));
    };
    // Until the new file has the archive's name, a failure takes back what
    // was done: the entries' offsets, the directory's place, the new file.
    const std::int64_t oldStart = startOfDirInArchive;
    auto undo = [&] {
        setOffsets(false);
        startOfDirInArchive = oldStart;
        output->Close();
        ::unlink(path.c_str());
    };
    try {
        BinaryStream& input = *d->zipStream;
        if (const std::optional<BinaryStream::Ownership> ownership = input.FileOwnership();
            ownership && !output->SetFileOwnership(*ownership))
            throw IOException("Giving the compacted archive the archive's permissions failed: "
                              + std::string(std::strerror(output->LastErrorCode())));
        constexpr std::uint64_t kHeader = ZipConfig::ShortFileHeader::kSize;
        for (const CompactMember& member : members) {
            CooperativeYield();
            if (member.shared)
                continue;
            output->SetPosition(member.target);
            if (!output->Write(member.local.StringValue(true)))
                throw WriteFailure(*output);
            CopyBytes(input, member.offset + kHeader, *output, member.target + kHeader, member.size - kHeader,
                      d->copyChunkSize);
        }
        setOffsets(true);
        startOfDirInArchive = static_cast<std::int64_t>(end);
        std::string directory;
        if (!z_buildDirectory(d->recordEntries(), directory)) {
            undo();
            return false;
        }
        output->SetPosition(end);
        if (!output->Write(directory) || !output->Sync())
            throw WriteFailure(*output);
        if (::rename(path.c_str(), archivePath.c_str()) != 0)
            throw IOException("Giving the compacted archive the archive's name failed: "
                              + std::string(std::strerror(errno)));
    } catch (const EndException&) {
        undo();
        throw;
    } catch (const std::exception& e) {
        undo();
        errmsg = std::string(kCompactException) + " (" + e.what() + ")" + std::string(kNotCompacted);
        return false;
    }
    SyncFolderOf(archivePath);
    std::shared_ptr<BinaryStream> old = std::move(d->zipStream);
    d->zipStream = std::move(output);
    old->Close();
    d->dirty = false;
    directoryIntact = true;
    return true;
}

// In place, on the caller's stream: each member is moved down and its
// entry then points at its new place. A member that fails its check stops
// the compaction: those before it stay moved, it and those after it stay
// where they were.
//
// A member is never moved up (its range would overlap one before it: a
// damaged archive), nor read from beyond the member area. When a write
// fails midway, the message names every member that may no longer read
// back, whether the directory is written again afterwards or the one in
// the stream stays: the member in hand, and those whose old place was
// written over while the stream's directory still points there.
bool ZipArchive::CompactInPlace(std::vector<CompactMember>& members)
{
    std::vector<Range> written;                       // where this compaction wrote
    std::vector<std::pair<Range, std::string>> moved; // old places of the members it moved, with their names
    std::string inHand;
    bool writing = false;
    try {
        BinaryStream& stream = *d->zipStream;
        std::uint64_t write = 0;
        std::uint64_t size = 0;
        std::optional<std::uint64_t> previous;
        for (CompactMember& member : members) {
            CooperativeYield();
            MemoryBlock& central = member.entry->z_Header();
            if (previous == member.offset) {
                central.SetUInt32Value(kHdrLocalHeaderOffset, static_cast<std::uint32_t>(write));
                continue;
            }
            write += size;
            inHand = member.entry->RawPath();
            if (!PlanMember(member, write))
                return false;
            size = member.size;
            if (member.offset != write || member.rewrite) {
                directoryIntact = false;
                writing = true;
                written.push_back({write, write + size});
                moved.push_back({{member.offset, member.offset + size}, inHand});
                stream.SetPosition(write);
                if (!stream.Write(member.local.StringValue(true)))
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
