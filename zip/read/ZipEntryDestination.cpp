// ZipEntry: finding the file item a member extracts to below a base folder, creating the folders on the way.
#include "ZipEntry.h"

#include "ZipArchiveData.h"

#include "zip/platform/CooperativeYield.h"
#include "zip/platform/Exceptions.h"

#include <sys/stat.h>

// Every component is one level below the last ("" and ".." stay where they
// are), so the result never lies above base. Below base, a component that is
// a symbolic link (an earlier member may have made it) is never passed
// through: the way there is refused.
std::optional<FolderItem> ZipEntry::MakeDestination(const FolderItem& base, bool resolveAliases)
{
    mDestinationBase.reset();
    mDestination.reset();
    std::optional<FolderItem> item = base;
    for (const std::string& element : path) {
        const bool belowBase = item->NativePath() != base.NativePath();
        item = DestinationChild(*item, element, resolveAliases, belowBase);
        if (!item)
            return std::nullopt;
        CooperativeYield();
    }
    mDestinationBase = base.NativePath();
    mDestination = item->NativePath();
    return item;
}

std::optional<FolderItem> ZipEntry::MakeDestinationChild(const FolderItem& parent, std::string_view name,
                                                         bool resolveAliases)
{
    return DestinationChild(parent, name, resolveAliases, false);
}

std::optional<FolderItem> ZipEntry::DestinationChild(const FolderItem& parent, std::string_view name,
                                                     bool resolveAliases, bool refuseLinkedParent)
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
        if (::lstat(parent.NativePath().c_str(), &st) != 0) {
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
