// ZipEntryBase: one member of an open archive: its central header, names, path components and the member-reading engine.
#ifndef ZIP_READ_ZIPENTRYBASE_H
#define ZIP_READ_ZIPENTRYBASE_H

#include "ZipDirectoryRecord.h"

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
// An archive may hold tens of thousands of members, so an entry is kept lean:
// its stored header, name, extra field and comment stay in its directory
// record (shared with the other entries read with it), the header is copied
// only once something changes it, the extra field object is made when asked
// for, and the path components are taken from the name when needed.
//
// Errors: a failing operation answers False (or nothing) and leaves an
// English text in the entry's error message, which stays until the next
// failure. Used by one thread at a time.
class ZipEntryBase {
public:
    // header: the 46-byte central header block, little-endian (none: a zeroed
    // one); extra: the central extra field, locked (none: an empty one).
    ZipEntryBase(std::shared_ptr<ZipArchiveData> d, std::optional<MemoryBlock> header, std::string_view rawName,
                 std::shared_ptr<ZipExtraField> extra, std::string_view rawComment);
    // An entry over a record the directory reader made.
    ZipEntryBase(std::shared_ptr<ZipArchiveData> d, ZipDirectoryRecord record);
    virtual ~ZipEntryBase();
    ZipEntryBase(const ZipEntryBase&) = delete;
    ZipEntryBase& operator=(const ZipEntryBase&) = delete;

    // The entry's own header block, not a copy: changes made to it are the
    // entry's (made from the record's bytes at the first call).
    MemoryBlock& z_Header();
    // A copy of the header as it stands.
    MemoryBlock z_HeaderCopy() const;
    // Fields of the header as it stands (little-endian).
    std::uint8_t HeaderUInt8(std::size_t offset) const { return HeaderBytes()[offset]; }
    std::uint16_t HeaderUInt16(std::size_t offset) const;
    std::uint32_t HeaderUInt32(std::size_t offset) const;
    std::string_view z_origEncodedName() const { return record.Name(); }
    std::string_view z_origEncodedComment() const { return record.Comment(); }
    // The stored bytes of the central extra field as it stands.
    std::string_view z_centralExtraBytes() const;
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
    // The path components of the decoded name: split at "/", "." and ".."
    // dropped (a final "." stays), a ":" made "-"; see z_checkRawPath.
    std::vector<std::string> z_pathComponents() const;
    // The central extra field for reading: the object when one is made, else
    // one made for the call and not kept.
    std::shared_ptr<const ZipExtraField> z_centralExtra() const;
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

    static constexpr double maxIntPlus1 = 2147483648.0;

    // The flags first: they fill the word after the public one.
    bool endsPrematurely = false;
    bool isFolder = false;
    bool lockFiles = false;
    bool supportMB1 = false;
    bool thisIsTheAppleDoubleEntry = false;
    std::shared_ptr<ZipEntry> appleDoubleEntry;
    std::shared_ptr<ZipArchiveData> d;
    std::string errmsg;
    // The central extra field object, once made (ExtraFieldInCentralDir) or
    // set; while there is none, the record's bytes are the field.
    mutable std::shared_ptr<ZipExtraField> extra;
    // The header once something changed it; until then the record's.
    std::unique_ptr<MemoryBlock> header;
    // The stored bytes: header, name, extra field, comment.
    ZipDirectoryRecord record;
    // The decoded comment; none while it is empty, as it mostly is.
    std::unique_ptr<std::string> sysEncComment;
    std::string sysEncName;

private:
    void z_setNames();
    const std::uint8_t* HeaderBytes() const { return header ? header->Data() : record.Header(); }
};

#endif // ZIP_READ_ZIPENTRYBASE_H
