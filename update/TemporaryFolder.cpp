// TemporaryFolder: the run's own private folder for downloads and extracted files.
#include "update/TemporaryFolder.h"

#include "update/FolderEmptying.h"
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

// Whether path, taken from dirFd as openat takes it, still names the folder
// open on fd.
bool stillNames(int fd, int dirFd, const char* path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, path, &named, AT_SYMLINK_NOFOLLOW) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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

// Removes the folder name of the folder open on parentFd, open on folderFd,
// with everything in it: emptied on its own mount, never through a link
// (FolderEmptying), a folder an extracted archive left read-only made
// writable first. A folder that is a mount point itself (not on its parent's
// mount) is left as it is, and so is one that holds what cannot be removed
// (a folder mounted inside), with the folders on the way and its entry
// removedLast: a run's marker, so that a later sweep still knows the folder
// as a run's.
void removeFolderIn(int parentFd, const char* name, int folderFd, const char* removedLast)
{
    const std::optional<FolderEmptying::Place> parent = FolderEmptying::placeOf(parentFd, "", AT_EMPTY_PATH);
    const std::optional<FolderEmptying::Place> top = FolderEmptying::placeOf(folderFd, "", AT_EMPTY_PATH);
    if (!parent || !top || !parent->sameMount(*top) || !stillNames(folderFd, parentFd, name))
        return;
    const FolderEmptying::Rules emptying{.top = *top,
                                         .spared = std::nullopt,
                                         .makeFoldersWritable = true,
                                         .goOnPastFailures = true,
                                         .removedLast = removedLast};
    if (FolderEmptying::empty(folderFd, emptying) == FolderEmptying::Emptied::All)
        ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

// The same for the folder at path.
void removeFolderAt(const QString& path, const char* removedLast)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const FileDescriptor parent(::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const FileDescriptor folder(parent.IsValid() ? ::openat(parent.Get(), name.constData(), UpdatePrivate::kFolderFlags)
                                                 : -1);
    if (folder.IsValid())
        removeFolderIn(parent.Get(), name.constData(), folder.Get(), removedLast);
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
        if (stillNames(lock.Get(), AT_FDCWD, native.constData())) {
            writeMarker(lock.Get());
            m_path = *folder;
            m_lock = std::move(lock);
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    // Still locked meanwhile: no other run's sweep works on it too.
    if (!m_path.isEmpty())
        removeFolderAt(m_path, kMarkerName);
}

void TemporaryFolder::removeFolder(const QString& folder)
{
    removeFolderAt(folder, nullptr);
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
        removeFolderIn(::dirfd(dir), name, folder.Get(), kMarkerName);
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
