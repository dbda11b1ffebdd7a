// ZipEntryBase: one member of an open archive: its central header, names, path components and the member-reading engine.
#ifndef ZIP_READ_ZIPENTRYBASE_H
#define ZIP_READ_ZIPENTRYBASE_H

#include "zip/platform/MemoryBlock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FolderItem;
class SeqDataOutputStream;
class ZipArchiveData;
class ZipEntry;
class ZipExtraField;

// Entries are made by the archive (directory reader, recovery scan) and kept
// in its entry list; ZipEntry adds the public operations. An entry keeps the
// archive's shared state alive; once the archive is closed its accessors
// still work on the header in memory, and reading member data fails with
// "Archive is closed".
//
// Errors: a failing operation answers False (or nothing) and leaves an
// English text in the entry's error message, which stays until the next
// failure. Used by one thread at a time.
class ZipEntryBase {
public:
    // header: the 46-byte central header block, little-endian (none: a zeroed
    // one); extra: the central extra field, locked (none: an empty one).
    ZipEntryBase(std::shared_ptr<ZipArchiveData> d, std::optional<MemoryBlock> header, std::string rawName,
                 std::shared_ptr<ZipExtraField> extra, std::string rawComment);
    virtual ~ZipEntryBase();
    ZipEntryBase(const ZipEntryBase&) = delete;
    ZipEntryBase& operator=(const ZipEntryBase&) = delete;

    // The entry's own header block, not a copy.
    MemoryBlock& z_Header() { return header; }
    const std::string& z_origEncodedName() const { return zipEncName; }
    const std::string& z_origEncodedComment() const { return zipEncComment; }
    // Links the AppleDouble member that carries this member's Mac metadata.
    void z_setAppleDoubleEntry(std::shared_ptr<ZipEntry> partner);
    // That member (none without one); its record goes into the directory
    // with this member's.
    const std::shared_ptr<ZipEntry>& z_appleDoubleEntry() const { return appleDoubleEntry; }
    // Whether the entry belongs to the archive whose shared state data is.
    bool z_belongsTo(const ZipArchiveData& data) const { return d.get() == &data; }

    // The member's name marks it as AppleDouble metadata: its last component
    // begins with "._", or its first component is "__MACOSX".
    bool z_hasDittoName = false;

protected:
    // Gives the extracted item its Mac name where that differs from the
    // extracted name only by characters cleaning replaces. The item is
    // renamed within its folder, never moved.
    void z_adjustMacFilename(std::string_view macName, std::uint8_t script, FolderItem& item);
    void z_checkRawPath();
    std::uint16_t z_CRC(const MemoryBlock& block, std::int64_t count) const;
    // 0 (not a MacBinary header), 1 (MacBinary I, only when enabled), 2, 3
    // or 4 (a later version than III).
    int z_MBHdrLevel(const MemoryBlock& block) const;
    void z_setError(std::int64_t code);
    void z_setup();
    double z_ulongToDouble(std::int64_t value) const;
    // Takes the first bytes of a member: a MacBinary header (adopted when it
    // is one), or an AppleDouble header (a MacBinary header is built from
    // it). rsrcOffset: where the resource fork starts in the member's data.
    bool z_unzipMBHdr(bool isAppleDouble, std::string_view bytes, std::optional<MemoryBlock>& mbHeader,
                      std::int64_t& rsrcOffset);
    // Reads the member's data into the outputs and checks it (sizes, CRC-32);
    // see ZipEntryBaseUnzip.cpp. Exceptions of the stream, the outputs and
    // the zlib layer pass through.
    bool z_unzip(SeqDataOutputStream* dataOut, SeqDataOutputStream* rsrcOut, bool macMetadata, bool asFolder,
                 std::optional<MemoryBlock>& mbHeader, bool ignoreBadMetadata, bool& aborted, bool rawCopy);

    bool Fail(std::string_view message);

    std::shared_ptr<ZipEntry> appleDoubleEntry;
    std::shared_ptr<ZipArchiveData> d;
    bool endsPrematurely = false;
    std::string errmsg;
    std::shared_ptr<ZipExtraField> extra;
    MemoryBlock header;
    bool isFolder = false;
    bool lockFiles = false;
    double maxIntPlus1 = 2147483648.0;
    std::vector<std::string> path;
    bool supportMB1 = false;
    std::string sysEncComment;
    std::string sysEncName;
    bool thisIsTheAppleDoubleEntry = false;
    std::string zipEncComment;
    std::string zipEncName;
};

#endif // ZIP_READ_ZIPENTRYBASE_H
