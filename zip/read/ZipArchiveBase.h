// ZipArchiveBase: the archive's own state and the engine that reads its central directory or rebuilds it from local headers.
#ifndef ZIP_READ_ZIPARCHIVEBASE_H
#define ZIP_READ_ZIPARCHIVEBASE_H

#include "zip/streams/ZipConfig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BinaryStream;
class MemoryBlock;
class ZipArchiveData;
class ZipEntry;

// The engine half of ZipArchive (which is the class to use). Reading
// failures leave an English text in errmsg; runtime errors pass to
// ZipArchive's public operations, which turn them into results.
class ZipArchiveBase {
public:
    virtual ~ZipArchiveBase();
    ZipArchiveBase(const ZipArchiveBase&) = delete;
    ZipArchiveBase& operator=(const ZipArchiveBase&) = delete;

protected:
    ZipArchiveBase();

    // A central header block made from a local file header (the signature
    // stays the local one); the recovery scan's entries carry these.
    ZipConfig::LongFileHeader z_convertShortToLongHeader(const ZipConfig::ShortFileHeader& local) const;
    // From the first byte of a member's data: finds its signed data
    // descriptor and takes its CRC and sizes; see ZipArchiveBaseScan.cpp.
    bool z_findEndOfData(BinaryStream& stream, MemoryBlock& header, bool& abort);
    bool z_findPreviousEntry(std::uint32_t compressedSize, std::uint64_t descriptorOffset, MemoryBlock*& header);
    // The stored form of a raw path: "" is "/", one leading "/" goes, the
    // rest in the archive encoding.
    std::string z_pathToEncName(std::string_view path) const;
    // Reads the directory of d->zipStream into the entry list (scan: rebuild
    // it from the local headers instead); success sets entriesRead.
    void z_readDirectory(bool scan, bool mergeDitto, bool& abort);
    void z_setup();
    // Writes the directory when the archive is dirty; True when there was
    // nothing to write.
    bool z_writeDirectory();

    bool centralDirCorrupted = false;
    std::string comment_;
    std::shared_ptr<ZipArchiveData> d;
    bool entriesRead = false;
    std::string errmsg;
    bool justCreated = false;
    bool marked = false;
    std::int64_t startOfDirInArchive = 0;
    bool writeMode = false;
    bool writeSequentially = false;

private:
    void z_scanLocalHeaders(bool mergeDitto, bool& abort);
    void ReportScanProgress(std::uint64_t done, std::uint64_t total, bool& abort) const;
};

#endif // ZIP_READ_ZIPARCHIVEBASE_H
