// ZipArchive: a zip archive opened from a file or a binary stream: its entries, names, lookups and closing.
#ifndef ZIP_READ_ZIPARCHIVE_H
#define ZIP_READ_ZIPARCHIVE_H

#include "ZipArchiveBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BinaryStream;
class FolderItem;
class TextEncoding;
class ZipEntry;
class ZipExtraField;
class ZipProgressNotifier;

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
class ZipArchive : public ZipArchiveBase {
public:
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

private:
    void ResetForOpen();
    bool ReadOpenedStream(bool scan, bool mergeDitto);
    bool Opened(bool writable, bool result);
    bool FailedToOpen(bool closeStream);
};

#endif // ZIP_READ_ZIPARCHIVE_H
