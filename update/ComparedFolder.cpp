// ComparedFolder: the product folder the comparison read, held from the scan and found again through its path before every change.
#include "update/ComparedFolder.h"

#include "update/UpdatePrivate.h"

#include "manifest/DiskPath.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Which folder one is, at this moment: device and inode; the mount, since a
// disk unmounted and another mounted may give the new root the old one's
// device and inode.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t mount = 0;

    friend bool operator==(const Identity&, const Identity&) = default;
};

// What path, from dirFd as statx takes it, is: a folder's identity; none
// when it is something else (error 0) or cannot be looked at (error the
// errno).
std::optional<Identity> identityOf(int dirFd, const char* path, int flags, int& error)
{
    error = 0;
    struct statx st;
    constexpr unsigned kNeeded = STATX_TYPE | STATX_INO;
    if (::statx(dirFd, path, flags, kNeeded | STATX_MNT_ID, &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if ((st.stx_mask & kNeeded) != kNeeded || !S_ISDIR(st.stx_mode))
        return std::nullopt;
    Identity identity;
    identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    identity.inode = st.stx_ino;
    if (st.stx_mask & STATX_MNT_ID)
        identity.mount = st.stx_mnt_id;
    return identity;
}

// The folder open on fd.
std::optional<Identity> identityOf(int fd, int& error)
{
    return identityOf(fd, "", AT_EMPTY_PATH, error);
}

using Found = ComparedFolder::Found;

// A folder's disk: its device and mount id.
using Disk = std::pair<std::uint64_t, std::uint64_t>;

Disk diskOf(const Identity& identity)
{
    return {identity.device, identity.mount};
}

// What was looked at (identity, or lookError when it could not be) is to
// the folder held open on heldFd, on disk (device and mount, where known):
// the same folder, another or none, or not to be told since a disk fails
// (error then its errno). The folder held is looked at right after, so that
// both are seen as they are in the same moment; where it cannot be, a
// folder found on another disk is another folder all the same.
Found against(const std::optional<Identity>& identity, int lookError, int heldFd, const std::optional<Disk>& disk,
              int& error)
{
    error = 0;
    if (!identity) {
        if (!ComparedFolder::diskFails(lookError))
            return Found::Changed;
        error = lookError;
        return Found::Failing;
    }
    int heldError = 0;
    const std::optional<Identity> held = identityOf(heldFd, heldError);
    if (!held) {
        if (!ComparedFolder::diskFails(heldError) || (disk && *disk != diskOf(*identity)))
            return Found::Changed;
        error = heldError;
        return Found::Failing;
    }
    return identity == held ? Found::Same : Found::Changed;
}

// Whether the two descriptors are of one folder.
bool sameFolder(int fd, int otherFd)
{
    int error = 0;
    const std::optional<Identity> identity = identityOf(fd, error);
    return identity && identity == identityOf(otherFd, error);
}

// Whether path leads to the folder held open on heldFd, on disk, links
// followed.
Found leadsTo(const QString& path, int heldFd, const std::optional<Disk>& disk, int& error)
{
    int lookError = 0;
    const std::optional<Identity> identity = identityOf(AT_FDCWD, DiskPath::bytes(path).constData(), 0, lookError);
    return against(identity, lookError, heldFd, disk, error);
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The folder path leads to, to hold: a descriptor that only names it, which
// takes no permission to read it.
FileDescriptor holdFolder(const QString& path)
{
    return FileDescriptor(::open(DiskPath::bytes(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

ComparedFolder::ComparedFolder(QString path)
    : m_path(std::move(path))
{
}

ComparedFolder ComparedFolder::record(const QString& path)
{
    ComparedFolder folder(path);
    FileDescriptor held = holdFolder(path);
    folder.m_kind = Kind::Folder;
    if (!held.IsValid() && path.lastIndexOf(u'/') >= 0) {
        held = holdFolder(parentOf(path));
        folder.m_kind = Kind::Parent;
    }
    if (!held.IsValid())
        return ComparedFolder(path);
    folder.hold(std::move(held));
    return folder;
}

void ComparedFolder::hold(FileDescriptor held)
{
    int error = 0;
    const std::optional<Identity> identity = identityOf(held.Get(), error);
    m_disk = identity ? std::optional<Disk>(diskOf(*identity)) : std::nullopt;
    m_held = std::make_shared<const FileDescriptor>(std::move(held));
}

ComparedFolder::Found ComparedFolder::holds(int& error) const
{
    error = 0;
    if (m_kind != Kind::Folder || !m_held)
        return Found::Changed;
    return leadsTo(m_path, m_held->Get(), m_disk, error);
}

void ComparedFolder::release()
{
    m_kind = Kind::Nothing;
    m_held.reset();
    m_disk.reset();
}

bool ComparedFolder::operator==(const ComparedFolder& other) const
{
    if (m_path != other.m_path || m_kind != other.m_kind || !m_held != !other.m_held)
        return false;
    return !m_held || sameFolder(m_held->Get(), other.m_held->Get());
}

ComparedFolder::Found ComparedFolder::open(bool make, std::optional<NoFollowFolder>& folder, int& error)
{
    Found found = openFolder(make, folder, error);
    // A folder that cannot be opened, read or made since its disk fails
    // does not refuse the user: nothing of it can be had.
    if (found == Found::Refused && diskFails(error))
        found = Found::Failing;
    if (found == Found::Failing)
        folder.reset();
    return found;
}

ComparedFolder::Found ComparedFolder::openFolder(bool make, std::optional<NoFollowFolder>& folder, int& error)
{
    folder.reset();
    error = 0;
    if (m_kind == Kind::Nothing || !m_held || (m_kind == Kind::Parent && !make))
        return Found::Changed;

    if (m_kind == Kind::Folder) {
        FileDescriptor product(::open(DiskPath::bytes(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!product.IsValid()) {
            // The folder recorded may refuse to be opened, or its disk fail;
            // anything else there, or nothing, is no folder the comparison
            // read. A path that cannot be looked up since its disk fails
            // says so.
            const int refused = errno;
            if (const Found found = holds(error); found != Found::Same)
                return found;
            error = refused;
            return Found::Refused;
        }
        int lookError = 0;
        const std::optional<Identity> opened = identityOf(product.Get(), lookError);
        if (const Found found = against(opened, lookError, m_held->Get(), m_disk, error); found != Found::Same)
            return found;
        folder = NoFollowFolder::adopt(std::move(product));
    } else {
        // Made in the folder held, once the path leads there still.
        if (const Found found = leadsTo(parentOf(m_path), m_held->Get(), m_disk, error); found != Found::Same)
            return found;
        const int parent = m_held->Get();
        const QByteArray name = DiskPath::bytes(m_path.mid(m_path.lastIndexOf(u'/') + 1));
        // Made here and now, or not at all: a folder that stands there since
        // the scan is another's, and a link is never made through.
        if (::mkdirat(parent, name.constData(), 0777) != 0) {
            error = errno;
            if (error != EEXIST)
                return Found::Refused;
            // What stands there, a link followed: a file (ENOTDIR), a link
            // to nothing (ENOENT).
            struct stat st {};
            const bool reached = ::fstatat(parent, name.constData(), &st, 0) == 0;
            if (reached && S_ISDIR(st.st_mode))
                return Found::Changed;
            error = reached ? ENOTDIR : errno;
            return Found::Refused;
        }
        FileDescriptor product(::openat(parent, name.constData(), UpdatePrivate::kFolderFlags));
        if (!product.IsValid()) {
            error = errno;
            return Found::Refused;
        }
        // The new folder is held from now on, in place of the one that holds
        // it.
        FileDescriptor held(::fcntl(product.Get(), F_DUPFD_CLOEXEC, 0));
        if (!held.IsValid()) {
            error = errno;
            return Found::Refused;
        }
        m_kind = Kind::Folder;
        hold(std::move(held));
        folder = NoFollowFolder::adopt(std::move(product));
    }
    error = folder->usable();
    return error == 0 ? Found::Same : Found::Refused;
}
