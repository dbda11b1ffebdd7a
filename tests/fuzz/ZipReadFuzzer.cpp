// Fuzz target of the zip reader: opens arbitrary bytes as an archive and extracts every entry into a scratch folder.
#include "zip/platform/BinaryStream.h"
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipDeferredFolders.h"
#include "zip/read/ZipEntry.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <ftw.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A private folder holding the scratch folder "x" and nothing else: anything
// else that appears there after an input came from an extraction that
// escaped, which is a crash as far as the fuzzer is concerned.
const std::string& Sandbox()
{
    // A plain array: static strings are destroyed before exit handlers that
    // were registered earlier run, and the handler below needs the path.
    static char folder[PATH_MAX];
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qmd-zip-fuzz-XXXXXX";
        if (pattern.size() >= sizeof folder || ::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::memcpy(folder, pattern.c_str(), pattern.size() + 1);
        std::atexit([] {
            ::nftw(
                folder,
                [](const char* p, const struct stat*, int, struct FTW*) {
                    ::chmod(p, 0700);
                    return ::remove(p);
                },
                16, FTW_DEPTH | FTW_PHYS);
        });
        return pattern;
    }();
    return path;
}

void RemoveTree(const std::string& root)
{
    // Folders first made writable, so that extracted modes never stop removal.
    ::nftw(
        root.c_str(),
        [](const char* p, const struct stat* st, int type, struct FTW*) {
            if (type == FTW_D)
                ::chmod(p, 0700);
            (void)st;
            return 0;
        },
        16, FTW_PHYS);
    ::nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
           FTW_DEPTH | FTW_PHYS);
}

void CheckNothingEscaped(const std::string& sandbox)
{
    DIR* dir = ::opendir(sandbox.c_str());
    if (dir == nullptr)
        std::abort();
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != "x") {
            std::fprintf(stderr, "extraction escaped the scratch folder: %s\n", name.c_str());
            std::abort();
        }
    }
    ::closedir(dir);
}

void ExtractAll(const std::string& bytes, bool scan)
{
    const std::string scratch = Sandbox() + "/x";
    ::mkdir(scratch.c_str(), 0700);
    const FolderItem base(scratch);
    auto stream = std::make_shared<BinaryStream>(bytes);
    ZipArchive archive;
    if (archive.Open(stream, false, nullptr, scan, true)) {
        // As zip-extract extracts: folders finished once every entry is in.
        ZipDeferredFolders folders;
        for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
            auto entry = archive.Entry(i);
            if (const auto destination = entry->MakeDestination(base, false))
                folders.Extract(*entry, *destination);
            entry->Verify();
        }
    }
    archive.Close();
    CheckNothingEscaped(Sandbox());
    RemoveTree(scratch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The directory, then the local headers, as a damaged archive is read.
    ExtractAll(bytes, false);
    ExtractAll(bytes, true);
    return 0;
}
