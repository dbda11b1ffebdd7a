// TemporaryFolder: the run's own private folder for downloads and extracted files.
#include "update/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QString> makeFolder(const QString& folder, const QString& stem)
{
    QByteArray pattern = QFile::encodeName(folder + u'/' + stem) + "-XXXXXX";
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
        const int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
            removeContents(child);
        ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}

} // namespace

TemporaryFolder::TemporaryFolder(const QString& base)
{
    if (auto folder = makeFolder(base.isEmpty() ? QDir::tempPath() : base, QStringLiteral("quillmandrel-installer")))
        m_path = *folder;
}

TemporaryFolder::~TemporaryFolder()
{
    if (!m_path.isEmpty())
        removeFolder(m_path);
}

void TemporaryFolder::removeFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        removeContents(fd);
    ::rmdir(native.constData());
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
