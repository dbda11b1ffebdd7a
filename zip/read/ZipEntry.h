// ZipEntry: the public operations on one archive member: accessors, setters, extraction and verification.
#ifndef ZIP_READ_ZIPENTRY_H
#define ZIP_READ_ZIPENTRY_H

#include "ZipEntryBase.h"

#include "zip/platform/Date.h"
#include "zip/platform/FolderItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MemoryBlock;
class SeqDataOutputStream;
class ZipDeferredFolders;
class ZipExtraField;

// Obtained from ZipArchive::Entry. Accessors read the central header in
// memory; the extraction and verification operations read the archive, which
// must still be open. Every Boolean operation answers False on failure with
// an English text in ErrorMessage; a runtime error inside Extract, Verify or
// GetMacBinaryHeader becomes "Internal error (exception)". Nothing raises out
// of them.
//
// Extraction stays inside the folder it starts from: MakeDestination never
// climbs above its base folder nor passes through a symbolic link below it,
// a destination that is a symbolic link is replaced, never followed, and a
// link member whose target is absolute or leads out of the base folder is
// refused.
class ZipEntry : public ZipEntryBase {
public:
    using ZipEntryBase::ZipEntryBase;
    ~ZipEntry() override;

    // The longest link target and the largest member that extraction into
    // memory accepts; their sizes come from the archive.
    static constexpr std::uint32_t kMaxLinkTarget = 4095;
    static constexpr std::uint32_t kMaxMemoryExtraction = 256u * 1024 * 1024;

    // Applies a MacBinary header's dates, Mac name, type, creator and Finder
    // flags to an extracted item (in its AppleDouble "._name" file); the
    // item may be renamed within its folder. Nothing happens without an item
    // or header. False when the header's type, creator or flags had no place
    // to go: the item's name (254 or 255 bytes) leaves no room for its "._"
    // file; other failures of the platform are not reported.
    bool ApplyMacBinaryInformation(FolderItem& item, const MemoryBlock* header);
    // Stored or deflated, not encrypted, not a folder.
    bool CanExtract() const;
    const std::string& Comment() const;
    std::uint32_t CompressedSize() const;
    std::int64_t CompressionMethod() const;
    // Whether a MacBinary header's protected flag may lock the file; this
    // platform has no lock, so it changes nothing.
    void EnableFileLocking(bool enable) { lockFiles = enable; }
    void EnableMacBinary1Detection(bool enable) { supportMB1 = enable; }
    const std::string& ErrorMessage() const { return errmsg; }
    std::uint32_t ExternalFileAttributes() const;

    // The member's data in memory (nullptr on failure).
    std::shared_ptr<MemoryBlock> Extract(bool macMetadata);
    // Into the caller's streams, which the read opens, fills and closes;
    // header: the member's MacBinary header, or none.
    bool Extract(bool macMetadata, SeqDataOutputStream* dataOut, SeqDataOutputStream* rsrcOut,
                 std::optional<MemoryBlock>& header);
    // To a file item, with Mac metadata and execute bits for plain files.
    // Mac metadata that a name of 254 or 255 bytes leaves no room for (its
    // "._" file would be longer) is lost: the item is made and finished all
    // the same, and the call answers False with a message that says so.
    bool Extract(const FolderItem& destination);
    bool Extract(const FolderItem* destination);
    // The full form. destination none with keepIncomplete: the member is
    // only read and checked.
    bool Extract(const FolderItem* destination, bool macMetadata, bool setExecBits, bool keepIncomplete,
                 bool ignoreBadMetadata);

    // The extra field of the member's local header (none on failure).
    std::shared_ptr<ZipExtraField> ExtraField();
    std::shared_ptr<ZipExtraField> ExtraFieldInCentralDir() const;
    bool GetMacBinaryHeader(std::optional<MemoryBlock>& header);
    void GetPath(std::vector<std::string>& components) const;
    bool IsDirectory() const { return isFolder; }
    bool IsEncrypted() const;
    bool IsTextFile() const;

    // The file item to extract to below base: every folder above it exists
    // afterwards, the item itself is not created. None when a component holds
    // a zero byte, a folder cannot be made, or the way passes through a
    // symbolic link below base.
    std::optional<FolderItem> MakeDestination(const FolderItem& base, bool resolveAliases);
    // parent's child of that name (parent itself for "" and ".."), creating
    // parent when missing.
    std::optional<FolderItem> MakeDestinationChild(const FolderItem& parent, std::string_view name,
                                                   bool resolveAliases);

    // The last path component; "" for a member without components.
    std::string Name() const;
    std::int64_t OSMadeBy() const;
    const std::string& RawPath() const { return sysEncName; }
    bool SameRawPath(std::string_view name) const;
    void SetComment(std::string_view comment);
    void SetExternalFileAttributes(std::int64_t value);
    void SetExtraFieldInCentralDir(std::shared_ptr<ZipExtraField> field);
    void SetOSMadeBy(std::int64_t value);
    void SetTextFileFlag(bool isText);
    std::uint32_t Size() const;
    // The DOS date and time as a local date; none when both are 0.
    std::optional<Date> Time() const;
    // The local time zone's present offset from UTC in minutes, east positive.
    std::int64_t UTCOffsetInMinutes() const;
    // Reads and checks the member's data without writing it anywhere.
    bool Verify();

private:
    friend class ZipDeferredFolders;
    struct Extraction;
    // parentKnown: parent is known to be a real folder, not to be looked at.
    std::optional<FolderItem> DestinationChild(const FolderItem& parent, std::string_view name, bool resolveAliases,
                                               bool refuseLinkedParent, bool parentKnown = false);
    // Extract(destination) with a folder's permissions and dates left to
    // folders.
    bool ExtractDeferringFolders(const FolderItem& destination, ZipDeferredFolders& folders);
    bool ExtractGuarded(Extraction& job);
    // Whether the member is a symbolic link (its mode says so; a folder
    // member is a folder whatever its mode says).
    bool IsLink() const;
    bool ExtractTo(Extraction& job);
    // False when Finder information had no place to go.
    bool FinishItem(Extraction& job, const std::optional<MemoryBlock>& mbHeader);
    bool MakeLink(Extraction& job);

    // Records the result of a MakeDestination below base.
    void RememberDestination(std::string destination, std::string_view base);
    // The base folder's path of the destination remembered, when the
    // destination lies at or below it.
    std::optional<std::string_view> DestinationBase() const;

    // The result of the last MakeDestination for a link member or onto its
    // base folder, and how much of it is the base folder's path (npos: the
    // destination does not begin with it), so extraction knows how far below
    // its base folder a link lies, and leaves the base folder alone.
    struct Destination {
        std::string path;
        std::size_t baseLength = std::string::npos;
    };
    std::unique_ptr<Destination> mDestination;
};

#endif // ZIP_READ_ZIPENTRY_H
