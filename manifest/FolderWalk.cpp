// Listing and walking folders, following symbolic links only when asked.
#include "manifest/FolderWalkPrivate.h"

#include "manifest/FileCloserPrivate.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Maps a stat mode onto Type; anything that is not a folder, a symbolic link or a regular file
// becomes Other.
FolderWalk::Type typeOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return FolderWalk::Type::Folder;
    if (S_ISLNK(mode))
        return FolderWalk::Type::Link;
    if (S_ISREG(mode))
        return FolderWalk::Type::File;
    return FolderWalk::Type::Other;
}

// Folders already entered, by device and inode; absent when links are not followed.
using Entered = std::set<std::pair<dev_t, ino_t>>;

// Records the folder at path as entered; false when it was entered before or
// is no folder.
bool enterOnce(const QByteArray& path, Entered& entered)
{
    struct stat st {};
    // ::stat follows links, so a link to a folder records the target's device and inode, and two
    // paths to one folder give the same pair.
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return entered.insert({st.st_dev, st.st_ino}).second;
}

bool walkFolder(const QByteArray& root, const QByteArray& relative,
                const std::function<void(const QByteArray&, FolderWalk::Type)>& visit, const std::atomic_bool* cancel,
                Entered* entered)
{
    // An empty relative stands for root itself, so no trailing "/" is joined on.
    const QByteArray path = relative.isEmpty() ? root : root + '/' + relative;
    bool listed = true;
    const std::vector<FolderWalk::Entry> entries = FolderWalk::list(path, &listed);
    // Entries read before a failure are still walked after the Unlisted report.
    if (!listed)
        visit(relative, FolderWalk::Type::Unlisted);
    // Reverse iteration over the name-sorted list gives the last-entry-first order; a nested
    // folder is walked fully before its earlier siblings.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // Checked before each entry, so a cancel set during a deep subtree also stops every
        // enclosing level through the false returns.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        if (it->name.startsWith('.'))
            continue;
        const QByteArray child = relative.isEmpty() ? it->name : relative + '/' + it->name;
        bool isFolder = it->type == FolderWalk::Type::Folder;
        // Only a link-following walk passes entered, so only then are folders and links looked up
        // by device and inode.
        if (entered && (isFolder || it->type == FolderWalk::Type::Link)) {
            struct stat st {};
            const QByteArray childPath = root + '/' + child;
            // For a link, ::stat resolves the target; when the target is missing or is no folder,
            // the entry reaches visit with its own Link type.
            if (!isFolder && (::stat(childPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode))) {
                visit(child, it->type); // a link to a file, or dangling
                continue;
            }
            // Real folders are recorded too, so whichever way to a folder comes first in the walk
            // order is the one walked.
            if (!enterOnce(childPath, *entered))
                continue; // entered already: a link cycle, or a second way to one folder
            isFolder = true;
        }
        if (isFolder) {
            if (!walkFolder(root, child, visit, cancel, entered))
                return false;
        } else {
            visit(child, it->type);
        }
    }
    return true;
}

} // namespace

namespace FolderWalk {

std::vector<Entry> list(int dirFd, bool* listed)
{
    std::vector<Entry> entries;
    if (listed)
        *listed = false;
    // fdopendir takes ownership of the descriptor it is given and closedir closes it, so a
    // duplicate is used and the caller's dirFd stays open.
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return entries;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    ::rewinddir(dir);
    bool complete = true;
    for (;;) {
        // readdir gives null both at the end and on error; errno stays 0 only at the end, which is
        // what sets complete.
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            complete = errno == 0;
            break;
        }
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        Entry entry{name, Type::Other};
        switch (d->d_type) {
        case DT_DIR: entry.type = Type::Folder; break;
        case DT_LNK: entry.type = Type::Link; break;
        case DT_REG: entry.type = Type::File; break;
        case DT_UNKNOWN: {
            struct stat st {};
            // AT_SYMLINK_NOFOLLOW keeps a link reported as Link; if fstatat fails the entry stays
            // Other.
            if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                entry.type = typeOfMode(st.st_mode);
            break;
        }
        default: break;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (listed)
        *listed = complete;
    return entries;
}

std::vector<Entry> list(const QByteArray& path, bool* listed)
{
    if (listed)
        *listed = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // The closer shuts the descriptor once list(fd) returns.
    const FileCloser closer(fd);
    return list(fd, listed);
}

bool walk(const QByteArray& root, const std::function<void(const QByteArray&, Type)>& visit,
          const std::atomic_bool* cancel)
{
    return walkFolder(root, QByteArray(), visit, cancel, nullptr);
}

bool walkFollowingLinks(const QByteArray& root, const std::function<void(const QByteArray&, Type)>& visit,
                        const std::atomic_bool* cancel)
{
    Entered entered;
    // A root that cannot be stat'ed or is no folder visits nothing and still gives true.
    if (!enterOnce(root, entered))
        return true;
    return walkFolder(root, QByteArray(), visit, cancel, &entered);
}

} // namespace FolderWalk
