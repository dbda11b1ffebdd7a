// ZipArchiveBase: reading the end record and the central directory into the entry list.
#include "ZipArchiveBase.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/MemoryBlock.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

using namespace ZipRead;

namespace {

// The end record is searched for from 22 bytes before the end of the archive
// down to 65,560 bytes below that (room for the longest comment).
constexpr std::uint64_t kEndRecordSearch = 65560;

// End record offsets.
constexpr std::size_t kEndDisk = 4;
constexpr std::size_t kEndDirectoryDisk = 6;
constexpr std::size_t kEndCountOnDisk = 8;
constexpr std::size_t kEndCountTotal = 10;
constexpr std::size_t kEndDirectorySize = 12;
constexpr std::size_t kEndDirectoryOffset = 16;
constexpr std::size_t kEndCommentLength = 20;

// Zip64 records in front of the end record: the locator right before it,
// and the Zip64 end record (56 bytes without extensible data) before that or,
// without a locator, right before the end record.
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
// A directory offset or size kept only in the Zip64 end record.
constexpr std::uint32_t kInZip64Record = 0xFFFFFFFF;

struct EndRecord {
    std::uint64_t position = 0; // of its signature in the archive
    std::string bytes;          // from the end record's signature to the end of the archive
    std::string before;         // the archive's bytes in front of it, at most 56
};

// The last end record signature in the search window, with what follows it
// (the end record and its comment) and what lies in front of it.
std::optional<EndRecord> FindEndRecord(BinaryStream& stream, std::uint64_t length)
{
    if (length < kEndRecordSize)
        return std::nullopt;
    const std::uint64_t highest = length - kEndRecordSize;
    const std::uint64_t lowest = highest > kEndRecordSearch ? highest - kEndRecordSearch : 0;
    // One read of the whole window (at most 65,638 bytes), searched backwards.
    const std::uint64_t start = lowest > kZip64EndRecordSize ? lowest - kZip64EndRecordSize : 0;
    stream.SetPosition(start);
    const std::string window = stream.Read(static_cast<std::int64_t>(length - start));
    if (window.size() < highest - start + 4)
        return std::nullopt;
    for (std::uint64_t at = highest - start + 1; at-- > lowest - start;) {
        if (ByteOrder::LoadLE32(window.data() + at) == kEndRecordSignature) {
            const std::size_t front = std::min<std::size_t>(static_cast<std::size_t>(at), kZip64EndRecordSize);
            return EndRecord{start + at, window.substr(static_cast<std::size_t>(at)),
                             window.substr(static_cast<std::size_t>(at) - front, front)};
        }
        CooperativeYield();
    }
    return std::nullopt;
}

// Zip64 records lie between the directory and the end record. A signature
// in bytes that the end record's own directory covers belongs to the
// directory (a name may hold one); only an end record whose directory offset
// or size is 0xFFFFFFFF, which leaves the value to the Zip64 end record,
// places no directory there.
bool HasZip64Records(const EndRecord& end, std::uint64_t size, std::uint64_t offset, bool inZip64)
{
    const std::string_view before(end.before);
    auto signatureAt = [&](std::size_t distance, std::uint32_t signature) {
        return before.size() >= distance
               && ByteOrder::LoadLE32(before.data() + before.size() - distance) == signature
               && (inZip64 || offset + size <= end.position - distance);
    };
    return signatureAt(kZip64LocatorSize, kZip64LocatorSignature)
           || signatureAt(kZip64EndRecordSize, kZip64EndRecordSignature);
}

// Whether the archive can be read only through its Zip64 records. Writers add
// them for a member count beyond 16 bits alone (the end record's count is then
// 0xFFFF, or the true count cut to 16 bits) and keep the directory's real
// size and offset in the end record: such an archive reads by those like any
// other. It needs its Zip64 records when the end record leaves the size or
// the offset to them, or when no directory record stands at the offset it
// gives. size and offset: the end record's directory fields.
bool NeedsZip64Records(BinaryStream& stream, const EndRecord& end, std::uint32_t size, std::uint32_t offset)
{
    const bool inZip64 = size == kInZip64Record || offset == kInZip64Record;
    if (!HasZip64Records(end, size, offset, inZip64))
        return false;
    if (inZip64)
        return true;
    if (size == 0)
        return false;
    stream.SetPosition(offset);
    const std::string signature = stream.Read(4);
    return signature.size() < 4 || ByteOrder::LoadLE32(signature.data()) != kCentralHeaderSignature;
}

// Whether four times the directory's size could be had, so that a bogus size
// fails early with a message. Only the bytes the archive really holds count:
// a size from the file never drives a larger allocation than the file itself.
bool EnoughMemoryForDirectory(std::uint64_t directorySize, std::uint64_t bytesInArchive)
{
    const std::uint64_t probe = 4 * std::min(directorySize, bytesInArchive);
    if (probe == 0)
        return true;
    void* block = std::malloc(static_cast<std::size_t>(probe));
    std::free(block);
    return block != nullptr;
}

} // namespace

void ZipArchiveBase::z_readDirectory(bool scan, bool mergeDitto, bool& abort)
{
    BinaryStream& stream = *d->zipStream;
    stream.SetPosition(0);
    const std::uint32_t first = stream.ReadUInt32();
    if (first != kLocalHeaderSignature && first != kEndRecordSignature) {
        errmsg = "File does not appear to be a Zip file ('PK' header missing)";
        return;
    }
    if (scan) {
        z_scanLocalHeaders(mergeDitto, abort);
        return;
    }

    const std::uint64_t length = stream.Length();
    const std::optional<EndRecord> endRecord = FindEndRecord(stream, length);
    if (!endRecord) {
        errmsg = "Central Directory not found; probably a damaged Zip file";
        centralDirCorrupted = true;
        return;
    }
    const std::string_view record(endRecord->bytes);
    MemoryBlock end(record.substr(0, kEndRecordSize));
    end.SetSize(kEndRecordSize);
    // This reader takes the end record's 16- and 32-bit fields as they stand
    // and does not read Zip64 records.
    if (NeedsZip64Records(stream, *endRecord, end.UInt32Value(kEndDirectorySize),
                          end.UInt32Value(kEndDirectoryOffset))) {
        errmsg = "This is a Zip64 archive, which is not supported by the ZipArchive class";
        return;
    }
    if (record.size() > kEndRecordSize)
        comment_ = record.substr(kEndRecordSize, end.UInt16Value(kEndCommentLength));

    if (end.UInt16Value(kEndDisk) != 0 || end.UInt16Value(kEndDirectoryDisk) != 0
        || end.UInt16Value(kEndCountOnDisk) != end.UInt16Value(kEndCountTotal)) {
        errmsg = "This is part of a multi-segment archive, which is not supported by the ZipArchive class";
        return;
    }
    startOfDirInArchive = end.UInt32Value(kEndDirectoryOffset);
    std::int64_t countLeft = end.UInt16Value(kEndCountOnDisk);
    const std::uint64_t size = end.UInt32Value(kEndDirectorySize);
    if (size < static_cast<std::uint64_t>(countLeft) * kCentralHeaderSize) {
        errmsg = "Central Directory is corrupted.";
        centralDirCorrupted = true;
        return;
    }

    if (countLeft != 0 || size != 0) {
        const auto start = static_cast<std::uint64_t>(startOfDirInArchive);
        stream.SetPosition(start);
        const std::uint64_t endOfDirectory = start + size;
        const std::uint64_t inArchive = length > start ? length - start : 0;
        if (!EnoughMemoryForDirectory(size, inArchive)) {
            errmsg = "There is not enough memory available to read the archive directory";
            return;
        }
        // The records go into one image the entries share (see
        // ZipDirectoryRecord): an entry of a large directory then costs
        // little more than its record's bytes. The image needs at most the
        // directory's size, and never more than the archive holds.
        auto image = std::make_shared<std::string>();
        image->reserve(static_cast<std::size_t>(std::min(size, inArchive)) + kCentralHeaderSize);
        // Appends up to count bytes of the stream to the image: as many as it
        // has.
        auto append = [&](std::size_t count) {
            const std::size_t at = image->size();
            image->resize(at + count);
            image->resize(at + stream.ReadBytes(image->data() + at, count));
            return static_cast<std::uint32_t>(image->size() - at);
        };
        // Records are read by position; the count only tells whether there
        // are more of them than announced.
        do {
            const std::size_t offset = image->size();
            // Records begin within the directory's 32-bit size; one that
            // would not is no record of it.
            if (offset > std::numeric_limits<std::uint32_t>::max()) {
                errmsg = "Central Directory is corrupted";
                centralDirCorrupted = true;
                return;
            }
            image->resize(offset + kCentralHeaderSize, '\0');
            stream.ReadBytes(image->data() + offset, kCentralHeaderSize);
            const char* header = image->data() + offset;
            if (ByteOrder::LoadLE32(header + kHdrSignature) != kCentralHeaderSignature) {
                errmsg = "Central Directory is corrupted";
                centralDirCorrupted = true;
                return;
            }
            if (ByteOrder::LoadLE16(header + kHdrVersionNeeded) > kHighestVersionNeeded) {
                errmsg = "Archive was written in a newer format than what this software supports (it supports up "
                         "to v2.0 archives)";
                return;
            }
            const std::uint16_t nameLength = ByteOrder::LoadLE16(header + kHdrNameLength);
            const std::uint16_t extraLength = ByteOrder::LoadLE16(header + kHdrExtraLength);
            const std::uint16_t commentLength = ByteOrder::LoadLE16(header + kHdrCommentLength);
            const std::uint32_t name = append(nameLength);
            const std::uint32_t extra = append(extraLength);
            const std::uint32_t comment = append(commentLength);
            ZipDirectoryRecord record(image, static_cast<std::uint32_t>(offset), name, extra, comment);
            d->entries_1.push_back(std::make_shared<ZipEntry>(d, std::move(record)));
            if (countLeft == 0)
                centralDirCorrupted = true;
            --countLeft;
            CooperativeYield();
        } while (stream.Position() < endOfDirectory);
        // Records that reach beyond the directory's announced end may have
        // grown the image past what was reserved.
        if (image->capacity() > image->size() + image->size() / 4)
            image->shrink_to_fit();
    }
    if (mergeDitto)
        d->mergeDittoEntries();
    entriesRead = true;
}
