// FileDescriptor: owns one POSIX file descriptor and closes it once.
#ifndef ZIP_PLATFORM_FILEDESCRIPTOR_H
#define ZIP_PLATFORM_FILEDESCRIPTOR_H

#include <cstddef>
#include <cstdint>

class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : mFd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : mFd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int Get() const noexcept { return mFd; }
    bool IsValid() const noexcept { return mFd >= 0; }
    int Release() noexcept;
    // Closes the descriptor; answers 0 or the errno of a failed close(2).
    int Close() noexcept;

    // Positioned reads and writes that go on after a partial transfer or an
    // interruption, answering 0 or the errno. A read stops early only at the
    // end of the file or on failure (done says how many bytes came); a write
    // puts every byte or fails, a write that takes nothing being ENOSPC (a
    // full disk, never a silent gap).
    int ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& done) const noexcept;
    int WriteAt(std::uint64_t offset, const void* data, std::size_t count) const noexcept;

private:
    int mFd = -1;
};

#endif // ZIP_PLATFORM_FILEDESCRIPTOR_H
