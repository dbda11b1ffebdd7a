// FileDescriptor: owns one POSIX file descriptor and closes it once.
#ifndef ZIP_PLATFORM_FILEDESCRIPTOR_H
#define ZIP_PLATFORM_FILEDESCRIPTOR_H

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

private:
    int mFd = -1;
};

#endif // ZIP_PLATFORM_FILEDESCRIPTOR_H
