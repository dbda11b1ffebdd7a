// ZipEntryBase: the member-reading engine: local header checks, stored or inflated data, forks, sizes and CRC-32.
#include "ZipEntryBase.h"

#include "ZipArchiveData.h"
#include "ZipEntry.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/CooperativeYield.h"
#include "zip/platform/ResourceFork.h"
#include "zip/streams/SeqDataOutputStream.h"
#include "zip/streams/ZLibInflator.h"
#include "zip/streams/ZipBinaryStreamReader.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <algorithm>
#include <memory>

using namespace ZipRead;

namespace {

constexpr std::int64_t kMinimumChunk = 2048;
constexpr std::int64_t kMacBinaryHeaderRead = MacBinary::kSize;
constexpr std::int64_t kAppleDoubleHeaderRead = 256;
constexpr std::int64_t kAppleDoubleMinimum = 26;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Compressed input is pulled in pieces of this size (one system call each).
constexpr std::uint32_t kInflateInputPiece = 65536;
// Deflate expands data by at most about 1032 to 1.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kUncheckedPreallocation = 1024 * 1024;

enum class HeaderMode { Plain, AppleDouble, MacBinary };

} // namespace

// Reads the member's data once, front to back, in chunks of the archive's
// copy size, and hands it to the outputs. With Mac metadata wanted, the
// first read may be a MacBinary header (the data then splits into a data
// fork for dataOut and a resource fork for rsrcOut, the header itself going
// to mbHeader) or, for an AppleDouble partner, an AppleDouble header (its
// resource fork goes to rsrcOut). A data member with a partner reads the
// partner afterwards for its header and fork.
//
// The result is judged by byte count and CRC-32, for stored members as for
// deflated ones. Memory stays bounded by one chunk whatever the headers
// claim: skips are read in chunks and the output is sized ahead only as far
// as the member's data in the archive can reach.
bool ZipEntryBase::z_unzip(SeqDataOutputStream* dataOut, SeqDataOutputStream* rsrcOut, bool macMetadata,
                           bool asFolder, std::optional<MemoryBlock>& mbHeader, bool ignoreBadMetadata, bool& aborted,
                           bool rawCopy)
{
    aborted = false;
    mbHeader.reset();
    const std::shared_ptr<BinaryStream> stream = d->zipStream;
    if (!stream)
        return Fail(kArchiveIsClosed);

    const std::optional<ZipConfig::ShortFileHeader> found =
        ReadLocalHeader(*stream, header.UInt32Value(kHdrLocalHeaderOffset));
    if (!found)
        return Fail(kBadLocalHeader);
    const ZipConfig::ShortFileHeader& local = *found;
    const std::uint64_t dataStart = stream->Position() + local.nameLength + local.extraLength;
    stream->SetPosition(dataStart);

    HeaderMode mode = HeaderMode::Plain;
    if (thisIsTheAppleDoubleEntry) {
        mode = HeaderMode::AppleDouble;
    } else if (macMetadata && !appleDoubleEntry) {
        // The local size decides: a member whose sizes follow its data is
        // never taken for MacBinary data.
        if (local.uncompressedSize >= kMacBinaryHeaderRead)
            mode = HeaderMode::MacBinary;
        else if (asFolder)
            return true;
    }

    std::uint32_t expectedCRC = local.crc32;
    std::uint32_t compressedSize = local.compressedSize;
    std::int64_t expectedSize = local.uncompressedSize;
    if ((local.flags & kFlagDataDescriptor) != 0) {
        expectedCRC = header.UInt32Value(kHdrCRC);
        compressedSize = header.UInt32Value(kHdrCompressedSize);
        expectedSize = header.UInt32Value(kHdrSize);
    }
    if (mode == HeaderMode::AppleDouble && expectedSize < kAppleDoubleMinimum) {
        if (asFolder)
            return true;
        return Fail("The AppleDouble header is too short (<" + std::to_string(kAppleDoubleMinimum) + " bytes)");
    }
    const std::uint16_t centralFlags = header.UInt16Value(kHdrFlags);
    if (local.method != header.UInt16Value(kHdrMethod) || expectedCRC != header.UInt32Value(kHdrCRC)
        || compressedSize != header.UInt32Value(kHdrCompressedSize)
        || static_cast<std::uint32_t>(expectedSize) != header.UInt32Value(kHdrSize)
        || (local.flags != centralFlags && !d->isFakeEntry(header, local.flags)))
        return Fail("File Headers mismatch");
    if ((local.flags & kFlagEncrypted) != 0)
        return Fail("Unsupported format (encrypted)");

    bool deflated = false;
    if (rawCopy) {
        expectedSize = compressedSize;
        if (mode == HeaderMode::MacBinary)
            mode = HeaderMode::Plain;
        macMetadata = false;
    } else if (local.method == kDeflated) {
        deflated = true;
    } else if (local.method != kStored) {
        return Fail("Unsupported compression method (" + std::to_string(local.method) + ")");
    }
    std::shared_ptr<ZipBinaryStreamReader> reader;
    std::unique_ptr<ZLibInflator> inflater;
    if (deflated) {
        // Member data is raw deflate data: the zlib header in front lets the
        // inflater take it.
        reader = std::make_shared<ZipBinaryStreamReader>(stream, compressedSize, std::string("\x78\x9C", 2),
                                                         std::string());
        inflater = std::make_unique<ZLibInflator>(reader);
        inflater->EnableCRCCalculation();
        // No Adler-32 follows member data: the CRC-32 is what is checked,
        // and zlib's running Adler-32 would be work for nothing.
        inflater->SkipCheckValue();
    }

    SeqDataOutputStream* current = nullptr;
    if (dataOut != nullptr && !asFolder) {
        if (!dataOut->Open())
            return Fail("Opening destination file failed");
        current = dataOut;
        // The size comes from the headers: beyond a small amount, the output
        // is sized ahead only as far as the member's data can reach.
        auto size = static_cast<std::uint64_t>(expectedSize);
        if (size > kUncheckedPreallocation) {
            const std::uint64_t length = stream->Length();
            const std::uint64_t available =
                std::min<std::uint64_t>(compressedSize, length > dataStart ? length - dataStart : 0);
            size = std::min(size, deflated ? available * kMaxDeflateRatio : available);
        }
        dataOut->PreAllocate(size);
    }

    const std::int64_t chunk = std::max(kMinimumChunk, d->copyChunkSize);
    std::int64_t remaining = expectedSize;
    std::int64_t totalRead = 0;
    std::int64_t carry = 0;
    bool failed = false;
    bool writeFailed = false;
    bool abort = false;
    const std::shared_ptr<ZipProgressNotifier> monitor = d->monitor;
    const auto* self = dynamic_cast<const ZipEntry*>(this);
    if (monitor && !asFolder)
        monitor->ZipProgress(self, compressedSize, 0, abort);

    // Once a MacBinary or AppleDouble header is known, the data splits.
    bool split = false;
    std::int64_t dataToPass = 0;
    std::int64_t rsrcOffset = 0;
    std::int64_t rsrcToPass = 0;
    std::string heldBack;
    bool rsrcStarted = false;
    bool firstRead = mode != HeaderMode::Plain;
    std::uint32_t storedCRC = 0;
    // Room for one read, not cleared beforehand: a read fills what it reports.
    std::unique_ptr<char[]> room;
    std::size_t roomSize = 0;

    // Closes the data fork and opens the resource fork; False (with the
    // failure recorded) when the loop must stop. A fork whose file cannot be
    // named (the item's name leaves no room for the "._" of its AppleDouble
    // file) is read, checked and dropped, and the data fork is kept.
    bool rsrcOpenFailed = false;
    bool rsrcNotKept = false;
    auto startResourceFork = [&]() {
        rsrcStarted = true;
        if (dataOut != nullptr && !dataOut->Close()) {
            writeFailed = true;
            return false;
        }
        current = rsrcOut;
        if (rsrcOut != nullptr) {
            if (!rsrcOut->Open()) {
                std::int64_t code = 0;
                std::string message;
                rsrcOut->GetErrorDescription(code, message);
                if (code == ResourceFork::bdNamErr) {
                    rsrcNotKept = true;
                    current = nullptr;
                    return true;
                }
                rsrcOpenFailed = true;
                return false;
            }
            rsrcOut->PreAllocate(static_cast<std::uint64_t>(rsrcToPass) + heldBack.size());
        }
        return true;
    };
    // Hands bytes to the current output, the held-back start of a fork first.
    auto deliver = [&](std::string_view bytes) {
        if (current == nullptr)
            return true;
        if (!heldBack.empty()) {
            heldBack += bytes;
            const bool written = current->Write(heldBack);
            heldBack.clear();
            return written;
        }
        return bytes.empty() || current->Write(bytes);
    };

    while (remaining > 0 && !abort) {
        std::int64_t n;
        std::int64_t* counter = nullptr;
        if (firstRead) {
            n = mode == HeaderMode::AppleDouble ? std::min(remaining, kAppleDoubleHeaderRead) : kMacBinaryHeaderRead;
        } else if (!split) {
            n = std::min(chunk + carry, remaining);
        } else if (dataToPass > 0) {
            n = std::min(chunk + carry, dataToPass);
            counter = &dataToPass;
        } else if (totalRead < rsrcOffset) {
            // Padding, or AppleDouble entries before the fork: read and dropped.
            n = std::min(chunk + carry, rsrcOffset - totalRead);
            current = nullptr;
        } else if (!rsrcStarted && (rsrcToPass > 0 || !heldBack.empty())) {
            if (!startResourceFork())
                break;
            n = std::min(chunk + carry, rsrcToPass);
            counter = &rsrcToPass;
        } else if (rsrcToPass < 1) {
            n = std::min(chunk + carry, remaining);
            current = nullptr;
        } else {
            n = std::min(chunk + carry, rsrcToPass);
            counter = &rsrcToPass;
        }
        carry = 0;
        n = std::min(n, remaining);
        if (counter != nullptr)
            *counter -= n;

        const auto size = static_cast<std::size_t>(n);
        if (!room || size > roomSize) {
            room = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(size, 1));
            roomSize = size;
        }
        std::size_t got;
        if (deflated) {
            got = inflater->Read(room.get(), static_cast<std::uint32_t>(n), kInflateInputPiece);
        } else {
            got = stream->ReadBytes(room.get(), size);
            if (!rawCopy)
                storedCRC = ZipConfig::CRC32(storedCRC, std::string_view(room.get(), got));
        }
        std::string_view buffer(room.get(), got);
        totalRead += static_cast<std::int64_t>(got);
        if (static_cast<std::int64_t>(got) < n && !failed) {
            errmsg = "Incomplete";
            endsPrematurely = true;
            failed = true;
        }

        if (firstRead) {
            firstRead = false;
            if (!failed) {
                carry = -n;
                std::int64_t offset = 0;
                if (!z_unzipMBHdr(mode == HeaderMode::AppleDouble, buffer, mbHeader, offset)) {
                    failed = true;
                    break;
                }
                if (mbHeader) {
                    const std::int64_t rsrcLength = mbHeader->UInt32Value(MacBinary::kResourceForkLength);
                    // The start of a fork that came with the header read is
                    // kept for the fork; only the fork's own bytes.
                    if (mode == HeaderMode::AppleDouble && offset > 0 && offset < n) {
                        const std::int64_t inRead = std::min(rsrcLength, static_cast<std::int64_t>(got) - offset);
                        heldBack = buffer.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(inRead));
                    }
                    buffer = {};
                    split = true;
                    dataToPass = mbHeader->UInt32Value(MacBinary::kDataForkLength);
                    rsrcToPass = rsrcLength - static_cast<std::int64_t>(heldBack.size());
                    rsrcOffset = offset;
                    // Fork lengths that do not fit the member: the checks
                    // after the loop report it.
                    if (remaining < rsrcToPass + rsrcOffset)
                        break;
                }
            }
            mode = HeaderMode::Plain;
        }

        if (asFolder) {
            remaining -= static_cast<std::int64_t>(got);
            break;
        }
        if (!deliver(buffer)) {
            writeFailed = true;
            break;
        }
        if (failed)
            break;
        remaining -= n;
        if (monitor && remaining > 0 && deflated) {
            const std::int64_t done = std::clamp<std::int64_t>(compressedSize - reader->Remaining(), 0,
                                                               std::max<std::int64_t>(compressedSize - 1, 0));
            monitor->ZipProgress(self, compressedSize, done, abort);
        }
        CooperativeYield();
    }
    if (rsrcOpenFailed)
        return Fail("Opening destination rsrc fork failed");

    // A resource fork that lay wholly within the header read.
    if (!abort && !failed && !writeFailed && !asFolder && split && !rsrcStarted && !heldBack.empty()) {
        if (!startResourceFork()) {
            if (rsrcOpenFailed)
                return Fail("Opening destination rsrc fork failed");
        } else if (!deliver({})) {
            writeFailed = true;
        }
    }

    if (!abort && !failed && !writeFailed && !(asFolder && remaining > 0)) {
        if (deflated) {
            // One byte more than expected: a finished stream ended where
            // the directory says; an unfinished one goes on past it.
            char probe = 0;
            inflater->Read(&probe, 1, kInflateInputPiece);
            if (!inflater->IsFinished()) {
                errmsg = "Compressed stream overflow";
                failed = true;
            } else if (static_cast<std::uint32_t>(inflater->CRC()) != expectedCRC) {
                errmsg = endsPrematurely ? "Incomplete" : "Checksum error";
                failed = true;
            }
        } else if (!rawCopy && totalRead == expectedSize && storedCRC != expectedCRC) {
            errmsg = endsPrematurely ? "Incomplete" : "Checksum error";
            failed = true;
        }
    }

    if (monitor && !asFolder)
        monitor->ZipProgress(self, compressedSize, compressedSize, abort);

    if (rsrcOut != nullptr && !rsrcOut->Close() && !rsrcNotKept)
        writeFailed = true;
    if (dataOut != nullptr && !dataOut->Close())
        writeFailed = true;

    // The partner's own partner is never read: a chain of "._" members must
    // not drive the depth of these calls.
    if (!abort && !failed && !writeFailed && macMetadata && appleDoubleEntry && !thisIsTheAppleDoubleEntry) {
        if (!appleDoubleEntry->z_unzip(nullptr, rsrcOut, true, asFolder, mbHeader, false, abort, false)) {
            if (appleDoubleEntry->errmsg.starts_with(kMacMetadataNotKept)) {
                // Sound metadata without a place to go: the header stays.
                errmsg = appleDoubleEntry->errmsg;
                failed = true;
                if (mbHeader)
                    mbHeader->SetUInt32Value(MacBinary::kDataForkLength, static_cast<std::uint32_t>(totalRead));
            } else if (ignoreBadMetadata) {
                mbHeader.reset();
            } else {
                errmsg = "Mac meta data is damaged: " + appleDoubleEntry->errmsg;
                failed = true;
            }
        } else if (mbHeader) {
            mbHeader->SetUInt32Value(MacBinary::kDataForkLength, static_cast<std::uint32_t>(totalRead));
        }
    }

    if (header.UInt32Value(kHdrSize) == kUnknownSize)
        header.SetUInt32Value(kHdrSize, static_cast<std::uint32_t>(totalRead));

    if (abort) {
        errmsg = "Aborted";
        aborted = true;
        return false;
    }
    if (failed)
        return false;
    if (!writeFailed && !asFolder && totalRead != expectedSize)
        return Fail("Data appears to be corrupted");
    if (writeFailed)
        return Fail("File write error (disk full?)");
    if (rsrcNotKept)
        return Fail(kMacMetadataNotKept);
    return true;
}
