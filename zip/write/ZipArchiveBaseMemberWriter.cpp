// ZipArchiveBase: the member writer: local header, stored or deflated data, data descriptor and the new entry.
#include "zip/read/ZipArchiveBase.h"

#include "ZipWritePrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/TextEncoding.h"
#include "zip/read/MacBinaryLayout.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/SeqDataInputStream.h"
#include "zip/streams/ZLibDeflator.h"
#include "zip/streams/ZipBinaryStreamWriter.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipExtraField.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <algorithm>
#include <cstring>

using namespace ZipWrite;

namespace {

constexpr std::uint16_t kVersion20 = 20; // made by and needed: 2.0 (deflate, data descriptors)
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint32_t kFolderAttribute = 0x10;
constexpr std::uint32_t kUnicodeNameAttribute = 0x01;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::size_t kDescriptorSize = 16;
constexpr std::size_t kCRCFieldOffset = 14; // in the local header
constexpr std::int64_t kEnvelopeHeader = MacBinary::kSize;
// zlib's default level; its header 0x78 0x9C is the one the writer drops.
constexpr std::int64_t kDefaultLevel = -1;

// A full disk shows at the latest when the member's bytes are pushed out,
// while the member can still be left out cleanly.
void FlushOrRaise(BinaryStream& stream)
{
    if (!stream.Flush())
        throw IOException("Writing to the archive failed: " + std::string(std::strerror(stream.LastErrorCode())));
}

// Opens a source for the member and closes it however the member ends.
class OpenedSource {
public:
    explicit OpenedSource(SeqDataInputStream* source) : mSource(source) {}
    ~OpenedSource()
    {
        if (mOpened)
            mSource->Close();
    }
    OpenedSource(const OpenedSource&) = delete;
    OpenedSource& operator=(const OpenedSource&) = delete;

    bool Open()
    {
        mOpened = mSource->Open();
        return mOpened;
    }
    SeqDataInputStream& operator*() const { return *mSource; }

private:
    SeqDataInputStream* mSource;
    bool mOpened = false;
};

// Copies a member's sources through the sink in steps of the archive's
// chunk size, counting the bytes done and telling the monitor.
class MemberCopy {
public:
    MemberCopy(IStreamWriter& sink, std::int64_t chunk, std::int64_t total, ZipProgressNotifier* monitor,
               const ZipEntry* entry)
        : mSink(sink), mChunk(chunk), mTotal(total), mMonitor(monitor), mEntry(entry)
    {
    }

    // The first step after a MacBinary header is 128 bytes shorter, so
    // header and step fill one chunk.
    void FollowHeader(std::string_view header)
    {
        mSink.Write(header);
        done += static_cast<std::int64_t>(header.size());
        mShorten = kEnvelopeHeader;
    }

    // length bytes of source; a source that ends early leaves done short.
    void Source(SeqDataInputStream& source, std::int64_t length)
    {
        for (std::int64_t left = length; left >= 1 && !abort;) {
            const std::int64_t n = std::min(left, std::max<std::int64_t>(mChunk - mShorten, 1));
            mShorten = 0;
            const std::string bytes = source.Read(n);
            mSink.Write(bytes);
            left -= n;
            done += static_cast<std::int64_t>(bytes.size());
            if (mMonitor != nullptr && done < mTotal)
                mMonitor->ZipProgress(mEntry, mTotal, done, abort);
            CooperativeYield();
        }
    }

    // A fork: its source (none: no bytes) opened, copied and closed, then,
    // in a MacBinary envelope, zeros up to the next 128 bytes. False when
    // the source does not open.
    bool Fork(SeqDataInputStream* source, std::int64_t length, bool padded)
    {
        if (source != nullptr) {
            OpenedSource opened(source);
            if (!opened.Open())
                return false;
            Source(*opened, length);
        }
        if (padded)
            Zeros(Pad128(static_cast<std::uint64_t>(length)) - static_cast<std::uint64_t>(length));
        return true;
    }

    void Zeros(std::uint64_t count)
    {
        if (count == 0)
            return;
        mSink.Write(std::string(count, '\0'));
        done += static_cast<std::int64_t>(count);
    }

    std::int64_t done = 0;
    bool abort = false;

private:
    IStreamWriter& mSink;
    std::int64_t mChunk;
    std::int64_t mTotal;
    ZipProgressNotifier* mMonitor;
    const ZipEntry* mEntry;
    std::int64_t mShorten = 0;
};

} // namespace

// The member goes at startOfDirInArchive (where the directory began), is
// listed in the entry list and moves startOfDirInArchive past itself. The
// limits of the format are checked before a byte is written. What a failure
// leaves: in a file, bytes at and beyond startOfDirInArchive that the next
// member or the directory overwrites; in a sequential output, bytes that
// cannot be taken back, which later members and the directory step over.
std::int64_t ZipArchiveBase::z_zip(SeqDataInputStream* data, std::int64_t dataLength, SeqDataInputStream* rsrc,
                                   std::int64_t rsrcLength, const MemoryBlock* mbHeader, std::string_view rawPath,
                                   const std::optional<Date>& date, std::shared_ptr<ZipExtraField> extra,
                                   bool compress)
{
    if (rawPath.empty()) {
        errmsg = "Name must not be empty";
        return -50;
    }
    const std::shared_ptr<BinaryStream> stream = d->zipStream;
    bool started = false;
    // After bytes went out, a file's stream is made writable again (the next
    // member or the directory overwrites them); a sequential output keeps
    // them, and the member area steps over them.
    auto failed = [&](std::int64_t code, std::string message) {
        errmsg = std::move(message);
        if (started && writeSequentially)
            startOfDirInArchive = static_cast<std::int64_t>(z_zipStreamPos());
        else if (started)
            stream->ClearWriteError();
        return code;
    };
    try {
        const std::string name = z_pathToEncName(rawPath);
        if (rsrc == nullptr || mbHeader == nullptr)
            rsrcLength = 0;
        if (data == nullptr)
            dataLength = 0;
        dataLength = std::max<std::int64_t>(dataLength, 0);
        rsrcLength = std::max<std::int64_t>(rsrcLength, 0);
        std::uint64_t dataSize = static_cast<std::uint64_t>(dataLength);
        std::optional<MemoryBlock> envelope;
        if (mbHeader != nullptr) {
            envelope = *mbHeader;
            envelope->SetSize(kEnvelopeHeader);
            envelope->SetLittleEndian(false);
            if (envelope->UInt32Value(MacBinary::kDataForkLength) != static_cast<std::uint64_t>(dataLength)
                || envelope->UInt32Value(MacBinary::kResourceForkLength) != static_cast<std::uint64_t>(rsrcLength))
                throw RuntimeException();
            dataSize = kEnvelopeHeader + Pad128(static_cast<std::uint64_t>(dataLength))
                       + Pad128(static_cast<std::uint64_t>(rsrcLength));
        }
        const std::string extraBytes = extra ? extra->AsData() : std::string();
        const bool deflate = compress && dataSize >= 1;
        const std::size_t localLength = ZipConfig::ShortFileHeader::kSize + name.size() + extraBytes.size();
        const auto start = static_cast<std::uint64_t>(startOfDirInArchive);

        // The format's limits, and the output's state, before a byte goes out.
        std::string_view refusal;
        if (name.size() > kMaxField16)
            refusal = "The member name is longer than 65,535 bytes";
        else if (extraBytes.size() > kMaxField16)
            refusal = "The member's extra field is longer than 65,535 bytes";
        else if (!RoomForOneMoreRecord(*d))
            refusal = kTooManyMembers;
        else if (dataSize > kMaxField32)
            refusal = "The item is too large for a zip archive (4 GiB or more)";
        else if (start + localLength + (deflate ? 0 : dataSize) > kMaxField32)
            refusal = kArchiveTooLarge;
        else if (writeSequentially && z_zipStreamPos() != start)
            // The output holds bytes past the member area: a directory went
            // out already (Flush), and nothing may follow it.
            refusal = "Write error, the archived item may be corrupted";
        if (!refusal.empty()) {
            errmsg = refusal;
            return -2;
        }
        if (extra)
            extra->Lock();

        // A member of no data is complete with its local header, which then
        // holds its true CRC and sizes: no data descriptor, and so no flag
        // for one, which streaming readers would wait for in vain.
        const bool descriptor = writeSequentially && dataSize >= 1;
        const bool unicodeName = *d->archiveEncoding == TextEncoding::UTF8();
        ZipConfig::LongFileHeader central;
        central.signature = ZipConfig::LongFileHeader::kSignature;
        central.versionMadeBy = static_cast<std::uint16_t>(kVersion20 | (d->defaultOSMadeBy & 0xFF) << 8);
        central.versionNeeded = kVersion20;
        central.flags = static_cast<std::uint16_t>((descriptor ? kFlagDataDescriptor : 0)
                                                   | (unicodeName && !IsPlainAscii(name) ? kFlagUTF8Name : 0));
        central.method = deflate ? kDeflated : kStored;
        if (date) {
            central.dosTime = DosTime(*date);
            central.dosDate = DosDate(*date);
        }
        central.uncompressedSize = static_cast<std::uint32_t>(dataSize);
        central.nameLength = static_cast<std::uint16_t>(name.size());
        central.extraLength = static_cast<std::uint16_t>(extraBytes.size());
        central.externalAttributes = (rawPath.ends_with('/') ? kFolderAttribute : 0)
                                     | (ZipConfig::EnableZipIt2_2_2_UnicodeSupport && unicodeName
                                            ? kUnicodeNameAttribute
                                            : 0);
        auto entry = std::make_shared<ZipEntry>(d, MemoryBlock(central.StringValue(true)), name, extra,
                                                std::string());
        d->dirty = true;

        ZipConfig::ShortFileHeader local;
        local.signature = ZipConfig::ShortFileHeader::kSignature;
        local.versionNeeded = central.versionNeeded;
        local.flags = central.flags;
        local.method = central.method;
        local.dosTime = central.dosTime;
        local.dosDate = central.dosDate;
        local.compressedSize = deflate ? 0 : central.uncompressedSize;
        local.uncompressedSize = central.uncompressedSize;
        local.nameLength = central.nameLength;
        local.extraLength = central.extraLength;
        if (!writeSequentially) {
            stream->SetPosition(start);
            directoryIntact = false;
        }
        started = true;
        ZipBinaryStreamWriter(stream, 0).Write(local.StringValue(true) + name + extraBytes);
        const std::uint64_t dataStart = z_zipStreamPos();
        if (dataStart != start + localLength)
            return failed(-2, "Write error, the archived item may be corrupted");

        std::uint32_t crc = 0;
        std::uint64_t end = dataStart;
        if (dataSize >= 1) {
            const std::shared_ptr<ZipProgressNotifier> monitor = d->monitor;
            bool abort = false;
            if (monitor)
                monitor->ZipProgress(entry.get(), static_cast<std::int64_t>(dataSize), 0, abort);
            // In a file zlib's Adler-32 trailer is written and left behind
            // the member, to be overwritten; a sequential output cannot take
            // bytes back, so there it is held back.
            ZipBinaryStreamWriter writer(stream, deflate ? 2 : 0, deflate && writeSequentially ? 4 : 0);
            ZLibDeflator* deflater = nullptr;
            IStreamWriter* sink = &writer;
            if (deflate) {
                if (mDeflater) {
                    mDeflater->Reset();
                    mDeflater->SetWriter(writer.WriteProc());
                } else {
                    mDeflater = std::make_unique<ZLibDeflator>(writer.WriteProc(), kDefaultLevel);
                }
                deflater = mDeflater.get();
                deflater->EnableCRCCalculation();
                sink = deflater;
            } else {
                writer.EnableCRCCalculation();
            }
            MemberCopy copy(*sink, d->copyChunkSize, static_cast<std::int64_t>(dataSize), monitor.get(),
                            entry.get());
            copy.abort = abort;
            if (!copy.abort) {
                constexpr std::string_view kDataFailed = "Opening the source data stream failed";
                if (envelope) {
                    copy.FollowHeader(envelope->View());
                    if (!copy.Fork(data, dataLength, true))
                        return failed(-38, std::string(kDataFailed));
                    if (!copy.Fork(rsrc, rsrcLength, true))
                        return failed(-38, "Opening the source rsrc stream failed");
                } else if (!copy.Fork(data, dataLength, false)) {
                    return failed(-38, std::string(kDataFailed));
                }
                if (deflater)
                    deflater->Finish();
            }
            if (monitor && !copy.abort)
                monitor->ZipProgress(entry.get(), static_cast<std::int64_t>(dataSize),
                                     static_cast<std::int64_t>(dataSize), copy.abort);
            if (copy.abort)
                return failed(0, "Aborted");
            if (copy.done != static_cast<std::int64_t>(dataSize))
                return failed(-2, "Read error, the archived item may be corrupted");
            if (start + localLength + static_cast<std::uint64_t>(writer.BytesWritten()) != z_zipStreamPos())
                return failed(-2, "Write error, the archived item may be corrupted");

            crc = static_cast<std::uint32_t>(deflater ? deflater->CRC() : writer.CRC());
            end = z_zipStreamPos() - (deflate && !writeSequentially ? 4 : 0);
            const std::uint64_t compressedSize = end - dataStart;
            if (!deflate && compressedSize != dataSize)
                return failed(-2, "Internal error (Store)");
            if (compressedSize > kMaxField32 || end + (descriptor ? kDescriptorSize : 0) > kMaxField32)
                return failed(-2, std::string(kArchiveTooLarge));

            ZipBinaryStreamWriter fields(stream, 0);
            MemoryBlock values(descriptor ? kDescriptorSize : 8);
            values.SetLittleEndian(true);
            if (descriptor) {
                values.SetUInt32Value(0, kDescriptorSignature);
                values.SetUInt32Value(4, crc);
                values.SetUInt32Value(8, static_cast<std::uint32_t>(compressedSize));
                values.SetUInt32Value(12, static_cast<std::uint32_t>(dataSize));
                fields.Write(values.View());
                end += kDescriptorSize;
                if (z_zipStreamPos() != end)
                    return failed(-2, "Write error, the archived item may be corrupted");
            } else {
                values.SetUInt32Value(0, crc);
                values.SetUInt32Value(4, static_cast<std::uint32_t>(compressedSize));
                stream->SetPosition(start + kCRCFieldOffset);
                fields.Write(values.View());
                FlushOrRaise(*stream);
            }
            central.compressedSize = static_cast<std::uint32_t>(compressedSize);
        } else if (!writeSequentially) {
            FlushOrRaise(*stream);
        }

        central.crc32 = crc;
        central.localHeaderOffset = static_cast<std::uint32_t>(start);
        entry->z_Header().SetStringValue(0, central.StringValue(true));
        startOfDirInArchive = static_cast<std::int64_t>(end);
        d->entries_1.push_back(std::move(entry));
        return d->EntryCount();
    } catch (const EndException&) {
        throw;
    } catch (const std::exception& e) {
        return failed(-2, "An unexpected error occured while storing an item: " + ZipConfig::ShortDescription(&e));
    }
}
