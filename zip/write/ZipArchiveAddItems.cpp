// ZipArchive: adding files, folders, symbolic links and streams as members, with their host system and attributes.
#include "zip/read/ZipArchive.h"

#include "ZipWritePrivate.h"

#include "zip/platform/Exceptions.h"
#include "zip/read/MacBinaryLayout.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/FileReader.h"
#include "zip/streams/RsrcForkReader.h"
#include "zip/streams/SymlinkReader.h"
#include "zip/streams/WexFolderItem.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipExtraField.h"

using namespace ZipWrite;

namespace {

// MS-DOS bits in the low half of the external attributes; the high half holds a POSIX mode.
constexpr std::uint32_t kReadOnlyAttribute = 0x01;
constexpr std::uint32_t kHiddenAttribute = 0x02;
// The host-system code for Unix in the high byte of version made by, set when a mode is known.
constexpr std::int64_t kHostUnix = 3;
// The owner-write bit of a POSIX mode, in octal.
constexpr std::uint16_t kOwnerMayWrite = 0200;
// An EPUB's first member, which must carry no extra field.
constexpr std::string_view kMimetype = "mimetype";

// The item's POSIX mode in the high half of the attributes (and the host
// system Unix), the MS-DOS read-only and hidden bits in the low half; the
// other low bits stay. Applying it twice changes nothing.
//
// Read-only is taken as Info-ZIP takes it on Unix: the owner may not write
// the item. Asking whether the storing user may write it would mark nothing
// read-only for root, who may write anything.
void ApplyItemAttributes(const WexFolderItem& item, ZipEntry& entry)
{
    std::uint32_t attributes = entry.ExternalFileAttributes();
    const std::uint16_t mode = item.UnixStatMode();
    // A mode of 0 means none is known: the high half and the host stay, and writability comes from
    // IsWriteable. Example: mode 0100644 puts 0x81A40000 in the high half, and the owner may
    // write, so there is no read-only bit; mode 0100444 adds bit 0x01.
    if (mode != 0) {
        entry.SetOSMadeBy(kHostUnix);
        attributes = static_cast<std::uint32_t>(ZipArchiveData::ShiftLeft16(mode)) | (attributes & 0xFFFF);
    }
    const bool writable = mode != 0 ? (mode & kOwnerMayWrite) != 0 : item.IsWriteable();
    if (!writable)
        attributes |= kReadOnlyAttribute;
    if (!item.Visible())
        attributes |= kHiddenAttribute;
    entry.SetExternalFileAttributes(attributes);
}

} // namespace

// A dry run answers the member data size before compression and touches
// nothing; the archive need not be writable for it.
std::int64_t ZipArchiveBase::z_addItem(const WexFolderItem* item, std::string rawPath, std::int64_t macLevel,
                                       bool dryRun, bool compress)
{
    // Returns 0 with the not-writable message; a dry run skips this check.
    if (!dryRun && !writeMode) {
        z_noWriteMsg();
        return 0;
    }
    if (item == nullptr) {
        errmsg = "no file reference given";
        return 0;
    }
    try {
        std::unique_ptr<SeqDataInputStream> dataReader;
        std::unique_ptr<SeqDataInputStream> rsrcReader;
        std::uint64_t dataLength = 0;
        std::uint64_t rsrcLength = 0;
        // Only a non-folder has data: a symbolic link is read by SymlinkReader and any other file
        // by FileReader, and no reader is made on a dry run.
        if (!item->IsRealFolder()) {
            if (!dryRun) {
                if (item->IsSymlink())
                    dataReader = std::make_unique<SymlinkReader>(*item);
                else
                    dataReader = std::make_unique<FileReader>(*item);
            }
            dataLength = item->Length();
            // The resource fork counts only from level 1 up, and only when it holds at least one
            // byte.
            if (macLevel >= 1) {
                const std::uint64_t fork = item->ResourceForkLength();
                if (fork >= 1) {
                    rsrcLength = fork;
                    if (!dryRun)
                        rsrcReader = std::make_unique<RsrcForkReader>(*item);
                }
            }
        } else if (!rawPath.ends_with('/')) {
            rawPath += '/';
        }
        // Level 2 always wraps the data in MacBinary; level 1 does so only when there is a
        // resource fork.
        const bool macBinary = macLevel == 2 || (macLevel == 1 && rsrcLength != 0);
        if (dryRun) {
            // Example: level 2, 1000 data bytes and no fork gives 128 header bytes plus 1000
            // padded to 1024, so 1152.
            const std::uint64_t size = macBinary ? MacBinary::kSize + Pad128(dataLength) + Pad128(rsrcLength)
                                                 : dataLength;
            return static_cast<std::int64_t>(size);
        }

        std::optional<MemoryBlock> header;
        std::shared_ptr<ZipExtraField> extra;
        const std::string name = item->Name();
        // MacBinary gets its header and an extra field carrying the name; otherwise an extra field
        // is added only when Mac specifics are on and the item is not named mimetype.
        if (macBinary) {
            header = z_makeMBHdr(*item, dataLength, static_cast<std::int64_t>(rsrcLength), name);
            extra = z_makeZipExtraField(*item, name);
        } else if (mAddMacSpecifica && name != kMimetype) {
            extra = z_makeZipExtraField(*item, "");
        }
        const std::int64_t index =
            z_zip(dataReader.get(), static_cast<std::int64_t>(dataLength), rsrcReader.get(),
                  static_cast<std::int64_t>(rsrcLength), header ? &*header : nullptr, rawPath,
                  item->ModificationDate(), extra, compress);
        // A result of 0 or below is z_zip's failure code, passed on as is.
        if (index <= 0)
            return index;
        ZipEntry& entry = *d->entries_1[static_cast<std::size_t>(index)];
        // ApplyItemAttributes runs last, so a known POSIX mode replaces the high half set here
        // while the low bits are kept.
        SetExternalAttributes(*item, rawPath, entry);
        ApplyItemAttributes(*item, entry);
        return index;
    } catch (const EndException&) {
        throw;
    } catch (const std::exception& e) {
        errmsg = "An unexpected error occured while storing an item: " + ZipConfig::ShortDescription(&e);
        return -1;
    }
}

// A null item still goes to z_addItem, which answers 0 with its not-writable or no-file message.
// The path is the cleaned item name, with a trailing slash for a folder.
std::int64_t ZipArchive::AddItemToRoot(const FolderItem* item, std::int64_t macLevel, bool compress)
{
    if (item == nullptr)
        return z_addItem(nullptr, std::string(), macLevel, false, compress);
    const WexFolderItem wex(*item);
    std::string rawPath = d->cleanName(wex.Name());
    if (wex.IsRealFolder())
        rawPath += '/';
    return z_addItem(&wex, std::move(rawPath), macLevel, false, compress);
}

// The raw path is used as given, not cleaned.
std::int64_t ZipArchive::AddItemWithRawPath(const FolderItem* item, std::string_view rawPath, std::int64_t macLevel,
                                            bool compress)
{
    if (item == nullptr)
        return z_addItem(nullptr, std::string(rawPath), macLevel, false, compress);
    const WexFolderItem wex(*item);
    return z_addItem(&wex, std::string(rawPath), macLevel, false, compress);
}

std::int64_t ZipArchive::AddItemByStreams(SeqDataInputStream* data, std::int64_t dataLength,
                                          SeqDataInputStream* rsrc, std::int64_t rsrcLength,
                                          const MemoryBlock* mbHeader, std::string_view rawPath,
                                          std::shared_ptr<ZipExtraField> extra, const std::optional<Date>& date,
                                          bool compress)
{
    // A resource stream needs a MacBinary header, since z_zip drops the fork without one.
    if (rsrc != nullptr && mbHeader == nullptr)
        throw RuntimeException();
    if (!writeMode) {
        z_noWriteMsg();
        return 0;
    }
    // Returns the new member's index, which is the entry count after it, or 0 or below on failure.
    return z_zip(data, dataLength, rsrc, rsrcLength, mbHeader, rawPath, date, std::move(extra), compress);
}

// A dry run: the member data size before compression, or 0 for a null item.
std::int64_t ZipArchive::CalcItemSize(const FolderItem* item, std::int64_t macLevel)
{
    if (item == nullptr)
        return z_addItem(nullptr, std::string(), macLevel, true, false);
    const WexFolderItem wex(*item);
    return z_addItem(&wex, std::string(), macLevel, true, false);
}

void ZipArchive::SetDefaultOSMadeBy(std::int64_t value)
{
    // Its low byte goes into the high byte of version made by for members written after this call.
    d->defaultOSMadeBy = value;
}
