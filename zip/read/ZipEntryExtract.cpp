// ZipEntry: extracting a member to a file, folder or symbolic link, into memory or into streams, with its metadata.
#include "ZipEntry.h"

#include "ZipArchiveData.h"
#include "ZipDeferredFolders.h"
#include "ZipReadPrivate.h"

#include "zip/platform/AppleDoubleFile.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/Exceptions.h"
#include "zip/streams/FileWriter.h"
#include "zip/streams/RsrcForkWriter.h"
#include "zip/streams/StringWriter.h"
#include "zip/streams/WexFolderItem.h"
#include "zip/streams/ZipExtraField.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using namespace ZipRead;

namespace {

constexpr std::uint16_t kTypeMask = 0xF000;
constexpr std::uint16_t kTypeSymlink = 0xA000;
constexpr std::uint32_t kHiddenAttribute = 0x0002;
// Permission bits an archive may set: never set-user-ID, set-group-ID or
// sticky.
constexpr std::uint16_t kPermissionBits = 0777;
constexpr std::uint16_t kExecuteBits = 0111;
const std::string kNoType("\0\0\0\0", 4);

// Of the high byte of the Finder flags, "is on desk" and "has been inited"
// describe the Mac that wrote the file, not the file.
constexpr std::uint8_t kFlagsHighMask = 0xEE;

constexpr std::string_view kFolderInTheWay =
    "Archive entry is a file but a folder exists at the destination already. Won't replace that.";
constexpr std::string_view kFileInTheWay =
    "Archive entry is a folder but a file exists at the destination already. Won't replace that.";
constexpr std::string_view kLinkTooLong = "Symbolic link target is too long";
constexpr std::string_view kLinkLeavesFolder = "Symbolic link target lies outside the extraction folder";
constexpr std::string_view kLinkFailed = "Creating the symbolic link failed";
constexpr std::string_view kOpeningFailed = "Opening destination file failed";
constexpr std::string_view kTooLargeForMemory = "Archive entry is too large to be extracted into memory";

enum class Kind { Missing, Folder, Link, Other };

// Whether the item's last call, which had Finder information to keep,
// found no room for the "._" of its AppleDouble file beside a name of 254
// or 255 bytes. Other failures to set it stay unreported.
bool NoRoomForFinderInformation(const FolderItem& item)
{
    return item.LastErrorCode() == ENAMETOOLONG;
}

bool AllZero(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// What is at the item's path, without following a link there.
Kind KindOf(const FolderItem& item)
{
    struct stat st {};
    if (::lstat(item.NativePath().c_str(), &st) != 0)
        return Kind::Missing;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

// The modification date a MacBinary header gives (0 there: none).
std::optional<Date> MacBinaryModificationDate(const MemoryBlock& header)
{
    MemoryBlock h(header);
    h.SetLittleEndian(false);
    const std::uint32_t seconds = h.UInt32Value(MacBinary::kModificationDate);
    if (seconds == 0)
        return std::nullopt;
    return Date::FromSeconds1904(seconds);
}

// Whether a link at linkFolder/<name>, depth levels below the extraction
// folder, with this target resolves inside the extraction folder. The target
// is walked component by component: ".." may not climb above the extraction
// folder, no component that is used as a folder may be a symbolic link
// already (a chain of links could lead anywhere), and ".." may climb only out
// of a real folder that exists now. A component that does not exist yet could
// become a link made by a later member, and climbing out of a link lands
// beside its target, not beside the link: "d" -> "s/.." followed by "s" -> "."
// would make "d" lead to the folder above the extraction folder.
bool LinkStaysInside(std::string_view target, std::string linkFolder, std::size_t depth)
{
    if (target.starts_with('/'))
        return false;
    // Components of the target that have been stepped into and not left.
    std::size_t entered = 0;
    std::size_t start = 0;
    while (start <= target.size()) {
        std::size_t end = target.find('/', start);
        if (end == std::string_view::npos)
            end = target.size();
        const std::string_view part = target.substr(start, end - start);
        const bool last = end == target.size();
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        struct stat st {};
        if (part == "..") {
            if (depth == 0)
                return false;
            // The link's own folder and those above it were made by
            // MakeDestination, which passes through no link.
            if (entered > 0) {
                if (::lstat(linkFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    return false;
                --entered;
            }
            --depth;
            linkFolder = FolderItem(linkFolder).Parent().NativePath();
            continue;
        }
        linkFolder += '/';
        linkFolder += part;
        ++depth;
        ++entered;
        if (!last && ::lstat(linkFolder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return false;
    }
    return true;
}

} // namespace

// One extraction to a destination: its options and what it has made so far.
struct ZipEntry::Extraction {
    const FolderItem* destination = nullptr;
    // A folder member's permissions and dates go here rather than onto the
    // folder (ZipDeferredFolders).
    ZipDeferredFolders* folders = nullptr;
    bool macMetadata = true;
    bool setExecBits = true;
    bool keepIncomplete = false;
    bool ignoreBadMetadata = false;
    std::uint32_t attributes = 0;
    std::uint16_t mode = 0;
    bool isLink = false;
    std::optional<WexFolderItem> item;
    // Whatever stands at the destination is this extraction's own: a file or
    // link it makes, or a folder it created. A failure deletes only that.
    bool ownsDestination = false;
    std::shared_ptr<StringWriter> linkTarget;
};

bool ZipEntry::Extract(const FolderItem& destination)
{
    return Extract(&destination, true, true, false, false);
}

bool ZipEntry::Extract(const FolderItem* destination)
{
    return Extract(destination, true, true, false, false);
}

bool ZipEntry::Extract(const FolderItem* destination, bool macMetadata, bool setExecBits, bool keepIncomplete,
                       bool ignoreBadMetadata)
{
    Extraction job;
    job.destination = destination;
    job.macMetadata = macMetadata;
    job.setExecBits = setExecBits;
    job.keepIncomplete = keepIncomplete;
    job.ignoreBadMetadata = ignoreBadMetadata;
    return ExtractGuarded(job);
}

bool ZipEntry::ExtractDeferringFolders(const FolderItem& destination, ZipDeferredFolders& folders)
{
    Extraction job;
    job.destination = &destination;
    job.folders = &folders;
    return ExtractGuarded(job);
}

bool ZipEntry::ExtractGuarded(Extraction& job)
{
    try {
        return ExtractTo(job);
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        errmsg = kInternalError;
        // A half-made destination goes, as after any other failure.
        if (job.ownsDestination && job.item)
            job.item->Delete();
        return false;
    }
}

bool ZipEntry::ExtractTo(Extraction& job)
{
    if (job.destination == nullptr && !job.keepIncomplete)
        return Fail("No destination given");
    job.attributes = ExternalFileAttributes();
    job.mode = static_cast<std::uint16_t>(job.attributes >> 16);
    job.isLink = IsLink();

    std::unique_ptr<SeqDataOutputStream> dataOut;
    std::unique_ptr<SeqDataOutputStream> rsrcOut;
    if (job.destination != nullptr) {
        job.item.emplace(*job.destination);
        WexFolderItem& item = *job.item;
        if (isFolder) {
            // A folder member may take its folder away again (a failure) or
            // give it its Mac name: the next destination is looked at anew.
            d->destinationFolder.reset();
            if (KindOf(item) == Kind::Missing)
                job.ownsDestination = item.CreateAsFolder();
            const Kind kind = KindOf(item);
            if (kind == Kind::Missing)
                return Fail("Folder creation failed");
            // A link is not a folder to extract into, wherever it points.
            if (kind != Kind::Folder)
                return Fail(kFileInTheWay);
        } else {
            const Kind kind = KindOf(item);
            if (kind == Kind::Folder)
                return Fail(kFolderInTheWay);
            // A file, or a symbolic link itself (its target stays).
            if (kind != Kind::Missing) {
                item.Delete();
                if (KindOf(item) != Kind::Missing)
                    return Fail("A file exists already at the destination which can't be deleted");
            }
            if (job.isLink) {
                if (Size() > kMaxLinkTarget)
                    return Fail(kLinkTooLong);
                job.linkTarget = std::make_shared<StringWriter>();
            } else {
                // The file writer creates the file (never replacing one),
                // so it is not made and opened twice.
                dataOut = std::make_unique<FileWriter>(item);
                if (job.macMetadata)
                    rsrcOut = std::make_unique<RsrcForkWriter>(item);
            }
            job.ownsDestination = true;
        }
    }

    bool aborted = false;
    std::optional<MemoryBlock> mbHeader;
    SeqDataOutputStream* data = job.linkTarget ? job.linkTarget.get() : dataOut.get();
    const bool ok = z_unzip(data, rsrcOut.get(), job.macMetadata, isFolder, mbHeader, job.ignoreBadMetadata,
                            aborted, false);
    if (job.destination == nullptr)
        return ok;
    if (!ok && dataOut && KindOf(*job.item) == Kind::Missing) {
        // The data output could not make the file, or the read failed before
        // it came to that: nothing stands at the destination to keep.
        if (errmsg == kOpeningFailed)
            errmsg = "Creating destination file failed";
        return false;
    }
    if (dataOut) {
        // A new file has no type or creator unless an AppleDouble file left
        // from before stands beside it.
        struct stat st {};
        const std::string sidecar = AppleDoubleFile::SidecarPath(job.item->NativePath());
        if (!sidecar.empty() && ::lstat(sidecar.c_str(), &st) == 0) {
            job.item->SetMacCreator(kNoType);
            WexFolderItem::SetMacType(*job.item, kNoType);
        }
    }
    // The data is in place and checked; only its Mac metadata was lost, and
    // that is what the message says.
    const bool onlyMetadataLost = !ok && !aborted && errmsg.starts_with(kMacMetadataNotKept);
    if (!ok && !onlyMetadataLost && (aborted || !job.keepIncomplete)) {
        // A folder that was there before is used, never removed.
        if (job.ownsDestination)
            job.item->Delete();
        return false;
    }
    if (job.isLink && !MakeLink(job))
        return false;
    // As with a resource fork: the file is kept, and the message says what
    // of it was lost.
    if (!FinishItem(job, mbHeader) && ok && job.macMetadata)
        return Fail(kMacMetadataNotKept);
    return ok;
}

bool ZipEntry::IsLink() const
{
    const auto mode = static_cast<std::uint16_t>(ExternalFileAttributes() >> 16);
    return (mode & kTypeMask) == kTypeSymlink && !isFolder;
}

bool ZipEntry::MakeLink(Extraction& job)
{
    const std::string target = job.linkTarget->WrittenData()->ToString();
    const std::string linkPath = job.item->NativePath();
    const std::string linkFolder = job.item->Parent().NativePath();
    // How deep below the extraction folder the link lies is known when the
    // destination came from MakeDestination; otherwise the link's own folder
    // is the limit.
    std::size_t depth = 0;
    const std::optional<std::string_view> base = DestinationBase();
    if (base && mDestination->path == linkPath) {
        const std::string prefix = *base == "/" ? std::string("/") : std::string(*base) + "/";
        if (linkPath.starts_with(prefix))
            depth = static_cast<std::size_t>(
                std::count(linkPath.begin() + static_cast<std::ptrdiff_t>(prefix.size()), linkPath.end(), '/'));
    }
    if (!LinkStaysInside(target, linkFolder, depth))
        return Fail(kLinkLeavesFolder);
    job.item->CreateSymlink(target);
    if (job.item->LastErrorCode() != 0)
        return Fail(kLinkFailed);
    return true;
}

// Finishes an extracted item in this order: dates, Mac metadata (the
// MacBinary header's, else the extra field's), visibility, permissions.
// False when Finder information (type, creator, flags, invisibility) had no
// place to go.
bool ZipEntry::FinishItem(Extraction& job, const std::optional<MemoryBlock>& mbHeader)
{
    // A member without path components extracts to the base folder itself,
    // which belongs to the caller: it is used, not changed.
    const std::optional<std::string_view> base = DestinationBase();
    if (base && mDestination->path == *base && job.item->NativePath() == mDestination->path)
        return true;
    bool finderInformationKept = true;
    if (const std::optional<Date> date = Time()) {
        // This platform keeps no settable creation date; the call answers
        // False and nothing depends on it.
        job.item->SetCreationDate(*date);
        SetItemDates(*job.item, *date);
    }
    if (!job.isLink) {
        std::string type, creator, name;
        if (mbHeader) {
            finderInformationKept = ApplyMacBinaryInformation(*job.item, &*mbHeader);
        } else if (z_centralExtra()->GetTypeCreatorName(type, creator, name)) {
            WexFolderItem::SetMacType(*job.item, type);
            job.item->SetMacCreator(creator);
            if (!AllZero(type + creator) && NoRoomForFinderInformation(*job.item))
                finderInformationKept = false;
            if (!name.empty())
                z_adjustMacFilename(name, 0, *job.item);
        }
        // The item may have its Mac name now; a fresh wrapper looks at it.
        const FolderItem renamed(job.item->NativePath());
        job.item.emplace(renamed);
    }
    const std::int64_t host = OSMadeBy();
    if ((host == 0 || host == 3 || host == 11) && (job.attributes & kHiddenAttribute) != 0
        && !job.item->SetVisible(false) && NoRoomForFinderInformation(*job.item))
        finderInformationKept = false;
    std::optional<std::uint16_t> permissions;
    if ((job.mode & 07777) != 0 && (host == 0 || host == 3 || host == 7 || host == 11))
        permissions = job.mode & kPermissionBits;
    else if (job.setExecBits && !isFolder && !IsTextFile())
        permissions = (job.item->UnixPermissions() | kExecuteBits) & kPermissionBits;
    if (job.folders != nullptr && isFolder) {
        // The members below may be extracted still: permissions and dates
        // wait, and writes into the folder would change its dates again.
        std::optional<Date> date = mbHeader ? MacBinaryModificationDate(*mbHeader) : std::nullopt;
        if (!date)
            date = Time();
        job.folders->Defer(job.item->NativePath(), permissions.value_or(job.item->UnixPermissions()), date);
    } else if (permissions) {
        job.item->SetUnixPermissions(*permissions);
    }
    return finderInformationKept;
}

bool ZipEntry::ApplyMacBinaryInformation(FolderItem& item, const MemoryBlock* header)
{
    if (header == nullptr || !item.Exists())
        return true;
    MemoryBlock h(*header);
    h.SetLittleEndian(false);
    if (const std::optional<Date> modified = MacBinaryModificationDate(h)) {
        item.SetCreationDate(Date::FromSeconds1904(h.UInt32Value(MacBinary::kCreationDate)));
        SetItemDates(item, *modified);
    }
    const std::size_t nameLength =
        std::min<std::size_t>(h.UInt8Value(MacBinary::kNameLength), MacBinary::kMaxNameLength);
    z_adjustMacFilename(h.StringValue(MacBinary::kName, nameLength), h.UInt8Value(MacBinary::kScript), item);
    bool kept = true;
    if (KindOf(item) != Kind::Folder && !AllZero(h.StringValue(MacBinary::kType, 8))) {
        WexFolderItem::SetMacType(item, h.StringValue(MacBinary::kType, 4));
        item.SetMacCreator(h.StringValue(MacBinary::kCreator, 4));
        kept = !NoRoomForFinderInformation(item);
    }
    const auto flags = static_cast<std::uint16_t>(((h.UInt8Value(MacBinary::kFlagsHigh) & kFlagsHighMask) << 8)
                                                  | h.UInt8Value(MacBinary::kFlagsLow));
    const std::uint8_t script = h.UInt8Value(MacBinary::kScript);
    const std::uint8_t extendedFlags = h.UInt8Value(MacBinary::kExtendedFlags);
    FolderItem::FinderInfo info{};
    if (item.GetFinderInfo(info)) {
        ByteOrder::StoreBE16(&info[kFinderFlags], flags);
        info[kFinderScript] = script;
        info[kFinderExtendedFlags] = extendedFlags;
        item.SetFinderInfo(info);
    } else if ((flags != 0 || script != 0 || extendedFlags != 0) && NoRoomForFinderInformation(item)) {
        kept = false;
    }
    // The protected flag (byte 81) would lock the file when file locking is
    // enabled; this platform has no lock to set.
    return kept;
}

std::shared_ptr<MemoryBlock> ZipEntry::Extract(bool macMetadata)
{
    // The size comes from the archive: it must not decide how much memory
    // is taken.
    if (Size() > kMaxMemoryExtraction) {
        errmsg = kTooLargeForMemory;
        return nullptr;
    }
    auto writer = std::make_shared<StringWriter>();
    std::optional<MemoryBlock> header;
    if (!Extract(macMetadata, writer.get(), nullptr, header))
        return nullptr;
    return writer->WrittenData();
}

bool ZipEntry::Extract(bool macMetadata, SeqDataOutputStream* dataOut, SeqDataOutputStream* rsrcOut,
                       std::optional<MemoryBlock>& header)
{
    header.reset();
    try {
        if (dataOut == nullptr && rsrcOut == nullptr && !macMetadata)
            return Fail(kInternalError);
        bool aborted = false;
        std::optional<MemoryBlock> mbHeader;
        const bool ok = z_unzip(dataOut, rsrcOut, macMetadata, isFolder, mbHeader, false, aborted, false);
        header = std::move(mbHeader);
        return ok;
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        return Fail(kInternalError);
    }
}

bool ZipEntry::GetMacBinaryHeader(std::optional<MemoryBlock>& header)
{
    header.reset();
    try {
        bool aborted = false;
        std::optional<MemoryBlock> mbHeader;
        if (!z_unzip(nullptr, nullptr, true, true, mbHeader, false, aborted, false))
            return false;
        errmsg.clear();
        header = std::move(mbHeader);
        return header.has_value();
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        return Fail(kInternalError);
    }
}
