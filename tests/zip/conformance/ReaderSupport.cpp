// The conformance tests' few calls into the zip reader: opening, entry facts and extraction below a folder.
#include "ReaderSupport.h"

#include "zip/platform/FolderItem.h"
#include "zip/platform/ResourceFork.h"
#include "zip/read/ZipDeferredFolders.h"

namespace qmdtest {

// Returns the archive together with its result, message and corrupted flag, all read right after
// Open whether or not it succeeded, so a failed open still carries its reason. The unique_ptr lets
// callers keep reading entries after this call returns.
OpenedArchive OpenArchive(const std::string& path, bool scan, bool mergeDitto)
{
    OpenedArchive result;
    result.archive = std::make_unique<ZipArchive>();
    const FolderItem file(path);
    result.opened = result.archive->Open(&file, false, nullptr, scan, mergeDitto);
    result.message = result.archive->ErrorMessage();
    result.corrupted = result.archive->IsCorrupted();
    return result;
}

EntryFacts FactsOf(ZipEntry& entry)
{
    EntryFacts facts;
    facts.rawPath = entry.RawPath();
    // Method, sizes and attributes are cast down to 32-bit or int fields, so only the low 32 bits
    // of a larger size reach the facts.
    facts.method = static_cast<int>(entry.CompressionMethod());
    facts.compressedSize = static_cast<std::uint32_t>(entry.CompressedSize());
    facts.size = static_cast<std::uint32_t>(entry.Size());
    // The CRC is read from z_Header's bytes at offset 16, not taken from a dedicated accessor.
    facts.crc = entry.z_Header().UInt32Value(16);
    facts.externalAttributes = static_cast<std::uint32_t>(entry.ExternalFileAttributes());
    facts.host = static_cast<int>(entry.OSMadeBy());
    facts.encrypted = entry.IsEncrypted();
    facts.folder = entry.IsDirectory();
    return facts;
}

namespace {

// A null folders extracts through entry.Extract directly. A non-null one routes through
// ZipDeferredFolders, which ExtractAll shares across entries.
Extraction ExtractBelow(ZipEntry& entry, const std::string& base, ZipDeferredFolders* folders)
{
    Extraction result;
    const FolderItem baseItem(base);
    const std::optional<FolderItem> destination = entry.MakeDestination(baseItem, false);
    result.hadDestination = destination.has_value();
    if (destination)
        result.destination = destination->NativePath();
    // The && short-circuits: with no destination neither Extract runs, ok stays false and message
    // comes from the entry. Refused counts that case as refused even if the message is empty.
    result.ok = destination && (folders != nullptr ? folders->Extract(entry, *destination) : entry.Extract(&*destination));
    // The message is filled only on failure, so a successful extraction leaves it empty.
    if (!result.ok)
        result.message = entry.ErrorMessage();
    return result;
}

} // namespace

Extraction ExtractBelow(ZipEntry& entry, const std::string& base)
{
    return ExtractBelow(entry, base, nullptr);
}

// One ZipDeferredFolders serves every entry in index order, so results[i-1] belongs to entry i. A
// failing entry does not stop the loop, and an empty archive gives an empty vector.
std::vector<Extraction> ExtractAll(ZipArchive& archive, const std::string& base)
{
    std::vector<Extraction> results;
    ZipDeferredFolders folders;
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i)
        results.push_back(ExtractBelow(*archive.Entry(i), base, &folders));
    return results;
}

std::string ResourceForkOf(const std::string& path)
{
    const FolderItem item(path);
    const std::optional<FSRef> ref = item.Reference();
    std::unique_ptr<ResourceFork> fork;
    // Gives "" when the item has no reference or Open returns nonzero.
    if (!ref || ResourceFork::Open(*ref, false, fork) != 0)
        return {};
    std::uint64_t size = 0;
    fork->GetSize(size);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    fork->Read(bytes.data(), bytes.size(), done);
    // The buffer is sized from GetSize and then trimmed to the count Read reports, so a short read
    // returns fewer bytes, and a zero size gives "".
    bytes.resize(done);
    return bytes;
}

} // namespace qmdtest
