// Helpers shared inside update/: zip file items of paths, errno texts, reads of regular files, and the tests' failing file.
#include "update/UpdatePrivate.h"

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdatePrivate {

namespace {

// The file a test makes fail, and its errno.
struct FailingFile {
    QByteArray name;
    int error = 0;
};

// One record per process, made on first use and shared by failFileForTesting and
// failureForTesting.
FailingFile& failingFile()
{
    static FailingFile file;
    return file;
}

} // namespace

FolderItem zipItem(const QString& path)
{
    return FolderItem(QFile::encodeName(path).toStdString());
}

QString pathOf(const FolderItem& item)
{
    return QFile::decodeName(QByteArray::fromStdString(item.NativePath()));
}

QString zipMessage(const std::string& message)
{
    return QString::fromStdString(message);
}

// Gives a hex digit's value in either letter case, e.g. 'b' or 'B' gives 11, and -1 for any other
// character.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString reason(int error)
{
    return QStringLiteral(" (%1)").arg(systemMessage(error));
}

QString reason(const QString& folder, int error)
{
    return QStringLiteral(" (%1: %2)").arg(folder, systemMessage(error));
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit)
{
    // O_NOFOLLOW fails the open when the path's last part is a link; O_NONBLOCK keeps the open
    // from waiting on a FIFO.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat st {};
    // Only a regular file no larger than limit is read; anything else gives none.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        QByteArray buffer(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, std::size_t(buffer.size() - done));
            // Error or early end stops the loop; the short count then leaves bytes empty.
            if (n <= 0)
                break;
            done += n;
        }
        if (done == buffer.size())
            bytes = std::move(buffer);
    }
    ::close(fd);
    return bytes;
}

FileDescriptor openOwnRegularFile(int folderFd, const char* name)
{
    struct stat named {};
    // The name is checked without following a link: a regular file owned by this effective user.
    if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
        || named.st_uid != ::geteuid())
        return FileDescriptor();
    FileDescriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat open {};
    // The same device and inode prove that the file opened is the one checked, not one put in its
    // place between the two steps.
    if (!file.IsValid() || ::fstat(file.Get(), &open) != 0 || !S_ISREG(open.st_mode) || open.st_dev != named.st_dev
        || open.st_ino != named.st_ino || open.st_uid != ::geteuid())
        return FileDescriptor();
    return file;
}

void failFileForTesting(const QByteArray& name, int error)
{
    // An empty name clears the failure, as its error is then 0.
    failingFile() = {name, name.isEmpty() ? 0 : error};
}

int failureForTesting(const QByteArray& name)
{
    const FailingFile& failing = failingFile();
    // The stored errno only for the named file, and 0 for every other name.
    return failing.error != 0 && name == failing.name ? failing.error : 0;
}

} // namespace UpdatePrivate
