// The product folder "Quillmandrel" in the X-Plane folder's "Custom Scenery" folder.
#include "ProductFolder.h"

#include "manifest/Utilities.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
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

// Whether the folder (not a link) at path is the folder the product folder
// resolves to, or one that holds it: emptying it would empty the library.
// Folders are told apart by device and inode, so another name for the same
// folder is caught too. When the product folder's place cannot be worked
// out, the answer is yes.
bool holdsProductFolder(const QByteArray &path, const QByteArray &product)
{
    struct stat folder;
    if (::lstat(path.constData(), &folder) != 0)
        return true;
    char *resolved = ::realpath(product.constData(), nullptr);
    if (!resolved)
        return true;
    std::string place(resolved);
    std::free(resolved);
    for (;;) {
        struct stat st;
        if (::stat(place.c_str(), &st) != 0)
            return true;
        if (st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
            return true;
        if (place == "/")
            return false;
        const std::size_t slash = place.rfind('/');
        place.erase(slash == 0 ? 1 : slash);
    }
}

// A link is removed as a link; a folder is emptied (without following any
// link inside it) and then removed, unless the product folder is that
// folder or lies inside it.
void removeOlderFolder(const QString &path, const QByteArray &product)
{
    const QByteArray native = QFile::encodeName(path);
    if (isLink(native)) {
        ::unlink(native.constData());
        return;
    }
    if (holdsProductFolder(native, product))
        return;
    Utilities::deleteContentsOfFolder(path);
    ::rmdir(native.constData());
}

} // namespace

ProductFolder::ProductFolder(const QString &xplaneFolder)
    : m_customScenery(QDir(xplaneFolder).filePath(QStringLiteral("Custom Scenery")))
    , m_path(QDir(m_customScenery).filePath(QLatin1String(kName)))
{
}

ProductFolder::Outcome ProductFolder::setUp() const
{
    const QByteArray product = QFile::encodeName(m_path);
    // Read from the disk once; afterwards only a rename of ours changes it.
    bool present = isFolder(product);
    // A link that leads to no folder (a library kept on a disk that is not
    // there): nothing may be taken over, removed or created in its place.
    if (!present && isLink(product))
        return Outcome::UnreachableLink;
    for (const char *name : kOlderNames) {
        const QString older = QDir(m_customScenery).filePath(QLatin1String(name));
        const QByteArray native = QFile::encodeName(older);
        if (!isFolder(native))
            continue;
        if (present)
            removeOlderFolder(older, product);
        else
            present = renameWithoutReplacing(native, product);
    }
    if (!present)
        ::mkdir(product.constData(), 0777);
    return Outcome::Done;
}
