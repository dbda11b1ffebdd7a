// ResourceFork: an item's resource fork, opened and read or written at a mark, kept in the item's AppleDouble file.
#include "ResourceFork.h"

#include "AppleDoubleFile.h"
#include "FSRef.h"

#include <cerrno>
#include <sys/stat.h>

// Only ResourceFork can make a Key, so only Open can call this constructor through make_unique.
ResourceFork::ResourceFork(Key, std::unique_ptr<AppleDoubleFile> file, bool writable)
    : mFile(std::move(file)), mWritable(writable)
{
}

ResourceFork::~ResourceFork()
{
    // The result of Close is dropped here.
    Close();
}

int ResourceFork::ResultFromErrno(int error)
{
    // Any errno not listed becomes ioErr; for example EDQUOT becomes dskFulErr.
    switch (error) {
    case 0: return noErr;
    case ENOENT:
    case ENOTDIR: return fnfErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dskFulErr;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP: return permErr;
    case EINVAL: return paramErr;
    case ENAMETOOLONG: return bdNamErr;
    default: return ioErr;
    }
}

int ResourceFork::Open(const FSRef& ref, bool forWriting, std::unique_ptr<ResourceFork>& fork)
{
    fork.reset();
    struct stat st {};
    // The item itself must exist even for reading; a missing item gives fnfErr.
    if (::lstat(ref.path.c_str(), &st) != 0)
        return ResultFromErrno(errno);
    std::unique_ptr<AppleDoubleFile> file;
    const int rc = AppleDoubleFile::Open(ref.path, forWriting, file);
    // For reading, a missing AppleDouble file still gives a fork without a file, which reads as
    // empty; for writing, every error fails the open.
    if (rc != 0 && !(rc == ENOENT && !forWriting))
        return ResultFromErrno(rc);
    fork = std::make_unique<ResourceFork>(Key(), std::move(file), forWriting);
    return noErr;
}

int ResourceFork::GetSize(std::uint64_t& size) const
{
    size = mFile ? mFile->ForkLength() : 0;
    return noErr;
}

int ResourceFork::SetSize(std::uint64_t size)
{
    // A read-only fork or one without a file refuses with wrPermErr.
    if (!mWritable || !mFile)
        return wrPermErr;
    const int rc = ResultFromErrno(mFile->SetForkLength(size));
    // The mark is pulled back when the fork shrinks: mark 100 with new size 40 becomes 40.
    if (rc == noErr && mMark > size)
        mMark = size;
    return rc;
}

int ResourceFork::Read(void* buffer, std::size_t count, std::size_t& done)
{
    done = 0;
    if (mFile) {
        // Without a file done stays 0, so reading gives no data with noErr rather than eofErr.
        if (const int rc = mFile->ReadFork(mMark, buffer, count, done); rc != 0)
            return ResultFromErrno(rc);
    }
    mMark += done;
    return noErr;
}

int ResourceFork::Write(const void* data, std::size_t count, std::size_t& done)
{
    done = 0;
    if (!mWritable || !mFile)
        return wrPermErr;
    if (const int rc = mFile->WriteFork(mMark, data, count); rc != 0)
        return ResultFromErrno(rc);
    // The whole count is reported, or nothing on failure.
    done = count;
    mMark += count;
    return noErr;
}

int ResourceFork::GetPosition(std::uint64_t& position) const
{
    position = mMark;
    return noErr;
}

int ResourceFork::SetPosition(std::uint64_t position)
{
    // Any position is accepted, even one past the end of the fork.
    mMark = position;
    return noErr;
}

int ResourceFork::Close()
{
    if (!mFile)
        return noErr;
    const int rc = mFile->Close();
    // The file is let go even when its close failed, so a second Close answers noErr.
    mFile.reset();
    return ResultFromErrno(rc);
}
