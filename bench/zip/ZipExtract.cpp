// zip-extract ARCHIVE DESTDIR: extracts every entry of an archive below DESTDIR with the zip reader, as the installer extracts one.
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipDeferredFolders.h"
#include "zip/read/ZipEntry.h"

#include <cstdint>
#include <cstdio>
#include <exception>

// Opens the archive read-only (names as UTF-8, AppleDouble partners paired),
// then for each entry makes its destination below DESTDIR and extracts it;
// folders get their permissions and dates once every entry is in.
// Exit status: 0 when every entry extracted, 1 when any failed (each failure
// is named on standard error), 2 for bad arguments or an archive that does
// not open.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE DESTDIR\n", argv[0]);
        return 2;
    }
    const FolderItem file(argv[1]);
    const FolderItem base(argv[2]);
    ZipArchive archive;
    if (!archive.Open(&file, false)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], archive.ErrorMessage().c_str());
        return 2;
    }
    int failures = 0;
    try {
        ZipDeferredFolders folders;
        for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
            auto entry = archive.Entry(i);
            const auto destination = entry->MakeDestination(base, false);
            if (!destination || !folders.Extract(*entry, *destination)) {
                std::fprintf(stderr, "%s: %s\n", entry->RawPath().c_str(),
                             destination ? entry->ErrorMessage().c_str() : "no destination");
                ++failures;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        ++failures;
    }
    archive.Close();
    return failures == 0 ? 0 : 1;
}
