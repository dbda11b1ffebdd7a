// Fuzz target of the zip writer: every archive the reader accepts is rewritten into a new archive and must read back the same; it is also edited in place.
#include "FuzzScratchFolder.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/FolderItem.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/StringReader.h"
#include "zip/streams/ZipExtraField.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kTypeMask = 0xF000;
constexpr std::uint32_t kTypeSymlink = 0xA000;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;

// Members rewritten, and those left out, over the whole run: printed at exit
// when QMD_FUZZ_STATS is set, to show the target reaches the writer.
struct Counts {
    long archives = 0;
    long files = 0;
    long folders = 0;
    long links = 0;
    long unreadable = 0;
    long unnamed = 0;
};
Counts counts;

void PrintCounts()
{
    std::fprintf(stderr,
                 "zip_write: %ld archives rewritten: %ld files, %ld folders, %ld links; skipped %ld members the "
                 "reader cannot extract and %ld without a name\n",
                 counts.archives, counts.files, counts.folders, counts.links, counts.unreadable, counts.unnamed);
}

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "zip writer broke an archive: %s: %s\n", what, detail.c_str());
    std::abort();
}

// The same choices for the same input, different ones for different inputs.
class Choices {
public:
    explicit Choices(const std::string& bytes)
    {
        for (const unsigned char c : bytes)
            mState = (mState ^ c) * 0x100000001B3ull;
    }
    // True about once in n.
    bool OneIn(unsigned n)
    {
        mState ^= mState << 13;
        mState ^= mState >> 7;
        mState ^= mState << 17;
        return mState % n == 0;
    }

private:
    std::uint64_t mState = 0xCBF29CE484222325ull;
};

// A member's data as our reader gives it, or none when it does not read.
std::optional<std::string> Data(ZipEntry& entry)
{
    if (entry.IsDirectory())
        return std::string();
    const std::shared_ptr<MemoryBlock> data = entry.Extract(false);
    return data ? std::optional<std::string>(data->ToString()) : std::nullopt;
}

bool IsLink(const ZipEntry& entry)
{
    return !entry.IsDirectory() && (entry.ExternalFileAttributes() >> 16 & kTypeMask) == kTypeSymlink;
}

// What the rewritten archive must hold at one index.
struct Member {
    std::string name;
    std::string data;
    bool folder = false;
    bool link = false;
};

// The name a raw path is stored under: the writer drops one leading "/".
std::string StoredName(const std::string& rawPath)
{
    return rawPath.size() > 1 && rawPath.front() == '/' ? rawPath.substr(1) : rawPath;
}

std::int64_t AddBytes(ZipArchive& archive, const std::string& name, const std::string& data,
                      const std::optional<Date>& date, bool compress)
{
    StringReader reader(data);
    return archive.AddItemByStreams(&reader, static_cast<std::int64_t>(data.size()), nullptr, 0, nullptr, name,
                                    nullptr, date, compress);
}

// Adds one member of the original to the new archive the way the writer
// stores its kind: a folder and a link from the file system (a scratch
// folder, a link made for it), a file from its bytes. A link the file system
// cannot hold (an empty target, one holding a zero byte, or too long) is
// stored from its bytes with the original's attributes.
std::int64_t AddMember(ZipArchive& archive, ZipEntry& original, const Member& member, bool compress,
                       const std::string& scratch)
{
    if (member.folder) {
        const FolderItem folder(scratch + "/folder");
        return archive.AddItemWithRawPath(&folder, original.RawPath(), 0, compress);
    }
    if (member.link) {
        const std::string path = scratch + "/link";
        ::unlink(path.c_str());
        if (member.data.find('\0') == std::string::npos && ::symlink(member.data.c_str(), path.c_str()) == 0) {
            const FolderItem link(path);
            return archive.AddItemWithRawPath(&link, original.RawPath(), 0, compress);
        }
        const std::int64_t index = AddBytes(archive, original.RawPath(), member.data, original.Time(), compress);
        if (index >= 1) {
            archive.Entry(index)->SetExternalFileAttributes(original.ExternalFileAttributes());
            archive.Entry(index)->SetOSMadeBy(3);
        }
        return index;
    }
    return AddBytes(archive, original.RawPath(), member.data, original.Time(), compress);
}

// After compaction and Close the file holds the members one after the
// other from its first byte, then the directory and the end record, and
// nothing else: no removed member's bytes, no old directory.
void CheckCompact(const FolderItem& file, ZipArchive& archive)
{
    std::uint64_t members = 0;
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
        const std::shared_ptr<ZipExtraField> extra = entry->ExtraField();
        if (!extra)
            Fail("a local header does not read", entry->RawPath());
        members += kLocalHeaderSize + entry->z_origEncodedName().size() + extra->AsData().size()
                   + entry->CompressedSize();
    }
    const std::unique_ptr<BinaryStream> stream = BinaryStream::Open(file, false);
    if (!stream)
        std::abort();
    const std::uint64_t length = stream->Length();
    stream->SetPosition(length >= kEndRecordSize ? length - kEndRecordSize : 0);
    MemoryBlock end(stream->Read(kEndRecordSize));
    end.SetLittleEndian(true);
    if (end.Size() != kEndRecordSize || end.UInt32Value(0) != kEndRecordSignature)
        Fail("the file does not end with the end record", std::to_string(length));
    if (end.UInt32Value(16) != members || members + end.UInt32Value(12) + kEndRecordSize != length)
        Fail("the rewritten archive is not compact",
             std::to_string(members) + " bytes of members, directory at " + std::to_string(end.UInt32Value(16)));
}

// The archive's every member that reads, written into a new archive through
// the writer: files and links stored or deflated, folders and links as items
// of the file system. On the way, members that are taken out again (stored
// twice, decoys), a Flush, and a Mark with a Rollback; then the removals, a
// compaction and Close. Reopened, the new archive must list exactly the
// members written, in order, each with its name, its kind and its bytes.
void RoundTrip(const std::string& bytes, bool scan)
{
    ZipArchive original;
    if (!original.Open(std::make_shared<BinaryStream>(bytes), false, nullptr, scan, false)) {
        original.Close();
        return;
    }
    const std::string& scratch = FuzzScratchFolder::path("qmd-zip-write-fuzz");
    const FolderItem folder(scratch + "/folder");
    if (!folder.IsFolder() && !folder.CreateAsFolder())
        std::abort();
    const FolderItem file(scratch + "/rewritten.zip");
    ::unlink(file.NativePath().c_str());

    Choices choose(bytes);
    ZipArchive rewrite;
    if (!rewrite.Open(&file, true))
        Fail("a new archive does not open", rewrite.ErrorMessage());
    std::vector<Member> expected;
    std::vector<std::int64_t> doomed; // indices to remove, ascending
    auto add = [&](const std::string& what, std::int64_t index) {
        if (index < 1)
            Fail(what.c_str(), rewrite.ErrorMessage());
        return index;
    };
    for (std::int64_t i = 1; i <= original.EntryCount(); ++i) {
        const std::shared_ptr<ZipEntry> entry = original.Entry(i);
        const std::optional<std::string> data = Data(*entry);
        if (!data) {
            ++counts.unreadable;
            continue;
        }
        if (entry->RawPath().empty()) {
            ++counts.unnamed;
            continue;
        }
        const Member member{StoredName(entry->RawPath()), *data, entry->IsDirectory(), IsLink(*entry)};
        ++(member.folder ? counts.folders : member.link ? counts.links : counts.files);
        if (choose.OneIn(4))
            doomed.push_back(add("a decoy is refused", AddBytes(rewrite, "decoy", *data, std::nullopt, true)));
        if (choose.OneIn(5))
            doomed.push_back(add("a member stored twice is refused",
                                 AddMember(rewrite, *entry, member, choose.OneIn(2), scratch)));
        if (choose.OneIn(8)) {
            rewrite.Mark();
            add("a member after a mark is refused", AddMember(rewrite, *entry, member, true, scratch));
            if (!rewrite.Rollback())
                Fail("rollback refused", entry->RawPath());
        }
        add(entry->RawPath(), AddMember(rewrite, *entry, member, choose.OneIn(2), scratch));
        expected.push_back(member);
        if (choose.OneIn(6) && !rewrite.Flush())
            Fail("flush failed", rewrite.ErrorMessage());
    }
    original.Close();
    for (auto index = doomed.rbegin(); index != doomed.rend(); ++index)
        if (!rewrite.RemoveEntry(*index))
            Fail("removal refused", rewrite.ErrorMessage());
    if (!rewrite.Compact())
        Fail("compaction failed", rewrite.ErrorMessage());
    if (!rewrite.Close())
        Fail("close failed", rewrite.ErrorMessage());
    ++counts.archives;

    ZipArchive reopened;
    if (!reopened.Open(&file, false, nullptr, false, false))
        Fail("the rewritten archive does not open", reopened.ErrorMessage());
    CheckCompact(file, reopened);
    if (reopened.EntryCount() != static_cast<std::int64_t>(expected.size()))
        Fail("members missing or added",
             std::to_string(reopened.EntryCount()) + " of " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::shared_ptr<ZipEntry> entry = reopened.Entry(static_cast<std::int64_t>(i) + 1);
        const Member& want = expected[i];
        if (entry->RawPath() != want.name)
            Fail("a name changed", want.name + " became " + entry->RawPath());
        if (entry->IsDirectory() != want.folder || IsLink(*entry) != want.link)
            Fail("a member changed its kind", want.name);
        const std::optional<std::string> data = Data(*entry);
        if (!data)
            Fail("a member does not read", want.name + ": " + entry->ErrorMessage());
        if (*data != want.data)
            Fail("a member reads differently", want.name);
    }
    reopened.Close();
}

// The whole of a file.
std::string FileBytes(const FolderItem& file)
{
    const std::unique_ptr<BinaryStream> stream = BinaryStream::Open(file, false);
    if (!stream)
        std::abort();
    return stream->Read(static_cast<std::int64_t>(stream->Length()));
}

// The archive itself opened for writing, from a stream or from a file: every
// other entry removed, a member added, the archive compacted and its
// directory written. When all that succeeds the archive must open again, and
// every entry kept that read before must read the same bytes after. Unlike
// the rewrite, this moves the members of archives as they come, with gaps,
// descriptors and duplicates. A file is compacted into a new file, before
// the member is added: a compaction that fails must leave it as it was.
void EditInPlace(const std::string& bytes, bool onFile)
{
    std::shared_ptr<BinaryStream> stream;
    std::optional<FolderItem> file;
    ZipArchive archive;
    if (onFile) {
        file = FolderItem(FuzzScratchFolder::path("qmd-zip-write-fuzz") + "/edited.zip");
        const std::unique_ptr<BinaryStream> output = BinaryStream::Create(*file, true);
        if (!output || !output->Write(bytes) || !output->CloseChecked())
            std::abort();
        archive.Open(&*file, true, nullptr, false, true);
    } else {
        stream = std::make_shared<BinaryStream>(bytes);
        archive.Open(stream, true, nullptr, false, true);
    }
    if (!archive.IsWritable()) {
        archive.Close();
        return;
    }
    // The entries kept, in order, and what they read.
    std::vector<std::optional<std::string>> before;
    for (std::int64_t i = archive.EntryCount(); i >= 1; --i) {
        if (i % 2 == 0)
            archive.RemoveEntry(i);
    }
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i)
        before.push_back(Data(*archive.Entry(i)));
    bool compacted = false;
    if (onFile) {
        compacted = archive.Compact();
        if (!compacted && FileBytes(*file) != bytes)
            Fail("a compaction that failed changed the file", archive.ErrorMessage());
    }
    AddBytes(archive, "fuzz/added", std::string(300, 'z'), std::nullopt, true);
    if (!onFile)
        compacted = archive.Compact();
    const bool flushed = archive.Flush();
    if (compacted && flushed) {
        std::shared_ptr<BinaryStream> written;
        if (onFile) {
            written = std::make_shared<BinaryStream>(FileBytes(*file));
        } else {
            stream->SetPosition(0);
            written = std::make_shared<BinaryStream>(stream->Read(static_cast<std::int64_t>(stream->Length())));
        }
        ZipArchive reopened;
        if (!reopened.Open(written, false, nullptr, false, true))
            Fail("an edited archive does not open", reopened.ErrorMessage());
        if (reopened.EntryCount() < static_cast<std::int64_t>(before.size()))
            Fail("entries missing after editing", std::to_string(reopened.EntryCount()));
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::shared_ptr<ZipEntry> entry = reopened.Entry(static_cast<std::int64_t>(i) + 1);
            if (before[i] && Data(*entry) != before[i])
                Fail("an edited archive reads differently", entry->RawPath());
        }
        reopened.Close();
    }
    archive.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool stats = [] {
        if (std::getenv("QMD_FUZZ_STATS") != nullptr)
            std::atexit(PrintCounts);
        return true;
    }();
    (void)stats;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // As the directory reads it, then as the recovery scan rebuilds it.
    RoundTrip(bytes, false);
    RoundTrip(bytes, true);
    EditInPlace(bytes, false);
    EditInPlace(bytes, true);
    return 0;
}
