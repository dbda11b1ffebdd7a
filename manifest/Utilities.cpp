// Small shared operations: hexadecimal text of bytes, manifest path normalisation, emptying a folder.
#include "manifest/Utilities.h"

#include "manifest/FolderWalkPrivate.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Empties the folder open on dirFd. Every step goes through the open
// descriptor and O_NOFOLLOW, so a folder swapped for a link while we work is
// never entered. Gives false when an entry could not be deleted.
bool deleteContentsAt(int dirFd)
{
    const std::vector<FolderWalk::Entry> entries = FolderWalk::list(dirFd);
    for (const FolderWalk::Entry& entry : entries) {
        const char* name = entry.name.constData();
        if (entry.type == FolderWalk::Type::Folder) {
            const int childFd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) {
                deleteContentsAt(childFd);
                ::close(childFd);
            }
            if (::unlinkat(dirFd, name, AT_REMOVEDIR) != 0)
                return false;
        } else if (::unlinkat(dirFd, name, 0) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace Utilities {

QString binToHex(QByteArrayView bytes, QStringView separator)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString result;
    result.reserve(bytes.size() * (2 + separator.size()));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        result.append(QChar(kDigits[byte >> 4]));
        result.append(QChar(kDigits[byte & 0x0F]));
        result.append(separator);
    }
    return result;
}

QString normaliseFilePath(const QString& path)
{
    QString result = path;
    result.replace(u':', u'/');
    return result;
}

void deleteContentsOfFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    deleteContentsAt(fd);
    ::close(fd);
}

} // namespace Utilities
