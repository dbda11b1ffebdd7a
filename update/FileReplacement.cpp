// FileReplacement: a new copy of a file written beside it under a hidden name and renamed over it in one step.
#include "update/FileReplacement.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

QByteArray hiddenName(const QByteArray& name)
{
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix = ".new-";
    for (int i = 0; i < 6; ++i)
        suffix += kDigits[QRandomGenerator::global()->bounded(int(sizeof kDigits - 1))];
    // A name near the longest a folder takes leaves no room for its own.
    if (1 + name.size() + suffix.size() > NAME_MAX)
        return suffix;
    return '.' + name + suffix;
}

} // namespace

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

bool FileReplacement::commit(bool sync)
{
    if (m_error == 0 && sync && ::fsync(m_fd.Get()) != 0)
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
