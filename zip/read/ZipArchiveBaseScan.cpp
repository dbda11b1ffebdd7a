// ZipArchiveBase: rebuilding the entry list of a damaged archive from its local file headers.
#include "ZipArchiveBase.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/streams/ZipExtraField.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <algorithm>

using namespace ZipRead;

namespace {

// The descriptor search reads this much at a time; chunks overlap by 20
// bytes so that a descriptor and the signature after it are seen whole.
constexpr std::size_t kSearchChunk = 262144;
constexpr std::size_t kDescriptorSize = 16;
constexpr std::size_t kDescriptorAndSignature = 20;
const std::string_view kDescriptorBytes("PK\x07\x08", 4);

} // namespace

ZipConfig::LongFileHeader ZipArchiveBase::z_convertShortToLongHeader(const ZipConfig::ShortFileHeader& local) const
{
    ZipConfig::LongFileHeader central;
    central.signature = local.signature;
    central.versionNeeded = local.versionNeeded;
    central.flags = local.flags;
    central.method = local.method;
    central.dosTime = local.dosTime;
    central.dosDate = local.dosDate;
    central.crc32 = local.crc32;
    central.compressedSize = local.compressedSize;
    central.uncompressedSize = local.uncompressedSize;
    central.nameLength = local.nameLength;
    central.extraLength = local.extraLength;
    return central;
}

// A member's compressed size may run past the end of the archive: what is
// done never passes the total.
void ZipArchiveBase::ReportScanProgress(std::uint64_t done, std::uint64_t total, bool& abort) const
{
    if (d->monitor)
        d->monitor->ZipProgress(nullptr, static_cast<std::int64_t>(total),
                                static_cast<std::int64_t>(std::min(done, total)), abort);
}

// Walks the local headers from the start of the archive, one entry each,
// skipping each member's data by its compressed size (or searching for its
// data descriptor). Whatever cannot be read ends the walk; the members found
// so far form the archive, which is marked corrupted. The abort flag goes to
// the progress monitor only; the scan runs to its end.
void ZipArchiveBase::z_scanLocalHeaders(bool mergeDitto, bool& abort)
{
    BinaryStream& stream = *d->zipStream;
    centralDirCorrupted = true;
    ZipNameDictionary names;
    d->entries_1.assign(1, nullptr);
    const std::uint64_t length = stream.Length();
    ReportScanProgress(0, length, abort);
    stream.SetPosition(0);
    while (stream.Position() + kLocalHeaderSize < length) {
        const std::uint64_t offset = stream.Position();
        const std::optional<ZipConfig::ShortFileHeader> local = ReadLocalHeader(stream, offset);
        if (!local)
            break;
        ZipConfig::LongFileHeader central = z_convertShortToLongHeader(*local);
        central.localHeaderOffset = static_cast<std::uint32_t>(offset);
        MemoryBlock block(central.StringValue(true));
        if (block.UInt16Value(kHdrVersionNeeded) > kHighestVersionNeeded)
            break;
        std::string name = stream.Read(block.UInt16Value(kHdrNameLength));
        auto extra = std::make_shared<ZipExtraField>(d, stream.Read(block.UInt16Value(kHdrExtraLength)));
        extra->Lock();
        std::string key = ZipArchiveData::NameKey(name);
        auto entry = std::make_shared<ZipEntry>(d, std::move(block), std::move(name), std::move(extra), std::string());
        d->entries_1.push_back(entry);
        names[std::move(key)] = entry;
        MemoryBlock& header = entry->z_Header();
        if (header.UInt32Value(kHdrCompressedSize) == 0 && (header.UInt16Value(kHdrFlags) & kFlagDataDescriptor) != 0) {
            if (!z_findEndOfData(stream, header, abort))
                break;
        } else {
            stream.SetPosition(stream.Position() + header.UInt32Value(kHdrCompressedSize));
        }
        ReportScanProgress(stream.Position(), length, abort);
        CooperativeYield();
    }
    if (mergeDitto)
        d->mergeDittoEntries(names);
    entriesRead = true;
}

// Only signed descriptors are recognised, and one counts only where a local
// or central header signature follows it, or the archive ends within 20
// bytes of its start: the bytes 50 4B 07 08 may occur in any member's data.
bool ZipArchiveBase::z_findEndOfData(BinaryStream& stream, MemoryBlock& header, bool& abort)
{
    const std::uint64_t dataStart = stream.Position();
    const std::uint64_t length = stream.Length();
    std::string chunk;
    for (;;) {
        const std::uint64_t chunkStart = stream.Position();
        // No more room than the archive has left to read.
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
            kSearchChunk, length > chunkStart ? length - chunkStart : 0));
        chunk.resize(room);
        chunk.resize(stream.ReadBytes(chunk.data(), room));
        if (chunk.size() < kDescriptorSize)
            break;
        std::size_t at = 0;
        while ((at = chunk.find(kDescriptorBytes, at)) != std::string::npos) {
            const std::uint64_t position = chunkStart + at;
            const std::size_t inChunk = chunk.size() - at;
            const std::uint64_t inArchive = length - position;
            if (inChunk < kDescriptorSize || (inArchive >= kDescriptorAndSignature && inChunk < kDescriptorAndSignature))
                break;
            const auto* p = reinterpret_cast<const std::uint8_t*>(chunk.data() + at);
            const std::uint32_t next = inArchive >= kDescriptorAndSignature ? ByteOrder::LoadLE32(p + 16) : 0;
            if (inArchive < kDescriptorAndSignature || next == kLocalHeaderSignature
                || next == kCentralHeaderSignature) {
                const std::uint32_t crc = ByteOrder::LoadLE32(p + 4);
                const std::uint32_t compressedSize = ByteOrder::LoadLE32(p + 8);
                const std::uint32_t size = ByteOrder::LoadLE32(p + 12);
                MemoryBlock* owner = &header;
                if (compressedSize != position - dataStart && !z_findPreviousEntry(compressedSize, position, owner)) {
                    header.SetUInt32Value(kHdrCompressedSize, static_cast<std::uint32_t>(position - dataStart));
                    header.SetUInt32Value(kHdrSize, kUnknownSize);
                } else {
                    owner->SetUInt32Value(kHdrCRC, crc);
                    owner->SetUInt32Value(kHdrCompressedSize, compressedSize);
                    owner->SetUInt32Value(kHdrSize, size);
                }
                stream.SetPosition(position + kDescriptorSize);
                return true;
            }
            ++at;
        }
        if (stream.Position() >= length)
            break;
        stream.SetPosition(stream.Position() - kDescriptorAndSignature);
        ReportScanProgress(stream.Position(), length, abort);
        CooperativeYield();
    }
    // No descriptor: the data runs to the end of the archive, size unknown.
    header.SetUInt32Value(kHdrCompressedSize, static_cast<std::uint32_t>(stream.Position() - dataStart));
    header.SetUInt32Value(kHdrSize, kUnknownSize);
    return false;
}

// A descriptor whose compressed size does not fit the member being searched
// may close an earlier member whose search stopped at a chance match: the
// walk then went on inside that member's data, and what it found there is
// dropped.
bool ZipArchiveBase::z_findPreviousEntry(std::uint32_t compressedSize, std::uint64_t descriptorOffset,
                                         MemoryBlock*& header)
{
    for (std::int64_t i = d->EntryCount(); i >= 1; --i) {
        CooperativeYield();
        MemoryBlock& candidate = d->entries_1[static_cast<std::size_t>(i)]->z_Header();
        if (candidate.UInt32Value(kHdrSize) != kUnknownSize)
            continue;
        const std::uint64_t dataStart = std::uint64_t(candidate.UInt32Value(kHdrLocalHeaderOffset)) + kLocalHeaderSize
                                        + candidate.UInt16Value(kHdrNameLength)
                                        + candidate.UInt16Value(kHdrExtraLength)
                                        + candidate.UInt16Value(kHdrCommentLength);
        if (dataStart + compressedSize != descriptorOffset)
            continue;
        header = &candidate;
        d->entries_1.resize(static_cast<std::size_t>(i) + 1);
        return true;
    }
    return false;
}
