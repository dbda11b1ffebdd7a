// ZipArchiveBase: the archive's own state and the engine that reads its central directory or rebuilds it from local headers.
#ifndef ZIP_READ_ZIPARCHIVEBASE_H
#define ZIP_READ_ZIPARCHIVEBASE_H

#include "zip/platform/Date.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/streams/ZipConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BinaryStream;
class FolderItem;
class SeqDataInputStream;
class WexFolderItem;
class ZLibDeflator;
class ZipArchiveData;
class ZipEntry;
class ZipExtraField;

// The engine half of ZipArchive (which is the class to use). Reading
// failures leave an English text in errmsg; runtime errors pass to
// ZipArchive's public operations, which turn them into results.
//
// The reading engine and the directory writer (which every Close reaches)
// are zip_read's; the other writing operations are defined in zip/write and
// need zip_write linked.
class ZipArchiveBase {
public:
    virtual ~ZipArchiveBase();
    ZipArchiveBase(const ZipArchiveBase&) = delete;
    ZipArchiveBase& operator=(const ZipArchiveBase&) = delete;

    // What the zip format's 16- and 32-bit fields can hold without Zip64
    // (0xFFFF and 0xFFFFFFFF announce Zip64 records, which this component
    // neither writes nor reads): archives beyond them are refused before
    // anything is written, never stored with a cut field.
    static constexpr std::int64_t kMaxMembers = 0xFFFE;
    static constexpr std::uint64_t kMaxField32 = 0xFFFFFFFE;
    static constexpr std::size_t kMaxField16 = 0xFFFF;
    static constexpr std::string_view kTooManyMembers = "The archive cannot hold more than 65,534 members";
    static constexpr std::string_view kArchiveTooLarge = "The archive cannot grow to 4 GiB or more";

protected:
    ZipArchiveBase();

    // Raised after a file item has been stored as a member, before the
    // attributes are set from the item; a subclass may set other low bits
    // of the entry's external attributes here (the item's mode, hidden and
    // read-only bits are applied afterwards in any case).
    virtual void SetExternalAttributes(const WexFolderItem& item, std::string_view rawPath, ZipEntry& entry) {}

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
    // Writes the directory and the end record at startOfDirInArchive when
    // the archive is dirty and cuts the file after them; True when there was
    // nothing to write. See ZipArchiveBaseWriteDirectory.cpp for what a
    // failure leaves behind.
    bool z_writeDirectory();
    // The number of bytes of archive output so far: the stream's position,
    // or in sequential mode the bytes the output stream accepted.
    std::uint64_t z_zipStreamPos() const;

    // Writing members (zip/write). Results of adding: the new member's
    // index; 0 when aborted or not writable; -50 for an empty name, -38 for
    // a source that does not open, -2 for a read, write, size or internal
    // error, -1 for an unexpected error while adding an item; the message
    // is in errmsg.
    std::int64_t z_zip(SeqDataInputStream* data, std::int64_t dataLength, SeqDataInputStream* rsrc,
                       std::int64_t rsrcLength, const MemoryBlock* mbHeader, std::string_view rawPath,
                       const std::optional<Date>& date, std::shared_ptr<ZipExtraField> extra, bool compress);
    void z_noWriteMsg();
    std::int64_t z_addItem(const WexFolderItem* item, std::string rawPath, std::int64_t macLevel, bool dryRun,
                           bool compress);
    MemoryBlock z_makeMBHdr(std::uint64_t dataLength, std::int64_t rsrcLength, std::string_view name,
                            std::string_view type, std::string_view creator, const std::optional<Date>& created,
                            const std::optional<Date>& modified, const FolderItem* item) const;
    // The same with type, creator and dates taken from the item.
    MemoryBlock z_makeMBHdr(const FolderItem& item, std::uint64_t dataLength, std::int64_t rsrcLength,
                            std::string_view name) const;
    // The ZipIt Macintosh record as an extra field of this archive.
    std::shared_ptr<ZipExtraField> z_makeZipExtraField(std::string_view type, std::string_view creator,
                                                       std::string_view name) const;
    // The item's record; none for a folder with an empty name and for a file
    // with an empty name and neither type nor creator.
    std::shared_ptr<ZipExtraField> z_makeZipExtraField(const FolderItem& item, std::string_view name) const;
    static std::int64_t z_dblToLong(double value);
    static std::string z_ostype(std::uint32_t code);
    std::int64_t z_addFolderContents(const FolderItem* folder, std::string_view prefix, std::int64_t aliasHandling,
                                     std::int64_t macLevel, bool includeInvisible, bool dryRun, bool compress);
    std::int64_t z_addFolderContents(const WexFolderItem& folder, std::string_view prefix,
                                     std::int64_t aliasHandling, std::int64_t macLevel, bool includeInvisible,
                                     bool dryRun, bool compress, std::vector<WexFolderItem>& files,
                                     std::vector<WexFolderItem>& folders);
    void z_getAffectedFolderContents(const WexFolderItem& folder, std::int64_t aliasHandling, bool includeInvisible,
                                     std::vector<WexFolderItem>& files, std::vector<WexFolderItem>& folders);
    bool z_abort(const FolderItem* item, std::int64_t code, const std::string& message, bool mayContinue);
    std::optional<MemoryBlock> z_cloneMB(const MemoryBlock& block) const;
    void z_copy(std::int64_t from, std::int64_t to, std::int64_t count);
    // The directory's records (their lengths refreshed) and the end record,
    // for a directory at startOfDirInArchive; False with errmsg when the
    // format's limits are passed.
    bool z_buildDirectory(const std::vector<std::shared_ptr<ZipEntry>>& records, std::string& out);

    bool centralDirCorrupted = false;
    std::string comment_;
    std::shared_ptr<ZipArchiveData> d;
    // The directory last read or written is still in the file, unchanged,
    // and lists every member where it lies: nothing has been written over
    // it or moved since. A failed directory write then leaves it as it was.
    bool directoryIntact = false;
    bool entriesRead = false;
    std::string errmsg;
    bool justCreated = false;
    bool mAddMacSpecifica = false;
    std::int64_t markDirStart = 0;
    bool marked = false;
    std::int64_t markEntries = 0;
    std::int64_t startOfDirInArchive = 0;
    bool writeMode = false;
    bool writeSequentially = false;
    // The member writer's deflater, made at the first deflated member and
    // reset for each next one: zlib's state and buffers (some 330 KB) cost
    // more to make and release than a small member takes to deflate.
    std::unique_ptr<ZLibDeflator> mDeflater;

private:
    void z_scanLocalHeaders(bool mergeDitto, bool& abort);
    void ReportScanProgress(std::uint64_t done, std::uint64_t total, bool& abort) const;
    bool WriteDirectoryToFile(const std::string& directory);
    bool NoRoomForDirectory(std::uint64_t length, int error);
    bool DirectoryWriteFailed(int error);
    bool WriteDirectorySequentially(const std::string& directory);
};

#endif // ZIP_READ_ZIPARCHIVEBASE_H
