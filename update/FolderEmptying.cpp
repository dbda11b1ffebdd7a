// FolderEmptying: what a folder holds removed without leaving the folder's own mount or following a link.
#include "update/FolderEmptying.h"

#include "update/UpdatePrivate.h"

#include "zip/platform/FileDescriptor.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FolderEmptying {

std::optional<Place> placeOf(int dirFd, const char* path, int flags)
{
    struct statx st;
    constexpr unsigned kNeeded = STATX_TYPE | STATX_INO;
    if (::statx(dirFd, path, flags, kNeeded | STATX_MNT_ID, &st) != 0 || (st.stx_mask & kNeeded) != kNeeded)
        return std::nullopt;
    return Place{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino,
                 (st.stx_mask & STATX_MNT_ID) ? std::uint64_t(st.stx_mnt_id) : 0, mode_t(st.stx_mode & S_IFMT)};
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

Emptied empty(int dirFd, const Rules& rules)
{
    Emptied result = Emptied::All;
    for (const Entry& entry : entriesOf(dirFd)) {
        const char* name = entry.name.c_str();
        if (!entry.folder) {
            if (::unlinkat(dirFd, name, 0) != 0)
                return Emptied::Stopped;
            continue;
        }
        const FileDescriptor folder(::openat(dirFd, name, UpdatePrivate::kFolderFlags));
        if (folder.IsValid()) {
            const std::optional<Place> place = placeOf(folder.Get(), "", AT_EMPTY_PATH);
            const Emptied inside = rules.mayEnter(place) ? empty(folder.Get(), rules) : Emptied::Kept;
            if (inside == Emptied::Stopped)
                return Emptied::Stopped;
            if (inside == Emptied::Kept) {
                result = Emptied::Kept;
                continue;
            }
        }
        if (::unlinkat(dirFd, name, AT_REMOVEDIR) != 0)
            return Emptied::Stopped;
    }
    return result;
}

} // namespace FolderEmptying
