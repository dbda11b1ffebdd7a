// ZipEntry: finding the file item a member extracts to below a base folder, creating the folders on the way.
#include "ZipEntry.h"

#include "ZipArchiveData.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"

#include <sys/stat.h>

namespace {

// Whether path is folder or lies below it.
bool AtOrBelow(std::string_view path, std::string_view folder)
{
    if (!path.starts_with(folder))
        return false;
    return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// The folder at path as it is now: a real folder (not a symbolic link) with
// its device and inode, or none.
std::optional<ZipArchiveData::DestinationFolder> FolderAt(const std::string& base, std::string path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return ZipArchiveData::DestinationFolder{base, std::move(path), st.st_dev, st.st_ino};
}

} // namespace

// Every component is one level below the last ("" and ".." stay where they
// are), so the result never lies above base. Below base, a component that is
// a symbolic link (an earlier member may have made it) is never passed
// through: the way there is refused. The folders on the way to where the
// previous entry's destination went were looked at then; while that folder
// is still a real folder, they are not looked at again.
std::optional<FolderItem> ZipEntry::MakeDestination(const FolderItem& base, bool resolveAliases)
{
    mDestination.reset();
    const std::string& basePath = base.NativePath();
    std::optional<ZipArchiveData::DestinationFolder> known = std::move(d->destinationFolder);
    d->destinationFolder.reset();
    if (known) {
        const auto now = resolveAliases || known->base != basePath ? std::nullopt : FolderAt(basePath, known->folder);
        if (!now || now->device != known->device || now->inode != known->inode)
            known.reset();
    }
    std::optional<FolderItem> item = base;
    std::string parent;
    for (const std::string& element : z_pathComponents()) {
        parent = item->NativePath();
        const bool belowBase = parent != basePath;
        item = DestinationChild(*item, element, resolveAliases, belowBase, known && AtOrBelow(known->folder, parent));
        if (!item)
            return std::nullopt;
        CooperativeYield();
    }
    // The last step went down from parent only after parent was looked at
    // (or was known).
    if (!resolveAliases && !parent.empty() && item->NativePath() != parent)
        d->destinationFolder = known && known->folder == parent ? std::move(known) : FolderAt(basePath, parent);
    // Extraction needs the destination only to place a link's target and to
    // leave base itself alone; other entries keep none, or every member
    // extracted would keep its path in memory as long as its entry.
    if (IsLink() || item->NativePath() == basePath)
        RememberDestination(item->NativePath(), basePath);
    return item;
}

void ZipEntry::RememberDestination(std::string destination, std::string_view base)
{
    const std::size_t baseLength = destination.starts_with(base) ? base.size() : std::string::npos;
    mDestination = std::make_unique<Destination>(Destination{std::move(destination), baseLength});
}

std::optional<std::string_view> ZipEntry::DestinationBase() const
{
    if (!mDestination || mDestination->baseLength == std::string::npos)
        return std::nullopt;
    return std::string_view(mDestination->path).substr(0, mDestination->baseLength);
}

std::optional<FolderItem> ZipEntry::MakeDestinationChild(const FolderItem& parent, std::string_view name,
                                                         bool resolveAliases)
{
    return DestinationChild(parent, name, resolveAliases, false);
}

std::optional<FolderItem> ZipEntry::DestinationChild(const FolderItem& parent, std::string_view name,
                                                     bool resolveAliases, bool refuseLinkedParent, bool parentKnown)
{
    try {
        // The name as the archive encoding holds it. One the encoding cannot
        // hold whole (code page 437 names go by way of code page 1252, which
        // lacks many of their characters) is taken as it is: two members
        // must never be given one file.
        const std::optional<std::string> stored = d->encodeForZipExactly(name);
        const std::string component = stored ? d->decodeFromZip(*stored) : std::string(name);
        if (component.empty() || component == "..")
            return parent;
        // A zero byte would end the name early and a "/" would make two
        // levels of one: neither is a name of one item.
        if (component.find('\0') != std::string::npos || component.find('/') != std::string::npos)
            return std::nullopt;
        struct stat st {};
        if (parentKnown) {
            // Looked at for an earlier entry: a real folder.
        } else if (::lstat(parent.NativePath().c_str(), &st) != 0) {
            parent.CreateAsFolder();
            if (!parent.Exists())
                return std::nullopt;
        } else if (refuseLinkedParent && S_ISLNK(st.st_mode)) {
            return std::nullopt;
        }
        return resolveAliases ? parent.Child(component) : parent.TrueChild(component);
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
