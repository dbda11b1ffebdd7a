// Fuzz target of DSFReader and the DSF gathering of one file: any bytes as a DSF file, plain or a 7-Zip archive.
#include "manifest/DSFReader.h"
#include "manifest/Dictionary.h"
#include "manifest/FolderManifest.h"
#include "manifest/Utilities.h"

#include "FuzzScratchFolder.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "DSF: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One scenery package holding the file, as the scan finds it.
    static const QString xplane = QString::fromStdString(FuzzScratchFolder::path("qmd-dsf-fuzz")) + "/X-Plane";
    static const QString file = [] {
        const QString folder = xplane + "/Custom Scenery/pkg/Earth nav data/+40-010";
        if (!FuzzScratchFolder::makePath(folder.toStdString()))
            fail("cannot make the scratch folder");
        return folder + "/+47+012.dsf";
    }();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("cannot write the scratch file");
    out.close();

    DSFReader reader(file);
    const int result = reader.load();
    // A file that can be opened: read, refused, or read as far as it goes.
    const bool readSome =
        result == DSFReader::kRead || result == DSFReader::kMalformed || result == DSFReader::kCannotRead;
    if (!readSome && result != DSFReader::kNotDSF && result != DSFReader::kOtherVersion)
        fail("an unknown result, or an existing file that cannot be opened");
    if (!readSome && !reader.getPaths().isEmpty())
        fail("paths from a file that was not read");
    // Too short for its signature, a file may be a DSF file cut short.
    if (size < 8 && !readSome)
        fail("a file too short for its signature is taken for no DSF file");
    Dictionary expected;
    for (const QString& path : reader.getPaths()) {
        if (!path.startsWith(u'/'))
            fail("a path that does not begin with \"/\"");
        expected.setValue(Utilities::normaliseFilePath(path), Value(path));
    }

    // The gathering reads the same file once and keys what the reader found.
    FolderManifest manifest;
    if (!manifest.gatherManifestFromDSFFiles(xplane, true))
        fail("the gathering gave up without being cancelled");
    if (manifest.pManifest.count() != expected.count())
        fail("the gathering holds another number of paths than the reader found");
    for (const QString& key : manifest.pManifest.keys()) {
        if (!expected.hasKey(key))
            fail("the gathering holds a path the reader did not find");
    }
    // The file is listed as not read in full exactly when the reader could
    // not judge it whole.
    const bool whole = result == DSFReader::kRead || result == DSFReader::kNotDSF;
    if (manifest.pUnreadSceneryItems != (whole ? QStringList() : QStringList{file}))
        fail("the gathering lists another file as not read than the reader's result gives");
    return 0;
}
