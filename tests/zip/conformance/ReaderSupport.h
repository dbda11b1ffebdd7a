// The conformance tests' few calls into the zip reader: opening, entry facts and extraction below a folder.
#ifndef TESTS_ZIP_CONFORMANCE_READERSUPPORT_H
#define TESTS_ZIP_CONFORMANCE_READERSUPPORT_H

#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qmdtest {

// An archive opened read-only (UTF-8 names), with what Open reported.
struct OpenedArchive {
    std::unique_ptr<ZipArchive> archive;
    bool opened = false;
    std::string message;
    bool corrupted = false;
};
OpenedArchive OpenArchive(const std::string& path, bool scan = false, bool mergeDitto = true);

// What the reader tells of an entry.
struct EntryFacts {
    std::string rawPath;
    int method = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::uint32_t externalAttributes = 0;
    int host = 0;
    bool encrypted = false;
    bool folder = false;
};
EntryFacts FactsOf(ZipEntry& entry);

// One extraction the way the installer does it: MakeDestination below base
// (aliases not resolved), then Extract with the destination alone.
struct Extraction {
    bool ok = false;
    bool hadDestination = false;
    std::string destination; // native path, when there was one
    std::string message;     // the entry's ErrorMessage after a failure
};
Extraction ExtractBelow(ZipEntry& entry, const std::string& base);
// A failure the reader reported: no destination could be made for the name,
// or Extract failed and said why.
inline bool Refused(const Extraction& x)
{
    return !x.ok && (!x.hadDestination || !x.message.empty());
}

// Every entry, 1 to EntryCount, in order, as zip-extract does: folders get
// their permissions and dates once every entry is in (ZipDeferredFolders).
std::vector<Extraction> ExtractAll(ZipArchive& archive, const std::string& base);

// The resource fork of the item at path ("" when it has none).
std::string ResourceForkOf(const std::string& path);

} // namespace qmdtest

#endif // TESTS_ZIP_CONFORMANCE_READERSUPPORT_H
