// FileCloser: closes a POSIX file descriptor when it goes out of scope (private to manifest/).
#ifndef MANIFEST_FILECLOSERPRIVATE_H
#define MANIFEST_FILECLOSERPRIVATE_H

#include <unistd.h>

// Takes a descriptor that open(2) gave (never a failed -1) and closes it on
// every way out of the scope.
class FileCloser {
public:
    explicit FileCloser(int fd) : m_fd(fd) {}
    ~FileCloser() { ::close(m_fd); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int m_fd;
};

#endif // MANIFEST_FILECLOSERPRIVATE_H
