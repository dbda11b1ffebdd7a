// ZipArchiveBase: writing the central directory and the end record, to the archive file or to a sequential output.
#include "ZipArchiveBase.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/streams/ZipExtraField.h"
#include "zip/streams/ZipSeqOutputStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace ZipRead;

namespace {

constexpr std::string_view kDirectoryException = "Internal error (Exception in z_writeDirectory)";
constexpr std::size_t kRecordSize = kCentralHeaderSize;
// At most this many names are listed in a message; the rest are counted.
constexpr std::size_t kNamesShown = 10;

void Append16(std::string& out, std::uint16_t value)
{
    char bytes[2];
    ByteOrder::StoreLE16(bytes, value);
    out.append(bytes, sizeof bytes);
}

void Append32(std::string& out, std::uint32_t value)
{
    char bytes[4];
    ByteOrder::StoreLE32(bytes, value);
    out.append(bytes, sizeof bytes);
}

// A stream that refuses a write without an errno (a caller's stream) says
// no more than that.
std::string ErrnoText(int code)
{
    return code != 0 ? std::strerror(code) : "the write was refused";
}

// The disk (or the user's quota, or the largest file size) has no room.
bool IsNoRoom(int code)
{
    return code == 0 || code == ENOSPC || code == EDQUOT || code == EFBIG;
}

std::uint64_t RecordBytes(ZipEntry& entry)
{
    return kRecordSize + entry.z_origEncodedName().size() + entry.ExtraFieldInCentralDir()->AsData().size()
           + entry.z_origEncodedComment().size();
}

// "a", "b" and 3 more.
std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        if (i > 0)
            list += ", ";
        list += '"' + names[i] + '"';
    }
    if (names.size() > kNamesShown)
        list += " and " + std::to_string(names.size() - kNamesShown) + " more";
    return list;
}

} // namespace

std::uint64_t ZipArchiveBase::z_zipStreamPos() const
{
    if (writeSequentially)
        return static_cast<const ZipSeqOutputStream&>(*d->zipStream).SeqStreamLength();
    return d->zipStream->Position();
}

bool ZipArchiveBase::z_writeDirectory()
{
    if (!d->dirty)
        return true;
    try {
        std::string directory;
        if (!z_buildDirectory(d->recordEntries(), directory))
            return false;
        const bool written =
            writeSequentially ? WriteDirectorySequentially(directory) : WriteDirectoryToFile(directory);
        if (written)
            d->dirty = false;
        return written;
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        errmsg = kDirectoryException;
        return false;
    }
}

// Every record with its lengths refreshed, then the end record, for a
// directory at startOfDirInArchive. Limits of the format are checked here,
// before anything is written.
bool ZipArchiveBase::z_buildDirectory(const std::vector<std::shared_ptr<ZipEntry>>& records, std::string& out)
{
    if (static_cast<std::int64_t>(records.size()) > kMaxMembers) {
        errmsg = kTooManyMembers;
        return false;
    }
    if (comment_.size() > kMaxField16) {
        errmsg = "The archive comment is longer than 65,535 bytes";
        return false;
    }
    out.clear();
    for (const std::shared_ptr<ZipEntry>& entry : records) {
        MemoryBlock& header = entry->z_Header();
        const std::string& name = entry->z_origEncodedName();
        const std::string& extra = entry->ExtraFieldInCentralDir()->AsData();
        const std::string& comment = entry->z_origEncodedComment();
        if (name.size() > kMaxField16 || extra.size() > kMaxField16 || comment.size() > kMaxField16) {
            errmsg = "The name, extra field or comment of \"" + entry->RawPath() + "\" is longer than 65,535 bytes";
            return false;
        }
        if (header.UInt16Value(kHdrExtraLength) != extra.size()) {
            errmsg = "Internal error (extra field length mismatch)";
            return false;
        }
        header.SetUInt16Value(kHdrNameLength, static_cast<std::uint16_t>(name.size()));
        header.SetUInt16Value(kHdrCommentLength, static_cast<std::uint16_t>(comment.size()));
        out += header.View().substr(0, kRecordSize);
        out += name;
        out += extra;
        out += comment;
        CooperativeYield();
    }
    const auto start = static_cast<std::uint64_t>(startOfDirInArchive);
    const std::uint64_t size = out.size();
    if (start > kMaxField32 || size > kMaxField32) {
        errmsg = kArchiveTooLarge;
        return false;
    }
    const auto count = static_cast<std::uint16_t>(records.size());
    Append32(out, kEndRecordSignature);
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, count);
    Append16(out, count);
    Append32(out, static_cast<std::uint32_t>(size));
    Append32(out, static_cast<std::uint32_t>(start));
    Append16(out, static_cast<std::uint16_t>(comment_.size()));
    out += comment_;
    return true;
}

// The directory goes at startOfDirInArchive, over whatever lies there (the
// previous directory, the zlib trailer of the last member, space freed by
// compaction or a rollback), and the file is cut after it. The part beyond
// the file's present end needs new room on the disk: it is written first,
// so that when the disk is full nothing inside the file has changed yet.
bool ZipArchiveBase::WriteDirectoryToFile(const std::string& directory)
{
    BinaryStream& stream = *d->zipStream;
    const auto start = static_cast<std::uint64_t>(startOfDirInArchive);
    const std::uint64_t length = stream.Length();
    const std::uint64_t end = start + directory.size();
    const std::uint64_t room = std::max(start, length);
    const std::string_view bytes(directory);
    if (end > room) {
        stream.SetPosition(room);
        if (!stream.Write(bytes.substr(room - start)) || !stream.Flush()) {
            const int error = stream.LastErrorCode();
            stream.ClearWriteError();
            stream.SetLength(length);
            if (IsNoRoom(error))
                return NoRoomForDirectory(length, error);
            return DirectoryWriteFailed(error);
        }
    }
    stream.SetPosition(start);
    if (!stream.Write(bytes.substr(0, std::min(end, room) - start)) || !stream.Flush() || !stream.SetLength(end))
        return DirectoryWriteFailed(stream.LastErrorCode());
    directoryIntact = true;
    return true;
}

// A write inside the file failed: the directory there may be half new.
bool ZipArchiveBase::DirectoryWriteFailed(int error)
{
    errmsg = "Writing the archive directory failed (" + ErrnoText(error)
             + "); the archive is damaged until its directory is written";
    d->zipStream->ClearWriteError();
    return false;
}

// The disk has no room for the directory beyond the file's end, and the
// file is as it was before the attempt. When the directory written last is
// still in it, the archive stays as it was. Otherwise it has no directory:
// the members stored last are left out, from the end of the file down, until
// the directory fits where their bytes were, which needs no new room. Only
// listed members are left out; an AppleDouble partner or "__MACOSX/" folder
// in the way ends the attempt.
bool ZipArchiveBase::NoRoomForDirectory(std::uint64_t length, int error)
{
    const std::string failure = "Not enough room on the disk for the archive directory (" + ErrnoText(error) + ")";
    if (directoryIntact) {
        errmsg = failure + "; the archive was left as it was";
        return false;
    }
    struct Record {
        std::uint32_t offset;
        std::size_t owner; // index in the entry list; 0 for a "__MACOSX/" folder
        bool partner;
    };
    std::vector<Record> records;
    std::vector<std::uint64_t> ownerBytes(d->entries_1.size(), 0);
    std::uint64_t total = kEndRecordSize + comment_.size();
    for (std::size_t i = 1; i < d->entries_1.size(); ++i) {
        for (std::shared_ptr<ZipEntry> e = d->entries_1[i]; e; e = e->z_appleDoubleEntry()) {
            records.push_back({e->z_Header().UInt32Value(kHdrLocalHeaderOffset), i, e != d->entries_1[i]});
            ownerBytes[i] += RecordBytes(*e);
        }
        total += ownerBytes[i];
    }
    for (const std::shared_ptr<ZipEntry>& folder : d->macOSXFolders) {
        records.push_back({folder->z_Header().UInt32Value(kHdrLocalHeaderOffset), 0, false});
        total += RecordBytes(*folder);
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.offset > b.offset; });

    const std::string damaged = failure + "; the archive is damaged until its directory is written";
    std::vector<bool> leftOut(d->entries_1.size(), false);
    auto place = static_cast<std::uint64_t>(startOfDirInArchive);
    for (std::size_t k = 0; k < records.size() && place + total > length;) {
        // Every record of the member at this offset goes (a fake duplicate
        // shares its member), or none.
        const std::uint32_t offset = records[k].offset;
        for (; k < records.size() && records[k].offset == offset; ++k) {
            const Record& r = records[k];
            if (r.owner != 0 && leftOut[r.owner])
                continue;
            if (r.owner == 0 || r.partner) {
                errmsg = damaged;
                return false;
            }
            leftOut[r.owner] = true;
            total -= ownerBytes[r.owner];
        }
        place = std::min<std::uint64_t>(place, offset);
    }
    if (place + total > length) {
        errmsg = damaged;
        return false;
    }

    std::vector<std::string> names;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < d->entries_1.size(); ++i) {
        if (leftOut[i])
            names.push_back(d->entries_1[i]->RawPath());
        else
            d->entries_1[kept++] = std::move(d->entries_1[i]);
    }
    d->entries_1.resize(kept);
    startOfDirInArchive = static_cast<std::int64_t>(place);
    marked = false;
    std::string directory;
    if (!z_buildDirectory(d->recordEntries(), directory))
        return false;
    BinaryStream& stream = *d->zipStream;
    stream.SetPosition(place);
    if (!stream.Write(directory) || !stream.Flush() || !stream.SetLength(place + directory.size())) {
        errmsg = damaged;
        stream.ClearWriteError();
        return false;
    }
    d->dirty = false;
    directoryIntact = true;
    errmsg = failure + ": the members stored last were left out: " + NameList(names);
    return false;
}

// Nothing can be taken back from a sequential output: a directory goes out
// once, right after the last member, and a write the output refused anywhere
// in the archive makes it incomplete.
bool ZipArchiveBase::WriteDirectorySequentially(const std::string& directory)
{
    auto& output = static_cast<ZipSeqOutputStream&>(*d->zipStream);
    if (output.SeqStreamLength() != static_cast<std::uint64_t>(startOfDirInArchive)) {
        errmsg = "The directory has already been written to the sequential output";
        return false;
    }
    output.Write(directory);
    output.SetLength(output.SeqStreamLength());
    if (output.SeqStreamHadError()) {
        errmsg = "Writing to the sequential output failed; the archive is incomplete";
        return false;
    }
    return true;
}
