// FileDescriptor: owns one POSIX file descriptor and closes it once.
#include "FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        Close();
        mFd = other.Release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    Close();
}

int FileDescriptor::Release() noexcept
{
    const int fd = mFd;
    mFd = -1;
    return fd;
}

int FileDescriptor::Close() noexcept
{
    if (mFd < 0)
        return 0;
    // close(2) must not be retried on EINTR on Linux: the descriptor is gone.
    const int rc = ::close(Release());
    return rc == 0 || errno == EINTR ? 0 : errno;
}
