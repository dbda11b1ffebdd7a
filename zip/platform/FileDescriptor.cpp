// FileDescriptor: owns one POSIX file descriptor and closes it once.
#include "FileDescriptor.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

// A self-move does nothing. Otherwise the descriptor this object holds is closed first, and any
// error from that close is dropped. It then takes the other's descriptor, which leaves the other
// at -1.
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

// Gives up ownership without closing, so the caller must close the returned descriptor.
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
    // EINTR counts as success because the descriptor is already released. Since mFd is now -1, a
    // second Close answers 0.
    return rc == 0 || errno == EINTR ? 0 : errno;
}

int FileDescriptor::ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& done) const noexcept
{
    done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        // The offset moves on by done on each pass, so a partial transfer continues where it
        // stopped.
        const ssize_t n = ::pread(mFd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Zero bytes means end of file. The call answers 0 with done below count.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileDescriptor::WriteAt(std::uint64_t offset, const void* data, std::size_t count) const noexcept
{
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(mFd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A pwrite that writes nothing is reported as ENOSPC rather than retried, so the loop
        // cannot spin forever.
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
