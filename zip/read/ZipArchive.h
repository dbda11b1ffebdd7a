// ZipArchive: a zip archive opened from a file or a binary stream: its entries, names, lookups and closing.
#ifndef ZIP_READ_ZIPARCHIVE_H
#define ZIP_READ_ZIPARCHIVE_H

#include "ZipArchiveBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BinaryStream;
class Date;
class FolderItem;
class MemoryBlock;
class SeqDataInputStream;
class TextEncoding;
class WexFolderItem;
class ZipEntry;
class ZipExtraField;
class ZipFolderItem;
class ZipProgressNotifier;
class ZipSeqOutputStream;

// One object stands for one archive at a time; after Close (or a failed
// Open) it can be opened again. Members are numbered from 1 in directory
// order, after the AppleDouble pairing has taken the "._" members that carry
// other members' Mac metadata out of the list.
//
// Errors: Open answers False and leaves an English text in ErrorMessage,
// which the next Open clears. Misuse raises: Entry and EntryCount on an
// archive that is not open (RuntimeException), Entry with an index out of
// range (OutOfBoundsException), ArchiveSize without an archive file
// (NilObjectException). Used by one thread at a time; the entries it hands
// out share its state and belong to the same thread.
//
// Writing (an archive opened writable, or sequentially): members are stored
// where the directory begins, changes stay in memory, and Close or Flush
// writes the whole directory and cuts the file after it. The writing
// operations below Close are defined in zip/write (link zip_write), the
// folder tree in zip/tree (link zip_tree).
class ZipArchive : public ZipArchiveBase {
public:
    // What a folder walk does with a Mac alias; other values act as
    // StoreAlias. This platform has no aliases.
    enum MacAliasHandling : std::int64_t {
        StoreAlias = 0,
        SkipAlias = 1,
        ResolveAliasSkipFolders = 2,
        ResolveAliasKeepFolders = 3,
    };

    ZipArchive();
    // Closes the archive; a newly created archive whose directory could not
    // be written is deleted.
    ~ZipArchive() override;

    // Encodings of stored names and comments, for Open.
    static const TextEncoding* EncodedAsUnicode();
    static const TextEncoding* EncodedAsDOSLatinUS();
    static const TextEncoding* EncodedAsWinLatin1();
    static const TextEncoding* EncodedAsMacDefault();
    // The component's version number.
    static double Version() { return 3.0403; }

    // Opens the file: names in UTF-8, no recovery scan, AppleDouble pairing.
    bool Open(const FolderItem& file, bool writable);
    bool Open(const FolderItem* file, bool writable);
    // encoding: of stored names and comments (nullptr: UTF-8); scan: rebuild
    // the entries from the local headers instead of the central directory
    // (the archive then opens read-only and IsCorrupted); mergeDitto: pair
    // AppleDouble "._" members with their data members. Writable on a
    // missing file creates a new archive.
    bool Open(const FolderItem* file, bool writable, const TextEncoding* encoding, bool scan, bool mergeDitto);
    // The same on the caller's stream (an empty stream is a new archive);
    // the archive closes it when it closes or fails to open.
    bool Open(std::shared_ptr<BinaryStream> stream, bool writable, const TextEncoding* encoding, bool scan,
              bool mergeDitto);
    // Releases the archive; False only when writing a changed directory
    // failed. An archive opened read-only is never written. Closing an
    // archive that is not open answers True.
    bool Close();
    // Writes the directory now, so the file is a complete archive while it
    // stays open for changes. False with "Archive was opened read-only" on a
    // read-only archive; raises RuntimeException on one that is not open.
    bool Flush();

    std::shared_ptr<ZipEntry> Entry(std::int64_t index) const;
    std::int64_t EntryCount() const;
    const std::string& ErrorMessage() const { return errmsg; }

    // The archive comment as stored.
    const std::string& Comment() const { return comment_; }
    std::int64_t ArchiveSize() const;
    std::int64_t DefaultOSMadeBy() const;
    bool IsCorrupted() const { return centralDirCorrupted; }
    bool IsOpen() const;
    bool IsWritable() const;
    bool UsesAppleDittoFormat() const;
    std::shared_ptr<ZipProgressNotifier> ProgressMonitor() const;
    // The receiver of progress reports (and the way to abort a long read).
    void SetProgressMonitor(std::shared_ptr<ZipProgressNotifier> monitor);

    // An extra field over the bytes, bound to this archive's name encoding.
    std::shared_ptr<ZipExtraField> MakeZipExtraField(std::string_view bytes) const;

    // Names: a raw path is a member name as text, components joined by "/",
    // a folder's ending with "/".
    std::string CleanName(std::string_view name) const;
    bool IsValidName(std::string_view name) const;
    std::string RawPath(const std::vector<std::string>& components) const;
    // item relative to base; "" when it is not inside base.
    std::string RawPath(const FolderItem& base, const FolderItem& item) const;
    std::vector<std::string> AllEntriesAsRawPaths() const;
    // 0 when the entry is not in the list.
    std::int64_t IndexOfEntry(const std::shared_ptr<ZipEntry>& entry) const;
    // The first member from firstIndex (1 .. EntryCount + 1) on whose stored
    // name is the raw path's; 0 when none.
    std::int64_t EntryIdxByRawPath(std::string_view rawPath, std::int64_t firstIndex) const;

    // --- Writing (zip/write) ---

    // A new archive written to an output that cannot seek: members end with
    // data descriptors, and Close writes the directory and closes the output.
    bool OpenForSequentialWriting(std::shared_ptr<ZipSeqOutputStream> output, const TextEncoding* encoding);

    // Adding items. macLevel: 0 the data alone; 1 a file with a resource
    // fork in a MacBinary III envelope; 2 every item so. The result is the
    // new member's index, or 0 or below with ErrorMessage set (see
    // ZipArchiveBase). A folder becomes an entry whose name ends in "/", a
    // symbolic link a member holding its target.
    std::int64_t AddItemToRoot(const FolderItem* item, std::int64_t macLevel, bool compress);
    std::int64_t AddItemWithRawPath(const FolderItem* item, std::string_view rawPath, std::int64_t macLevel,
                                    bool compress);
    // The caller's streams as a member; a resource stream counts only with a
    // MacBinary header (one given without it raises RuntimeException).
    std::int64_t AddItemByStreams(SeqDataInputStream* data, std::int64_t dataLength, SeqDataInputStream* rsrc,
                                  std::int64_t rsrcLength, const MemoryBlock* mbHeader, std::string_view rawPath,
                                  std::shared_ptr<ZipExtraField> extra, const std::optional<Date>& date,
                                  bool compress);
    // The member data size the item would have before compression; the
    // archive need not be writable. 0 or -1 on failure.
    std::int64_t CalcItemSize(const FolderItem* item, std::int64_t macLevel);
    // The host-system byte of later members (until an item's mode says Unix).
    void SetDefaultOSMadeBy(std::int64_t value);
    // Whether members stored without MacBinary carry the Mac type and creator
    // in an extra field.
    bool AddMacSpecifica() const { return mAddMacSpecifica; }
    void SetAddMacSpecifica(bool value) { mAddMacSpecifica = value; }

    // Everything below folder, files before subfolders, each subfolder's
    // entry followed by its own walk; members are deflated. The notifier
    // hears of each file and of each failure and decides whether the walk
    // goes on; without one the first failure stops it.
    bool AddFolderContents(const FolderItem* folder, std::string_view rawPathPrefix, std::int64_t macLevel,
                           MacAliasHandling aliases, bool includeInvisible);
    // The member data sizes of such a walk added up; -1 when it stopped.
    std::int64_t CalcFolderSize(const FolderItem* folder, std::int64_t macLevel, MacAliasHandling aliases,
                                bool includeInvisible);

    // Mac metadata for storing: a MacBinary III header (the name cut to 63
    // bytes), and the ZipIt extra field with type, creator and name.
    MemoryBlock MakeMacBinaryHeader(const FolderItem& item) const;
    MemoryBlock MakeMacBinaryHeader(const FolderItem& item, std::uint64_t dataLength, std::int64_t rsrcLength,
                                    std::string_view name) const;
    MemoryBlock MakeMacBinaryHeader(std::uint64_t dataLength, std::int64_t rsrcLength, std::string_view name,
                                    std::string_view type, std::string_view creator,
                                    const std::optional<Date>& created, const std::optional<Date>& modified) const;
    std::shared_ptr<ZipExtraField> MakeZipExtraField(const FolderItem& item) const;
    // None for a folder with an empty name, and for a file without type,
    // creator or name.
    std::shared_ptr<ZipExtraField> MakeZipExtraField(const FolderItem& item, std::string_view name) const;
    std::shared_ptr<ZipExtraField> MakeZipExtraField(std::string_view type, std::string_view creator,
                                                     std::string_view name) const;

    // Editing; nothing reaches the file before the directory is written.
    // RemoveEntry and ReplaceEntry raise RuntimeException on an archive that
    // is not open and OutOfBoundsException for a bad index.
    bool RemoveEntry(std::int64_t index);
    // The entry that was at index; none when read-only, or when the new
    // entry is none or belongs to another archive.
    std::shared_ptr<ZipEntry> ReplaceEntry(std::int64_t index, std::shared_ptr<ZipEntry> entry);
    // A second directory record of source's member under another name: the
    // index, 0 when refused, -1 on an unexpected error.
    std::int64_t AddFakeDuplicate(const std::shared_ptr<ZipEntry>& source, std::string_view newName,
                                  const std::optional<Date>& date, std::shared_ptr<ZipExtraField> extra);
    // The archive comment, stored as given (at most 65,535 bytes).
    bool SetComment(std::string_view comment);
    // Mark, then Rollback to drop every member added since (not possible
    // once entries were removed, replaced or compacted, nor sequentially).
    void Mark();
    bool Rollback();
    // Moves the members together, dropping the space of removed ones. An
    // archive opened from a file is compacted into a new file beside it
    // (hidden, made open to this process's user alone, then given the
    // archive's owner and permissions before its first byte), which replaces
    // the archive once it is whole, its directory written, and on the disk;
    // the archive stays open on it. Until then the archive's file is
    // unchanged, so a failure, or a process killed midway, leaves it as it
    // was; the archive's folder must let a file be made in it. After such a
    // failure the archive is as before the call: the next Flush or Close
    // writes the directory without the removed members, their bytes left in
    // the file. An archive opened on a stream is compacted in place, and the
    // next directory write cuts it.
    bool Compact();

    // --- Folder tree (zip/tree) ---

    // The members as a tree of folders and files (see ZipFolderItem), built
    // from the entry list at the first call and kept until Close; rebuild:
    // build it anew, releasing the old one. Changes made through the
    // archive's own operations reach only a tree built after them; those
    // made through the tree change archive and tree together. The tree
    // refers to the archive weakly: once the archive object is gone, a node
    // still held raises NilObjectException where it needs the archive.
    // Raises RuntimeException (no message) on an archive that is not open.
    std::shared_ptr<ZipFolderItem> Tree(bool rebuild);

private:
    friend class ZipFolderItem;
    friend class ZipFolderItemBase;

    // What the tree's weak references are made from. It owns nothing (the
    // archive's owner does) and goes with the archive object, so they
    // expire then.
    std::shared_ptr<ZipArchive> mTreeAnchor{this, [](ZipArchive*) {}};

    struct CompactMember;

    void ResetForOpen();
    bool ReadOpenedStream(bool scan, bool mergeDitto);
    bool Opened(bool writable, bool result);
    bool FailedToOpen(bool closeStream);
    std::vector<CompactMember> CompactMembers() const;
    bool PlanMember(CompactMember& member, std::uint64_t write);
    bool CompactIntoNewFile(std::vector<CompactMember>& members);
    bool CompactInPlace(std::vector<CompactMember>& members);
};

#endif // ZIP_READ_ZIPARCHIVE_H
