// Fuzz target of the zip writer: edits arbitrary bytes opened as a writable archive and checks that what read before still reads.
#include "zip/platform/BinaryStream.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/StringReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A member's data as our reader gives it, or none when it does not read.
std::optional<std::string> Data(ZipEntry& entry)
{
    if (entry.IsDirectory())
        return std::string();
    const std::shared_ptr<MemoryBlock> data = entry.Extract(false);
    return data ? std::optional<std::string>(data->ToString()) : std::nullopt;
}

void Fail(const char* what, const std::string& name)
{
    std::fprintf(stderr, "zip writer broke a member: %s: %s\n", what, name.c_str());
    std::abort();
}

} // namespace

// Every other entry is removed, a member added, the archive compacted and
// its directory written. When all that succeeds the archive must open again,
// and every entry kept that read before must read the same bytes after.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto stream = std::make_shared<BinaryStream>(std::string(reinterpret_cast<const char*>(data), size));
    ZipArchive archive;
    if (!archive.Open(stream, true, nullptr, false, true) || !archive.IsWritable()) {
        archive.Close();
        return 0;
    }
    // The entries kept, in order, and what they read.
    std::vector<std::optional<std::string>> before;
    for (std::int64_t i = archive.EntryCount(); i >= 1; --i) {
        if (i % 2 == 0)
            archive.RemoveEntry(i);
    }
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i)
        before.push_back(Data(*archive.Entry(i)));
    StringReader added(std::string(300, 'z'));
    archive.AddItemByStreams(&added, 300, nullptr, 0, nullptr, "fuzz/added", nullptr, std::nullopt, true);
    const bool compacted = archive.Compact();
    const bool flushed = archive.Flush();
    if (compacted && flushed) {
        stream->SetPosition(0);
        auto written = std::make_shared<BinaryStream>(stream->Read(static_cast<std::int64_t>(stream->Length())));
        ZipArchive reopened;
        if (!reopened.Open(written, false, nullptr, false, true))
            Fail("does not open", reopened.ErrorMessage());
        if (reopened.EntryCount() < static_cast<std::int64_t>(before.size()))
            Fail("entries missing", std::to_string(reopened.EntryCount()));
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::shared_ptr<ZipEntry> entry = reopened.Entry(static_cast<std::int64_t>(i) + 1);
            if (before[i] && Data(*entry) != before[i])
                Fail("reads differently", entry->RawPath());
        }
        reopened.Close();
    }
    archive.Close();
    return 0;
}
