// NoFollowFolder: a folder of the library opened from its root one name at a time, never through a symbolic link.
#include "update/NoFollowFolder.h"

#include "update/UpdatePrivate.h"

#include "manifest/DiskPath.h"
#include "manifest/FolderSpelling.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool NoFollowFolder::isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

std::optional<NoFollowFolder> NoFollowFolder::below(int rootFd, const QStringList& components, Missing missing,
                                                    int& error)
{
    for (const QString& component : components) {
        if (!isPlainName(component)) {
            error = EINVAL;
            return std::nullopt;
        }
    }
    // The root itself is taken again only when it is the folder asked for.
    FileDescriptor folder;
    if (components.isEmpty()) {
        folder = FileDescriptor(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
        if (!folder.IsValid()) {
            error = errno;
            return std::nullopt;
        }
    }
    for (const QString& component : components) {
        const int at = folder.IsValid() ? folder.Get() : rootFd;
        const QByteArray name = DiskPath::bytes(component);
        int fd = ::openat(at, name.constData(), UpdatePrivate::kFolderFlags);
        if (fd < 0 && errno == ENOENT && missing != Missing::Fail) {
            const FolderSpelling::Outcome spelling = missing == Missing::MakeOrRespell
                ? FolderSpelling::converge(at, component)
                : FolderSpelling::Outcome::Missing;
            if (spelling == FolderSpelling::Outcome::Link) {
                error = ELOOP;
                return std::nullopt;
            }
            if (spelling == FolderSpelling::Outcome::Missing && ::mkdirat(at, name.constData(), 0777) != 0
                && errno != EEXIST) {
                error = errno;
                return std::nullopt;
            }
            fd = ::openat(at, name.constData(), UpdatePrivate::kFolderFlags);
        }
        if (fd < 0) {
            error = errno;
            // O_NOFOLLOW with O_DIRECTORY tells a link from a file no better
            // than ENOTDIR.
            struct stat st {};
            if (error == ENOTDIR && ::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(st.st_mode))
                error = ELOOP;
            return std::nullopt;
        }
        folder = FileDescriptor(fd);
    }
    error = 0;
    return NoFollowFolder(std::move(folder));
}

std::optional<NoFollowFolder> NoFollowFolder::open(const QString& root, const QStringList& components, bool create,
                                                   int& error)
{
    // The root is the user's choice and may be a link; below it nothing is.
    const FileDescriptor folder(::open(DiskPath::bytes(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsValid()) {
        error = errno;
        return std::nullopt;
    }
    return below(folder.Get(), components, create ? Missing::Make : Missing::Fail, error);
}

int NoFollowFolder::usable() const
{
    return ::faccessat(fd(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int NoFollowFolder::usableRoot(const QString& root)
{
    const int fd = ::open(DiskPath::bytes(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return NoFollowFolder(FileDescriptor(fd)).usable();
}

std::optional<NoFollowFolder::Refusal> NoFollowFolder::refusal(const QString& root, const QStringList& components)
{
    if (!std::all_of(components.begin(), components.end(), isPlainName))
        return std::nullopt;
    const auto refusesWriting = [](const FileDescriptor& folder) {
        return ::faccessat(folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES;
    };
    FileDescriptor folder(::open(DiskPath::bytes(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsValid())
        return errno == EACCES ? std::optional<Refusal>(Refusal{0, true}) : std::nullopt;
    for (qsizetype depth = 0; depth < components.size(); ++depth) {
        const QByteArray name = DiskPath::bytes(components[depth]);
        FileDescriptor next(::openat(folder.Get(), name.constData(), UpdatePrivate::kFolderFlags));
        if (next.IsValid()) {
            folder = std::move(next);
            continue;
        }
        if (errno == EACCES) {
            // Reaching the name takes this folder's search permission;
            // opening the folder it names to read takes that one's read
            // permission. A path descriptor needs only the first.
            const FileDescriptor reached(
                ::openat(folder.Get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            return Refusal{reached.IsValid() ? depth + 1 : depth, true};
        }
        // A missing folder is made in this one.
        if (errno != ENOENT || !refusesWriting(folder))
            return std::nullopt;
        return Refusal{depth, false};
    }
    if (!refusesWriting(folder))
        return std::nullopt;
    return Refusal{components.size(), false};
}

int NoFollowFolder::removeFile(const QString& name) const
{
    if (!isPlainName(name))
        return EINVAL;
    const QByteArray bytes = DiskPath::bytes(name);
    if (const int error = UpdatePrivate::failureForTesting(bytes); error != 0)
        return error;
    // unlinkat without AT_REMOVEDIR removes a link itself and refuses a
    // folder (EISDIR).
    return ::unlinkat(fd(), bytes.constData(), 0) == 0 ? 0 : errno;
}

FileDescriptor NoFollowFolder::openFile(const QString& name, int& error) const
{
    if (!isPlainName(name)) {
        error = EINVAL;
        return {};
    }
    // O_NONBLOCK: a FIFO in a file's place must not stall the open.
    FileDescriptor file(::openat(fd(), DiskPath::bytes(name).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsValid()) {
        error = errno;
        return {};
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = EINVAL;
        return {};
    }
    error = 0;
    return file;
}

std::optional<QByteArray> NoFollowFolder::readFile(const QString& name, qint64 limit, int& error) const
{
    const FileDescriptor file = openFile(name, error);
    if (!file.IsValid())
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (st.st_size > limit) {
        error = EFBIG;
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    std::size_t done = 0;
    if ((error = file.ReadAt(0, bytes.data(), std::size_t(bytes.size()), done)) != 0)
        return std::nullopt;
    // A file that shrank while it was read gives what it held.
    bytes.truncate(qsizetype(done));
    return bytes;
}
