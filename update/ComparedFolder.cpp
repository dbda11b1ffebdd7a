// ComparedFolder: the product folder the comparison read, known by where it is and found there again before every change.
#include "update/ComparedFolder.h"

#include "update/UpdatePrivate.h"

#include "manifest/DiskPath.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using Identity = ComparedFolder::Identity;

// What path, from dirFd as statx takes it, is: a folder's identity, or none.
std::optional<Identity> identityOf(int dirFd, const char* path, int flags)
{
    struct statx st;
    constexpr unsigned kNeeded = STATX_TYPE | STATX_INO;
    if (::statx(dirFd, path, flags, kNeeded | STATX_MNT_ID | STATX_BTIME, &st) != 0 || (st.stx_mask & kNeeded) != kNeeded
        || !S_ISDIR(st.stx_mode))
        return std::nullopt;
    Identity identity;
    identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    identity.inode = st.stx_ino;
    if (st.stx_mask & STATX_MNT_ID)
        identity.mount = st.stx_mnt_id;
    if (st.stx_mask & STATX_BTIME)
        identity.birth = {st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
    return identity;
}

// Where path leads, links followed.
std::optional<Identity> identityOf(const QString& path)
{
    return identityOf(AT_FDCWD, DiskPath::bytes(path).constData(), 0);
}

// The folder path leads to, and its identity; flags O_PATH for a folder that
// is only to be made in, which takes no permission to read it.
FileDescriptor openFolder(const QString& path, int flags, std::optional<Identity>& identity)
{
    FileDescriptor folder(::open(DiskPath::bytes(path).constData(), flags | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsValid())
        identity = identityOf(folder.Get(), "", AT_EMPTY_PATH);
    return folder;
}

} // namespace

ComparedFolder::ComparedFolder(QString path)
    : m_path(std::move(path))
{
}

ComparedFolder ComparedFolder::record(const QString& path)
{
    ComparedFolder folder(path);
    if (const std::optional<Identity> identity = identityOf(path)) {
        folder.m_kind = Kind::Folder;
        folder.m_identity = *identity;
        return folder;
    }
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return folder;
    if (const std::optional<Identity> parent = identityOf(slash == 0 ? QStringLiteral("/") : path.left(slash))) {
        folder.m_kind = Kind::Parent;
        folder.m_identity = *parent;
    }
    return folder;
}

bool ComparedFolder::holds() const
{
    if (m_kind != Kind::Folder)
        return false;
    return identityOf(m_path) == m_identity;
}

bool ComparedFolder::operator==(const ComparedFolder& other) const
{
    return m_path == other.m_path && m_kind == other.m_kind && m_identity == other.m_identity;
}

ComparedFolder::Found ComparedFolder::open(bool make, std::optional<NoFollowFolder>& folder, int& error)
{
    folder.reset();
    error = 0;
    if (m_kind == Kind::Nothing || (m_kind == Kind::Parent && !make))
        return Found::Changed;

    if (m_kind == Kind::Folder) {
        std::optional<Identity> identity;
        FileDescriptor product = openFolder(m_path, O_RDONLY, identity);
        if (!product.IsValid()) {
            // The folder recorded may refuse to be opened; anything else
            // there, or nothing, is no folder the comparison read.
            error = errno;
            return holds() ? Found::Refused : Found::Changed;
        }
        if (identity != m_identity)
            return Found::Changed;
        folder = NoFollowFolder::adopt(std::move(product));
    } else {
        const qsizetype slash = m_path.lastIndexOf(u'/');
        std::optional<Identity> identity;
        const FileDescriptor parent =
            openFolder(slash == 0 ? QStringLiteral("/") : m_path.left(slash), O_PATH, identity);
        if (!parent.IsValid() || identity != m_identity)
            return Found::Changed;
        const QByteArray name = DiskPath::bytes(m_path.mid(slash + 1));
        // Made here and now, or not at all: a folder that stands there since
        // the scan is another's, and a link is never made through.
        if (::mkdirat(parent.Get(), name.constData(), 0777) != 0) {
            error = errno;
            if (error != EEXIST)
                return Found::Refused;
            // What stands there, a link followed: a file (ENOTDIR), a link
            // to nothing (ENOENT).
            struct stat st {};
            const bool reached = ::fstatat(parent.Get(), name.constData(), &st, 0) == 0;
            if (reached && S_ISDIR(st.st_mode))
                return Found::Changed;
            error = reached ? ENOTDIR : errno;
            return Found::Refused;
        }
        FileDescriptor product(::openat(parent.Get(), name.constData(), UpdatePrivate::kFolderFlags));
        if (!product.IsValid()) {
            error = errno;
            return Found::Refused;
        }
        const std::optional<Identity> made = identityOf(product.Get(), "", AT_EMPTY_PATH);
        if (!made)
            return Found::Changed;
        m_kind = Kind::Folder;
        m_identity = *made;
        folder = NoFollowFolder::adopt(std::move(product));
    }
    error = folder->usable();
    return error == 0 ? Found::Same : Found::Refused;
}
