// Fuzz target of the zip reader's recovery scan alone: entries rebuilt from the local headers of arbitrary bytes, every member read in memory.
#include "zip/platform/BinaryStream.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/SeqDataOutputStream.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Besides crashes, sanitizer reports, leaks and hangs, the target aborts when
// the scan breaks one of its promises:
//  - it opens whatever begins with a local header or end record signature,
//    read-only and marked corrupted, and refuses everything else with the
//    "'PK' header missing" message;
//  - its progress reports come without an entry, with the archive's length as
//    total, and never go back or past the total;
//  - without pairing, its entries stand in the order of their local headers,
//    each header block keeping the local signature;
//  - a member that reads successfully gives exactly its size in bytes, with
//    the CRC-32 its header holds.
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
// The scan's descriptor search reads the archive in chunks of this size; the
// stretched copy of an input puts the first member's data at a chunk's end.
constexpr std::size_t kSearchChunk = 262144;

[[noreturn]] void Broken(const char* promise)
{
    std::fprintf(stderr, "recovery scan broke a promise: %s\n", promise);
    std::abort();
}

class ProgressCheck : public ZipProgressNotifier {
public:
    explicit ProgressCheck(std::int64_t length) : mLength(length) {}

    void ZipFileError(const FolderItem*, std::int64_t, const std::string&, bool&) override {}
    void ZipFileStarting(const WexFolderItem*, bool&) override {}
    void ZipProgress(const ZipEntry* entry, std::int64_t total, std::int64_t done, bool&) override
    {
        // Reading members reports per entry; only the scan is checked here.
        if (!mScanning)
            return;
        if (entry != nullptr || total != mLength)
            Broken("a scan progress report names an entry or another total");
        if (done < mLastDone || done > total)
            Broken("scan progress goes back or past the total");
        mLastDone = done;
    }
    void ScanDone() { mScanning = false; }

private:
    std::int64_t mLength;
    std::int64_t mLastDone = 0;
    bool mScanning = true;
};

// Keeps no bytes: counts them and their CRC-32.
class CountingSink : public SeqDataOutputStream {
public:
    void ClearError() override {}
    bool Close() override { return true; }
    bool Flush() override { return true; }
    void GetErrorDescription(std::int64_t& code, std::string& message) override
    {
        code = 0;
        message.clear();
    }
    bool Open() override { return true; }
    void PreAllocate(std::uint64_t) override {}
    bool Skip(std::uint64_t) override { return true; }
    bool Write(std::string_view data) override
    {
        count += data.size();
        crc = ZipConfig::CRC32(crc, data);
        return true;
    }

    std::uint64_t count = 0;
    std::uint32_t crc = 0;
};

void ScanAndRead(std::string bytes, bool mergeDitto, bool readMembers)
{
    const std::uint32_t first = bytes.size() >= 4 ? ByteOrder::LoadLE32(bytes.data()) : 0;
    const bool zipSignature = first == kLocalSignature || first == kEndSignature;
    // An empty stream is a new archive, whatever was asked.
    const bool empty = bytes.empty();
    auto progress = std::make_shared<ProgressCheck>(static_cast<std::int64_t>(bytes.size()));
    ZipArchive archive;
    archive.SetProgressMonitor(progress);
    const bool opened =
        archive.Open(std::make_shared<BinaryStream>(std::move(bytes)), true, nullptr, true, mergeDitto);
    progress->ScanDone();
    if (empty)
        return;
    if (opened != zipSignature)
        Broken("the scan opened what it should refuse, or refused what it should open");
    if (!opened) {
        if (archive.ErrorMessage() != "File does not appear to be a Zip file ('PK' header missing)")
            Broken("a refusal without the 'PK' message");
        return;
    }
    if (!archive.IsCorrupted() || archive.IsWritable())
        Broken("a scanned archive is not read-only and marked corrupted");

    std::int64_t lastOffset = -1;
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
        const MemoryBlock& header = entry->z_Header();
        if (!mergeDitto) {
            const std::int64_t offset = header.UInt32Value(42);
            if (offset <= lastOffset || header.UInt32Value(0) != kLocalSignature)
                Broken("entries out of local-header order, or a block without the local signature");
            lastOffset = offset;
        }
        if (!readMembers)
            continue;
        CountingSink data;
        std::optional<MemoryBlock> macHeader;
        if (entry->Extract(false, &data, nullptr, macHeader)) {
            if (!entry->IsDirectory()
                && (data.count != entry->Size() || data.crc != entry->z_Header().UInt32Value(16)))
                Broken("a member read successfully with another size or CRC-32 than its header's");
        }
        CountingSink forkData;
        CountingSink fork;
        entry->Extract(true, &forkData, &fork, macHeader);
    }
}

// The input with the data of its first member moved to the last bytes of the
// scan's first search chunk, when that member's end is searched for (flag bit
// 3 and no compressed size): a descriptor then straddles two chunks.
std::optional<std::string> Stretched(const std::string& bytes)
{
    constexpr std::size_t kLocalHeaderSize = 30;
    if (bytes.size() < kLocalHeaderSize || ByteOrder::LoadLE32(bytes.data()) != kLocalSignature)
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if ((ByteOrder::LoadLE16(p + 6) & kDataDescriptorFlag) == 0 || ByteOrder::LoadLE32(p + 18) != 0)
        return std::nullopt;
    const std::size_t dataStart = kLocalHeaderSize + ByteOrder::LoadLE16(p + 26) + ByteOrder::LoadLE16(p + 28);
    if (dataStart > bytes.size())
        return std::nullopt;
    const std::size_t filler = kSearchChunk - 1 - bytes.size() % 40;
    std::string stretched = bytes.substr(0, dataStart);
    stretched.append(filler, '\0');
    stretched.append(bytes, dataStart);
    return stretched;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ScanAndRead(bytes, false, true);
    ScanAndRead(bytes, true, true);
    // The members of the stretched copy are those of the input, one of them
    // longer by a run of zeros: only the scan is new there.
    if (std::optional<std::string> stretched = Stretched(bytes))
        ScanAndRead(std::move(*stretched), false, false);
    return 0;
}
