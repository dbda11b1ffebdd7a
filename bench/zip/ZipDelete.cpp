// zip-delete ARCHIVE NAME...: removes members by name from an archive with the zip writer and compacts it.
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <unordered_set>

// Every entry whose raw path is one of the names is removed, and the members
// left are moved together into a new file that replaces the archive once it
// is whole (ZipArchive::Compact). Exit status: 0 when every name was found
// and the archive closed, 1 when a name was missing or compaction or closing
// failed, 2 for bad arguments or an archive that does not open writable.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE NAME...\n", argv[0]);
        return 2;
    }
    const FolderItem file(argv[1]);
    ZipArchive archive;
    if (!file.Exists() || !archive.Open(&file, true) || !archive.IsWritable()) {
        std::fprintf(stderr, "%s: %s\n", argv[1],
                     archive.ErrorMessage().empty() ? "cannot be opened for writing" : archive.ErrorMessage().c_str());
        return 2;
    }
    std::unordered_set<std::string> names(argv + 2, argv + argc);
    int failures = 0;
    try {
        for (std::int64_t i = archive.EntryCount(); i >= 1; --i)
            if (names.erase(archive.Entry(i)->RawPath()) > 0)
                archive.RemoveEntry(i);
        for (const std::string& name : names) {
            std::fprintf(stderr, "%s: not in the archive\n", name.c_str());
            ++failures;
        }
        if (!archive.Compact()) {
            std::fprintf(stderr, "%s: %s\n", argv[1], archive.ErrorMessage().c_str());
            ++failures;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        ++failures;
    }
    if (!archive.Close()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], archive.ErrorMessage().c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
