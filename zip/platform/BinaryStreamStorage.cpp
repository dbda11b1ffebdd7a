// The two storages of a BinaryStream: a string in memory and a buffered file.
#include "BinaryStreamPrivate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class MemoryStorage final : public StreamStorage {
public:
    explicit MemoryStorage(std::string bytes) : mBytes(std::move(bytes)) {}

    std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count, int&) override
    {
        if (position >= mBytes.size())
            return 0;
        const std::size_t n = std::min<std::uint64_t>(count, mBytes.size() - position);
        std::memcpy(buffer, mBytes.data() + position, n);
        return n;
    }

    bool WriteAt(std::uint64_t position, const void* data, std::size_t count, int& error) override
    {
        if (count == 0)
            return true;
        if (position > std::numeric_limits<std::size_t>::max() - count) {
            error = EFBIG;
            return false;
        }
        const std::size_t end = static_cast<std::size_t>(position) + count;
        if (end > mBytes.size())
            mBytes.resize(end, '\0');
        std::memcpy(mBytes.data() + position, data, count);
        return true;
    }

    bool Length(std::uint64_t& length, int&) override
    {
        length = mBytes.size();
        return true;
    }

    bool SetLength(std::uint64_t length, int& error) override
    {
        if (length > mBytes.max_size()) {
            error = EFBIG;
            return false;
        }
        mBytes.resize(static_cast<std::size_t>(length), '\0');
        return true;
    }

    bool Flush(int&) override { return true; }
    bool Close(int&) override { return true; }
    void ClearWriteError() override {}
    bool IsWritable() const override { return true; }
    int Descriptor() const override { return -1; }

private:
    std::string mBytes;
};

// Reads go through one 64 KiB window, so the many small field reads of
// header parsing cost no system call each; writes that follow each other
// collect in a second buffer. Any failed write is sticky.
class FileStorage final : public StreamStorage {
public:
    FileStorage(FileDescriptor fd, bool writable) : mFd(std::move(fd)), mWritable(writable) {}

    std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count, int& error) override
    {
        // Pending writes first, so a read sees them; a failure here is the
        // writer's to report, the read goes on with what the file holds.
        int ignored = 0;
        FlushWrites(ignored);
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const std::uint64_t at = position + done;
            if (at >= mReadStart && at < mReadStart + mReadLength) {
                const std::size_t offset = static_cast<std::size_t>(at - mReadStart);
                const std::size_t n = std::min(count - done, mReadLength - offset);
                std::memcpy(out + done, mReadBuffer.data() + offset, n);
                done += n;
                continue;
            }
            if (count - done >= kBufferSize) {
                done += ReadDirect(at, out + done, count - done, error);
                break;
            }
            mReadBuffer.resize(kBufferSize);
            mReadLength = 0;
            mReadStart = at;
            const std::size_t n = ReadDirect(at, mReadBuffer.data(), kBufferSize, error);
            mReadLength = n;
            if (n == 0)
                break;
        }
        return done;
    }

    bool WriteAt(std::uint64_t position, const void* data, std::size_t count, int& error) override
    {
        if (!mWritable) {
            error = EBADF;
            return false;
        }
        if (mWriteFailed) {
            error = mWriteErrno;
            return false;
        }
        mReadLength = 0;
        const auto* bytes = static_cast<const char*>(data);
        // Bytes that fall within what is still buffered replace it there (the
        // archive writer patching a member's header behind its data).
        if (!mWriteBuffer.empty() && position >= mWriteStart
            && position - mWriteStart + count <= mWriteBuffer.size()) {
            std::memcpy(mWriteBuffer.data() + (position - mWriteStart), bytes, count);
            return true;
        }
        if (!mWriteBuffer.empty() && position == mWriteStart + mWriteBuffer.size()
            && mWriteBuffer.size() + count <= kBufferSize) {
            mWriteBuffer.insert(mWriteBuffer.end(), bytes, bytes + count);
            return true;
        }
        if (!FlushWrites(error))
            return false;
        if (count >= kBufferSize)
            return WriteDirect(position, bytes, count, error);
        // The buffer grows with the writes, up to kBufferSize: a small file
        // written at once costs no 64 KB block.
        mWriteBuffer.assign(bytes, bytes + count);
        mWriteStart = position;
        return true;
    }

    bool Length(std::uint64_t& length, int& error) override
    {
        FlushWrites(error);
        struct stat st {};
        if (::fstat(mFd.Get(), &st) != 0) {
            error = errno;
            return false;
        }
        length = static_cast<std::uint64_t>(st.st_size);
        return true;
    }

    bool SetLength(std::uint64_t length, int& error) override
    {
        if (!FlushWrites(error))
            return false;
        mReadLength = 0;
        if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            error = EFBIG;
            return false;
        }
        int rc;
        do
            rc = ::ftruncate(mFd.Get(), static_cast<off_t>(length));
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            error = errno;
            return false;
        }
        return true;
    }

    bool Flush(int& error) override
    {
        if (!FlushWrites(error))
            return false;
        if (mWriteFailed) {
            error = mWriteErrno;
            return false;
        }
        return true;
    }

    bool Close(int& error) override
    {
        bool ok = Flush(error);
        if (const int rc = mFd.Close(); rc != 0) {
            error = rc;
            ok = false;
        }
        return ok;
    }

    // Pending writes are kept: a failure has already emptied the buffer.
    void ClearWriteError() override
    {
        mWriteFailed = false;
        mWriteErrno = 0;
    }

    bool IsWritable() const override { return mWritable; }
    int Descriptor() const override { return mFd.Get(); }

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    std::size_t ReadDirect(std::uint64_t position, char* buffer, std::size_t count, int& error)
    {
        std::size_t done = 0;
        if (const int rc = mFd.ReadAt(position, buffer, count, done); rc != 0)
            error = rc;
        return done;
    }

    // Writes every byte or records the failure: a short write (a full disk,
    // also inside a preallocated file) is an error, never a silent gap.
    bool WriteDirect(std::uint64_t position, const char* data, std::size_t count, int& error)
    {
        if (const int rc = mFd.WriteAt(position, data, count); rc != 0) {
            mWriteFailed = true;
            mWriteErrno = rc;
            error = rc;
            return false;
        }
        return true;
    }

    bool FlushWrites(int& error)
    {
        if (mWriteBuffer.empty())
            return true;
        const bool ok = WriteDirect(mWriteStart, mWriteBuffer.data(), mWriteBuffer.size(), error);
        mWriteBuffer.clear();
        return ok;
    }

    FileDescriptor mFd;
    bool mWritable;
    std::vector<char> mReadBuffer;
    std::uint64_t mReadStart = 0;
    std::size_t mReadLength = 0;
    std::vector<char> mWriteBuffer;
    std::uint64_t mWriteStart = 0;
    bool mWriteFailed = false;
    int mWriteErrno = 0;
};

} // namespace

std::unique_ptr<StreamStorage> MakeMemoryStorage(std::string bytes)
{
    return std::make_unique<MemoryStorage>(std::move(bytes));
}

std::unique_ptr<StreamStorage> MakeFileStorage(FileDescriptor fd, bool writable)
{
    return std::make_unique<FileStorage>(std::move(fd), writable);
}
