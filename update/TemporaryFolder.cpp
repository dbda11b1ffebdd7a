// TemporaryFolder: the run's own private folder for downloads and extracted files.
#include "update/TemporaryFolder.h"

#include "update/UpdatePrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kStem[] = "quillmandrel-installer";
// What follows the stem in a name makeFolder gives: mkdtemp puts letters and
// digits in place of the X's.
constexpr char kUniqueTail[] = "-XXXXXX";
// The marker's text (TemporaryFolder::kMarkerName), which a file that only
// happens to have its name is unlikely to hold.
constexpr char kMarkerText[] = "Quillmandrel Installer: a run's temporary folder, removed when the run ends.\n";
constexpr std::size_t kMarkerSize = sizeof kMarkerText - 1;

// Whether name is one makeFolder gives for the run's stem.
bool isRunFolderName(const char* name)
{
    const std::size_t stem = sizeof kStem - 1;
    if (std::strlen(name) != stem + sizeof kUniqueTail - 1 || std::strncmp(name, kStem, stem) != 0
        || name[stem] != kUniqueTail[0])
        return false;
    for (const char* letter = name + stem + 1; *letter; ++letter) {
        const char c = *letter;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Whether path still names the folder open on fd.
bool stillNames(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// Writes the marker into the folder open on folderFd. A folder whose marker
// could not be written (or only in part) serves all the same; it is only
// never swept should the run be killed.
void writeMarker(int folderFd)
{
    const FileDescriptor marker(::openat(folderFd, TemporaryFolder::kMarkerName,
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (marker.IsValid())
        marker.WriteAt(0, kMarkerText, kMarkerSize);
}

// Whether the folder open on folderFd holds the marker: a regular file of
// its name (not a link, nothing that is not a file opened), owned by this
// user, that holds the marker's text and nothing more. A marker that cannot
// be read proves nothing.
bool holdsMarker(int folderFd)
{
    const FileDescriptor marker = UpdatePrivate::openOwnRegularFile(folderFd, TemporaryFolder::kMarkerName);
    if (!marker.IsValid())
        return false;
    char text[kMarkerSize + 1];
    std::size_t done = 0;
    return marker.ReadAt(0, text, sizeof text, done) == 0 && done == kMarkerSize
        && std::memcmp(text, kMarkerText, kMarkerSize) == 0;
}

std::optional<QString> makeFolder(const QString& folder, const QString& stem)
{
    QByteArray pattern = QFile::encodeName(folder + u'/' + stem) + kUniqueTail;
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    return QFile::decodeName(pattern);
}

// Removes every entry of the folder open on dirFd, never following a link:
// a link is removed itself. A folder is opened only through its parent's
// descriptor with O_NOFOLLOW, and made searchable and writable first, since
// an extracted archive may have left it read-only.
void removeContents(int dirFd)
{
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(::dirfd(dir), name, 0) == 0)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        ::fchmodat(::dirfd(dir), name, 0700, 0);
        const int child = ::openat(::dirfd(dir), name, UpdatePrivate::kFolderFlags);
        if (child >= 0)
            removeContents(child);
        ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}

} // namespace

TemporaryFolder::TemporaryFolder(const QString& base)
{
    const QString parent = base.isEmpty() ? QDir::tempPath() : base;
    // The lock comes before the marker: another run's sweep tries the lock
    // only of a folder that holds the marker, so it never takes the lock of
    // a folder just made, nor removes one. Should another process hold the
    // lock all the same, another folder is made.
    for (int attempt = 0; attempt < 8 && m_path.isEmpty(); ++attempt) {
        const std::optional<QString> folder = makeFolder(parent, QLatin1String(kStem));
        if (!folder)
            return;
        const QByteArray native = QFile::encodeName(*folder);
        FileDescriptor lock(::open(native.constData(), UpdatePrivate::kFolderFlags));
        if (!lock.IsValid())
            continue;
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                continue;
            // A file system without locks: the folder serves unlocked, and
            // other runs, unable to lock it either, leave it alone.
            writeMarker(lock.Get());
            m_path = *folder;
            return;
        }
        if (stillNames(lock.Get(), native)) {
            writeMarker(lock.Get());
            m_path = *folder;
            m_lock = std::move(lock);
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (!m_path.isEmpty())
        removeFolder(m_path);
}

void TemporaryFolder::removeFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), UpdatePrivate::kFolderFlags);
    if (fd >= 0)
        removeContents(fd);
    ::rmdir(native.constData());
}

bool TemporaryFolder::removeStaleFolders(const QString& own)
{
    const QFileInfo info(own);
    const QByteArray base = QFile::encodeName(info.path());
    const QByteArray ownName = QFile::encodeName(info.fileName());
    DIR* dir = ::opendir(base.constData());
    if (!dir)
        return false;
    bool otherRunLive = false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isRunFolderName(name) || ownName == name)
            continue;
        const FileDescriptor folder(::openat(::dirfd(dir), name, UpdatePrivate::kFolderFlags));
        struct stat st {};
        if (!folder.IsValid() || ::fstat(folder.Get(), &st) != 0 || st.st_uid != ::geteuid()
            || !holdsMarker(folder.Get()))
            continue;
        // The marker first: a run locks its folder before it writes the
        // marker, so a lock found free here is no run's that still lives.
        if (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0) {
            otherRunLive = otherRunLive || errno == EWOULDBLOCK;
            continue;
        }
        // Held until it is gone: no other run's sweep removes it meanwhile.
        const int contents = ::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0);
        if (contents >= 0)
            removeContents(contents);
        ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR);
    }
    ::closedir(dir);
    return otherRunLive;
}

std::optional<QString> TemporaryFolder::newFilePath(const QString& stem)
{
    if (m_path.isEmpty())
        return std::nullopt;
    return m_path + u'/' + stem + u'-' + QString::number(++m_counter);
}

std::optional<QString> TemporaryFolder::newFolder(const QString& stem)
{
    if (m_path.isEmpty())
        return std::nullopt;
    return makeFolder(m_path, stem);
}
