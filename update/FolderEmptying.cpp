// FolderEmptying: what a folder holds removed without leaving the folder's own mount or following a link.
#include "update/FolderEmptying.h"

#include "update/UpdatePrivate.h"

#include "zip/platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FolderEmptying {

std::optional<Place> placeOf(int dirFd, const char* path, int flags)
{
    struct statx st;
    constexpr unsigned kNeeded = STATX_TYPE | STATX_MODE | STATX_INO;
    if (::statx(dirFd, path, flags, kNeeded | STATX_MNT_ID, &st) != 0 || (st.stx_mask & kNeeded) != kNeeded)
        return std::nullopt;
    return Place{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino,
                 (st.stx_mask & STATX_MNT_ID) ? std::uint64_t(st.stx_mnt_id) : 0, mode_t(st.stx_mode & S_IFMT),
                 mode_t(st.stx_mode & 07777)};
}

std::vector<Entry> entriesOf(int dirFd)
{
    std::vector<Entry> entries;
    const int fd = ::openat(dirFd, ".", UpdatePrivate::kFolderFlags);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        bool folder = item->d_type == DT_DIR;
        if (item->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({name, folder});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

bool Rules::mayEnter(const std::optional<Place>& place) const
{
    return place && top.sameMount(*place) && !(spared && *place == *spared);
}

namespace {

constexpr mode_t kOwnerAll = S_IRUSR | S_IWUSR | S_IXUSR;

// A folder its owner may not read (an archive may have left it so), which
// cannot be opened to be emptied: it is given its owner's permissions first
// when emptying may enter it, looked at without following a link (and
// fchmodat refuses a link). Its mode before goes to changedMode.
FileDescriptor openUnreadable(int dirFd, const char* name, const Rules& rules, std::optional<mode_t>& changedMode)
{
    const std::optional<Place> place = placeOf(dirFd, name, AT_SYMLINK_NOFOLLOW);
    if (!place || place->type != S_IFDIR || !rules.mayEnter(place)
        || ::fchmodat(dirFd, name, place->permissions | kOwnerAll, AT_SYMLINK_NOFOLLOW) != 0)
        return FileDescriptor();
    changedMode = place->permissions;
    FileDescriptor folder(::openat(dirFd, name, UpdatePrivate::kFolderFlags));
    const std::optional<Place> opened = folder.IsValid() ? placeOf(folder.Get(), "", AT_EMPTY_PATH) : std::nullopt;
    // Another folder in its place since we looked is not the one whose mode
    // changed.
    if (!opened || !(*opened == *place))
        return FileDescriptor();
    return folder;
}

Emptied emptyFolder(int dirFd, const Rules& rules, const char* last);

// Empties the folder name of the folder open on dirFd and removes it.
Emptied removeFolderEntry(int dirFd, const char* name, const Rules& rules)
{
    FileDescriptor folder(::openat(dirFd, name, UpdatePrivate::kFolderFlags));
    std::optional<mode_t> changedMode;
    if (!folder.IsValid() && errno == EACCES && rules.makeFoldersWritable)
        folder = openUnreadable(dirFd, name, rules, changedMode);
    if (folder.IsValid()) {
        const std::optional<Place> place = placeOf(folder.Get(), "", AT_EMPTY_PATH);
        if (!rules.mayEnter(place))
            return Emptied::Kept;
        if (rules.makeFoldersWritable && !changedMode && (place->permissions & kOwnerAll) != kOwnerAll
            && ::fchmod(folder.Get(), place->permissions | kOwnerAll) == 0)
            changedMode = place->permissions;
        const Emptied inside = emptyFolder(folder.Get(), rules, nullptr);
        if (inside != Emptied::All) {
            if (changedMode)
                ::fchmod(folder.Get(), *changedMode);
            return inside;
        }
    }
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 ? Emptied::All : Emptied::Stopped;
}

// Empties the folder open on dirFd, below rules.top; last: the entry to
// remove after all the others, once they are gone.
Emptied emptyFolder(int dirFd, const Rules& rules, const char* last)
{
    std::vector<Entry> entries = entriesOf(dirFd);
    if (last)
        std::stable_partition(entries.begin(), entries.end(),
                              [last](const Entry& entry) { return entry.name != last; });
    Emptied result = Emptied::All;
    for (const Entry& entry : entries) {
        const char* name = entry.name.c_str();
        if (last && entry.name == last && result != Emptied::All)
            break;
        Emptied step = Emptied::All;
        if (entry.folder)
            step = removeFolderEntry(dirFd, name, rules);
        else if (::unlinkat(dirFd, name, 0) != 0)
            step = Emptied::Stopped;
        if (step == Emptied::Stopped && !rules.goOnPastFailures)
            return Emptied::Stopped;
        if (step != Emptied::All)
            result = Emptied::Kept;
    }
    return result;
}

} // namespace

Emptied empty(int dirFd, const Rules& rules)
{
    return emptyFolder(dirFd, rules, rules.removedLast);
}

} // namespace FolderEmptying
