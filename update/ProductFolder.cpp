// The product folder "Quillmandrel" in the X-Plane folder's "Custom Scenery" folder.
#include "ProductFolder.h"

#include "manifest/Utilities.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Renames, but never over an item that stands at the destination (a file,
// a link, a folder made since we looked).
bool renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: look, then rename.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

// A link is removed as a link; a folder is emptied (without following any
// link inside it) and then removed.
void removeOlderFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (isLink(native)) {
        ::unlink(native.constData());
        return;
    }
    Utilities::deleteContentsOfFolder(path);
    ::rmdir(native.constData());
}

} // namespace

ProductFolder::ProductFolder(const QString &xplaneFolder)
    : m_customScenery(QDir(xplaneFolder).filePath(QStringLiteral("Custom Scenery")))
    , m_path(QDir(m_customScenery).filePath(QLatin1String(kName)))
{
}

void ProductFolder::setUp() const
{
    const QByteArray product = QFile::encodeName(m_path);
    // Read from the disk once; afterwards only a rename of ours changes it.
    bool present = isFolder(product);
    for (const char *name : kOlderNames) {
        const QString older = QDir(m_customScenery).filePath(QLatin1String(name));
        const QByteArray native = QFile::encodeName(older);
        if (!isFolder(native))
            continue;
        if (present)
            removeOlderFolder(older);
        else
            present = renameWithoutReplacing(native, product);
    }
    if (!present)
        ::mkdir(product.constData(), 0777);
}
