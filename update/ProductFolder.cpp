// The product folder "Quillmandrel" in the X-Plane folder's "Custom Scenery" folder.
#include "ProductFolder.h"

#include "update/FolderEmptying.h"
#include "update/NoFollowFolder.h"
#include "update/UpdatePrivate.h"

#include "zip/platform/FileDescriptor.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// stat follows links: a link to a folder counts as a folder, a link to
// nothing as nothing.
bool isFolder(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isLink(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

using FolderEmptying::Place;
using FolderEmptying::placeOf;

// What the system passes through on its way from a path to the item it
// names: every folder it enters (the item itself too, when a folder) and
// every symbolic link it follows, at any step of a chain of links.
struct Way
{
    std::vector<Place> folders;
    std::vector<Place> links;
    bool complete = false; // the way reached the item; else it ended on the
                           // way (nothing there, a link that cannot be read,
                           // more than 40 links: a loop)

    static bool holds(const std::vector<Place> &places, const Place &place)
    {
        return std::find(places.begin(), places.end(), place) != places.end();
    }
};

Way wayTo(const QByteArray &path)
{
    Way way;
    std::string rest = path.toStdString();
    if (rest.empty() || rest.front() != '/') {
        char *cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return way;
        rest = std::string(cwd) + '/' + rest;
        std::free(cwd);
    }
    std::string reached; // the folders entered so far: "" for the root, else "/a/b"
    int hops = 0;
    for (;;) {
        const std::size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos) {
            way.complete = true;
            return way;
        }
        const std::size_t end = rest.find('/', start);
        const std::string name = rest.substr(start, end - start);
        rest.erase(0, end == std::string::npos ? rest.size() : end);
        if (name == ".")
            continue;
        if (name == "..") {
            reached.erase(std::min(reached.size(), reached.rfind('/')));
            continue;
        }
        const std::string next = reached + '/' + name;
        const std::optional<Place> place = placeOf(AT_FDCWD, next.c_str(), AT_SYMLINK_NOFOLLOW);
        if (!place)
            return way;
        if (place->type != S_IFLNK) {
            if (place->type == S_IFDIR)
                way.folders.push_back(*place);
            reached = next;
            continue;
        }
        way.links.push_back(*place);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
        if (++hops > 40 || length <= 0 || std::size_t(length) == sizeof target)
            return way;
        if (target[0] == '/')
            reached.clear();
        rest.insert(0, std::string(target, std::size_t(length)) + '/');
    }
}

// Renames, but never over an item that stands at the destination (a file,
// a link, a folder made since we looked). errno tells why it failed.
bool renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: look, then rename.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

// Whether the product folder (emptying's spared folder) is a folder below
// the one open on dirFd, on the older folder's mount.
bool holdsProductFolderBelow(int dirFd, const FolderEmptying::Rules &emptying)
{
    for (const FolderEmptying::Entry &entry : FolderEmptying::entriesOf(dirFd)) {
        if (!entry.folder)
            continue;
        const FileDescriptor folder(::openat(dirFd, entry.name.c_str(), UpdatePrivate::kFolderFlags));
        if (!folder.IsValid())
            continue;
        const std::optional<Place> place = placeOf(folder.Get(), "", AT_EMPTY_PATH);
        if (place && *place == *emptying.spared)
            return true;
        if (emptying.mayEnter(place) && holdsProductFolderBelow(folder.Get(), emptying))
            return true;
    }
    return false;
}

// A link is removed as a link, unless the product folder's way passes
// through it.
void removeOlderLink(const QByteArray &path, const QByteArray &product)
{
    const std::optional<Place> link = placeOf(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW);
    const Way way = wayTo(product);
    if (link && way.complete && !Way::holds(way.links, *link))
        ::unlink(path.constData());
}

enum class Removal { Removed, HoldsProduct, MountPoint };

// A folder (not a link) is emptied and then removed, unless it holds the
// product folder: the product folder's way passes through it (it is the
// folder the product folder resolves to, holds that folder or a link on the
// way), or the product folder is a folder below it (a folder of it mounted
// as the product folder). Else it is left alone when it is a mount point of
// its own, not on the mount of "Custom Scenery" (customScenery). When a
// place cannot be worked out, the folder holds the product folder.
Removal removeOlderFolder(const QByteArray &path, const QByteArray &product, const QByteArray &customScenery)
{
    const FileDescriptor folder(::open(path.constData(), UpdatePrivate::kFolderFlags));
    const std::optional<Place> top = folder.IsValid() ? placeOf(folder.Get(), "", AT_EMPTY_PATH) : std::nullopt;
    const std::optional<Place> library = placeOf(AT_FDCWD, product.constData(), 0);
    const Way way = wayTo(product);
    if (!top || !library || !way.complete || Way::holds(way.folders, *top))
        return Removal::HoldsProduct;
    const FolderEmptying::Rules emptying{.top = *top, .spared = *library};
    if (top->device == library->device && holdsProductFolderBelow(folder.Get(), emptying))
        return Removal::HoldsProduct;
    const std::optional<Place> around = placeOf(AT_FDCWD, customScenery.constData(), 0);
    if (!around || !around->sameMount(*top))
        return Removal::MountPoint;
    if (FolderEmptying::empty(folder.Get(), emptying) == FolderEmptying::Emptied::All)
        ::rmdir(path.constData());
    return Removal::Removed;
}

// Whether the folder (not a link) at path is a mount point: not on the mount
// of "Custom Scenery" that holds it. When either place cannot be worked out,
// the answer is yes.
bool isMountPoint(const QByteArray &path, const QByteArray &customScenery)
{
    const std::optional<Place> folder = placeOf(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW);
    const std::optional<Place> around = placeOf(AT_FDCWD, customScenery.constData(), 0);
    return !folder || !around || !around->sameMount(*folder);
}

} // namespace

ProductFolder::ProductFolder(const QString &xplaneFolder)
    : m_customScenery(QDir(xplaneFolder).filePath(QStringLiteral("Custom Scenery")))
    , m_path(QDir(m_customScenery).filePath(QLatin1String(kName)))
{
}

ProductFolder::Result ProductFolder::setUp() const
{
    const QByteArray product = QFile::encodeName(m_path);
    const QByteArray customScenery = QFile::encodeName(m_customScenery);
    // Read from the disk once; afterwards only a rename of ours changes it.
    bool present = isFolder(product);
    // A link that leads to no folder (a library kept on a disk that is not
    // there): nothing may be taken over, removed or created in its place.
    if (!present && isLink(product))
        return {Outcome::UnreachableLink, QString(), 0};
    // The install stage will stop at once in a product folder that refuses
    // the user; told now, nothing beside it is touched either, so the older
    // folders wait until the user has mended it.
    if (present) {
        if (const int error = NoFollowFolder::usableRoot(m_path))
            return {Outcome::NotUsable, QString(), error};
    }
    const bool wasThere = present;
    Result result;
    for (const char *name : kOlderNames) {
        const QString older = QDir(m_customScenery).filePath(QLatin1String(name));
        const QByteArray native = QFile::encodeName(older);
        if (!isFolder(native))
            continue;
        if (present) {
            if (isLink(native))
                removeOlderLink(native, product);
            else if (removeOlderFolder(native, product, customScenery) == Removal::MountPoint
                     && result.outcome == Outcome::Done)
                result = {Outcome::OlderFolderMounted, older, 0};
            continue;
        }
        // Another disk, or a folder mounted there: it may hold far more than
        // the library, and cannot be renamed.
        if (!isLink(native) && isMountPoint(native, customScenery))
            return {Outcome::OlderFolderMounted, older, 0};
        if (!renameWithoutReplacing(native, product)) {
            const int error = errno;
            return {Outcome::OlderFolderNotRenamed, older, error};
        }
        present = true;
    }
    if (!present && ::mkdir(product.constData(), 0777) != 0) {
        const int error = errno;
        // A folder made meanwhile by someone else is as good as ours.
        if (!(error == EEXIST && isFolder(product)))
            return {Outcome::NotCreated, QString(), error};
    }
    // An older folder taken over may be another user's, and a folder just
    // made may have been given a mode the umask took writing from.
    if (!wasThere) {
        if (const int error = NoFollowFolder::usableRoot(m_path))
            return {Outcome::NotUsable, QString(), error};
    }
    return result;
}
