// FileReplacement: a new copy of a file written beside it under a hidden name and renamed over it in one step.
#include "update/FileReplacement.h"

#include "update/UpdatePrivate.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kSuffix[] = ".new-";
constexpr int kSuffixDigits = 6;
constexpr std::size_t kMarkerSize = sizeof FileReplacement::kMarkerValue - 1;

QByteArray hiddenName(const QByteArray& name)
{
    QByteArray suffix = kSuffix;
    for (int i = 0; i < kSuffixDigits; ++i)
        suffix += kDigits[QRandomGenerator::global()->bounded(int(sizeof kDigits - 1))];
    // A name near the longest a folder takes leaves no room for its own.
    if (1 + name.size() + suffix.size() > NAME_MAX)
        return suffix;
    return '.' + name + suffix;
}

// Whether the entry name of the folder open on folderFd proves to be a new
// copy of this user's: a regular file (not a link; nothing else is opened),
// owned by this user, that carries the marker with its value. A marker that
// cannot be read proves nothing.
bool isOwnNewCopy(int folderFd, const char* name)
{
    const FileDescriptor copy = UpdatePrivate::openOwnRegularFile(folderFd, name);
    if (!copy.IsValid())
        return false;
    char value[kMarkerSize + 1];
    return ::fgetxattr(copy.Get(), FileReplacement::kMarkerName, value, sizeof value) == ssize_t(kMarkerSize)
        && std::memcmp(value, FileReplacement::kMarkerValue, kMarkerSize) == 0;
}

// Removes the abandoned copies in the folder open on folderFd and gives the
// names of the folders in it that are to be swept too.
std::vector<QByteArray> sweepFolder(int folderFd)
{
    std::vector<QByteArray> folders;
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return folders;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const bool hidden = name.startsWith('.');
        if (hidden && !FileReplacement::isNewCopyName(name))
            continue;
        // What the entry is itself, from the listing where it says.
        mode_t type = DTTOIF(entry->d_type);
        struct stat st {};
        if (entry->d_type == DT_UNKNOWN) {
            if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = st.st_mode;
        }
        if (hidden && S_ISREG(type) && isOwnNewCopy(::dirfd(dir), name.constData()))
            ::unlinkat(::dirfd(dir), name.constData(), 0);
        else if (!hidden && S_ISDIR(type))
            folders.push_back(name);
    }
    ::closedir(dir);
    return folders;
}

} // namespace

bool FileReplacement::isNewCopyName(const QByteArray& name)
{
    const qsizetype suffixAt = name.size() - kSuffixDigits - qsizetype(sizeof kSuffix - 1);
    // "." then NAME then the suffix, or the suffix alone (its own "." first).
    if (suffixAt < 0 || !name.startsWith('.') || suffixAt == 1)
        return false;
    if (name.mid(suffixAt, sizeof kSuffix - 1) != kSuffix)
        return false;
    for (qsizetype i = name.size() - kSuffixDigits; i < name.size(); ++i) {
        if (name[i] == '\0' || !std::strchr(kDigits, name[i]))
            return false;
    }
    return true;
}

void FileReplacement::removeAbandonedCopies(const QString& root)
{
    // The root is the user's choice and may be a link; below it nothing is.
    // One folder is open at a time: each is reached again from the root,
    // one name at a time, so no depth of folders runs out of descriptors.
    const FileDescriptor rootFd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.IsValid())
        return;
    std::vector<std::vector<QByteArray>> pending{{}};
    while (!pending.empty()) {
        const std::vector<QByteArray> way = std::move(pending.back());
        pending.pop_back();
        FileDescriptor folder(::fcntl(rootFd.Get(), F_DUPFD_CLOEXEC, 0));
        for (const QByteArray& name : way) {
            if (!folder.IsValid())
                break;
            folder = FileDescriptor(::openat(folder.Get(), name.constData(), UpdatePrivate::kFolderFlags));
        }
        if (!folder.IsValid())
            continue;
        for (QByteArray& name : sweepFolder(folder.Release())) {
            std::vector<QByteArray> below = way;
            below.push_back(std::move(name));
            pending.push_back(std::move(below));
        }
    }
}

FileReplacement::FileReplacement(int folderFd, const QString& name, mode_t mode)
    : m_folder(folderFd)
    , m_name(QFile::encodeName(name))
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_hiddenName = hiddenName(m_name);
        const int fd = ::openat(m_folder, m_hiddenName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_fd = FileDescriptor(fd);
            // Before the first byte, so that no copy a killed run leaves
            // lacks it. Where it cannot be set (a file system without user
            // extended attributes) the copy serves all the same; it is only
            // never swept.
            m_marked = ::fsetxattr(fd, kMarkerName, kMarkerValue, kMarkerSize, XATTR_CREATE) == 0;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    m_error = errno;
    m_hiddenName.clear();
}

FileReplacement::~FileReplacement()
{
    if (!m_committed)
        discard();
}

void FileReplacement::discard()
{
    m_fd.Close();
    if (!m_hiddenName.isEmpty())
        ::unlinkat(m_folder, m_hiddenName.constData(), 0);
    m_hiddenName.clear();
}

bool FileReplacement::write(const void* data, std::size_t size)
{
    if (m_error != 0)
        return false;
    if (const int error = UpdatePrivate::failureForTesting(m_name); error != 0) {
        m_error = error;
        return false;
    }
    if (const int error = m_fd.WriteAt(m_written, data, size); error != 0) {
        m_error = error;
        return false;
    }
    m_written += size;
    return true;
}

bool FileReplacement::copyFrom(int sourceFd)
{
    // Below the allocator's threshold for mapping memory of its own, so a
    // library of small files costs no system call per buffer.
    thread_local std::vector<std::byte> buffer(std::size_t(64) << 10);
    while (m_error == 0) {
        const ssize_t got = ::read(sourceFd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_error = errno;
            break;
        }
        if (got == 0)
            return true;
        write(buffer.data(), std::size_t(got));
    }
    return false;
}

bool FileReplacement::sync()
{
    if (m_error == 0 && ::fsync(m_fd.Get()) != 0)
        m_error = errno;
    return m_error == 0;
}

bool FileReplacement::commit(bool sync)
{
    if (sync)
        this->sync();
    // The installed file carries nothing of the marker. Taken off after the
    // sync, so a run killed meanwhile leaves a copy the sweep still knows.
    if (m_error == 0 && m_marked && ::fremovexattr(m_fd.Get(), kMarkerName) != 0 && errno != ENODATA)
        m_error = errno;
    if (m_error == 0) {
        if (const int error = m_fd.Close(); error != 0)
            m_error = error;
    }
    if (m_error == 0 && ::renameat(m_folder, m_hiddenName.constData(), m_folder, m_name.constData()) != 0)
        m_error = errno;
    if (m_error != 0) {
        discard();
        return false;
    }
    m_committed = true;
    return true;
}
