// ZipArchiveData: the state an open archive shares with its entries: stream, entry list, name encodings, dirty flag.
#ifndef ZIP_READ_ZIPARCHIVEDATA_H
#define ZIP_READ_ZIPARCHIVEDATA_H

#include "zip/platform/FolderItem.h"
#include "zip/streams/ZipNameDecoder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class BinaryStream;
class MemoryBlock;
class TextEncoding;
class ZipEntry;
class ZipProgressNotifier;

// Member names keyed by their name key (NameKey): filled while the directory
// is read or the local headers are scanned, handed to the AppleDouble
// pairing, then dropped.
using ZipNameDictionary = std::unordered_map<std::string, std::shared_ptr<ZipEntry>>;

// Text in the archive classes is UTF-8. A member's name and comment are kept
// twice: the stored bytes, and those bytes read in the archive encoding and
// turned into UTF-8 (for the default UTF-8 encoding, the very same bytes).
// Names are compared byte for byte, letter case counting, everywhere.
//
// Owned by the archive and shared by its entries (they keep it alive, so an
// entry stays usable as an object once its archive is gone; member data can
// only be read while the stream is open). Used by one thread at a time.
class ZipArchiveData : public ZipNameDecoder, public std::enable_shared_from_this<ZipArchiveData> {
public:
    ZipArchiveData();
    ~ZipArchiveData() override;
    ZipArchiveData(const ZipArchiveData&) = delete;
    ZipArchiveData& operator=(const ZipArchiveData&) = delete;

    // A member's stored name with one trailing "/" removed, so a folder and a
    // file of the same path share a key.
    static std::string NameKey(std::string_view storedName);

    // Pairs AppleDouble "._" members with their data members and takes the
    // folders of the "__MACOSX/" tree out of the entry list (into
    // macOSXFolders).
    void mergeDittoEntries(ZipNameDictionary& names);
    // Every entry the central directory holds, in the order it is written:
    // the listed entries, then their AppleDouble partners (each chain in
    // order), then the "__MACOSX/" folders. The list alone lacks what the
    // pairing took out of it, which rewriting or compacting the archive must
    // keep. A partner paired is the last in the directory of the members
    // naming its data member; placed after every listed entry it stays so,
    // and pairs again when the archive is read.
    std::vector<std::shared_ptr<ZipEntry>> recordEntries() const;
    // The text made usable as one path component: "/" and "\" become "-".
    std::string cleanName(std::string_view name) const;
    // Stored bytes read in the archive encoding, as UTF-8 text.
    std::string decodeFromZip(std::string_view bytes) const override;
    // UTF-8 text in the archive encoding (for DOS Latin US by way of Windows
    // Latin 1, so a character code page 1252 lacks is lost).
    std::string encodeForZip(std::string_view text) const;
    // The same, or none when the archive encoding cannot hold every
    // character of the text.
    std::optional<std::string> encodeForZipExactly(std::string_view text) const;
    // The encoding of names in the file system: UTF-8.
    static const TextEncoding& findFileNameEncoding();
    // Whether an entry whose central flags carry the data-descriptor bit and
    // whose local flags lack only that bit is a fake duplicate. localFlags -1:
    // read them from the archive (the stream is left after them).
    bool isFakeEntry(const MemoryBlock& header, std::int64_t localFlags);
    // The 1-based position of the last occurrence of searched in text
    // (occurrences may overlap); 0 when there is none.
    static std::int64_t lastInStr(std::string_view text, std::string_view searched);
    // The first index from firstIndex on whose stored name is storedName; 0
    // when none.
    std::int64_t lookup(std::string_view storedName, std::int64_t firstIndex) const;
    // nullptr selects the file-name encoding (UTF-8).
    void setArchiveEncoding(const TextEncoding* encoding);
    // Closes the stream and forgets the entries, the monitor and the file.
    void cleanup();

    // The low 16 bits moved to bits 16..31, as a signed 32-bit number; and
    // back: bits 16..31 of the low 32 bits.
    static std::int32_t ShiftLeft16(std::int64_t value);
    static std::uint16_t ShiftRight16(std::int64_t value);

    // The number of members: the entry list's upper bound.
    std::int64_t EntryCount() const { return static_cast<std::int64_t>(entries_1.size()) - 1; }

    const TextEncoding* archiveEncoding = nullptr;
    std::int64_t copyChunkSize = 16384;
    std::int64_t defaultOSMadeBy = 0;
    bool dirty = false;
    bool dittoFormat = false;
    // Members numbered from 1; element 0 is always empty.
    std::vector<std::shared_ptr<ZipEntry>> entries_1;
    const TextEncoding* filenameEncoding = nullptr;
    std::shared_ptr<ZipProgressNotifier> monitor;
    std::optional<FolderItem> theFile;
    std::shared_ptr<BinaryStream> zipStream;
    // The "__MACOSX/" folder entries that pairing took out of the list; the
    // directory keeps them.
    std::vector<std::shared_ptr<ZipEntry>> macOSXFolders;
    // How many AppleDouble partners pairing linked in this opening; partners
    // only leave with their members afterwards, so with the list and the
    // folders this bounds the number of directory records.
    std::size_t pairedPartners = 0;
};

#endif // ZIP_READ_ZIPARCHIVEDATA_H
