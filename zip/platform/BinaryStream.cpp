// BinaryStream: a positioned byte stream over a file or over memory, with 64-bit positions.
#include "BinaryStream.h"

#include "BinaryStreamPrivate.h"
#include "ByteOrder.h"
#include "Exceptions.h"
#include "FolderItem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to this many bytes do not ask the length first (see Read).
constexpr std::uint64_t kReadWithoutLength = 64 * 1024;

} // namespace

BinaryStream::BinaryStream(std::string bytes) : mStorage(MakeMemoryStorage(std::move(bytes))) {}

BinaryStream::BinaryStream(std::unique_ptr<StreamStorage> storage) : mStorage(std::move(storage)) {}

BinaryStream::~BinaryStream()
{
    if (mStorage) {
        int error = 0;
        mStorage->Close(error);
    }
}

std::unique_ptr<BinaryStream> BinaryStream::OpenFile(const FolderItem& item, int flags, bool writable,
                                                     std::uint32_t mode)
{
    const std::string& path = item.NativePath();
    if (path.empty()) {
        item.SetLastErrorCode(ENOENT);
        return nullptr;
    }
    FileDescriptor fd(::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode & 07777)));
    if (!fd.IsValid()) {
        item.SetLastErrorCode(errno);
        return nullptr;
    }
    // open(2) refuses a folder for writing (EISDIR) but opens one for
    // reading: only then is there something to look at.
    struct stat st {};
    if (!writable && (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode))) {
        item.SetLastErrorCode(S_ISDIR(st.st_mode) ? EISDIR : errno);
        return nullptr;
    }
    item.SetLastErrorCode(0);
    return std::make_unique<BinaryStream>(MakeFileStorage(std::move(fd), writable));
}

std::unique_ptr<BinaryStream> BinaryStream::Open(const FolderItem& item, bool writable)
{
    return OpenFile(item, writable ? O_RDWR | O_NOFOLLOW : O_RDONLY, writable);
}

std::unique_ptr<BinaryStream> BinaryStream::Create(const FolderItem& item, bool overwrite, std::uint32_t mode)
{
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | (overwrite ? O_TRUNC : O_EXCL);
    return OpenFile(item, flags, true, mode);
}

StreamStorage& BinaryStream::Storage() const
{
    if (!mStorage)
        throw IOException("The stream is closed");
    return *mStorage;
}

void BinaryStream::NoteFailure(int errorCode)
{
    if (errorCode != 0)
        mLastErrorCode = errorCode;
}

bool BinaryStream::IsWritable() const
{
    return mStorage && mStorage->IsWritable();
}

bool BinaryStream::EndOfFile()
{
    return mPosition >= Length();
}

std::string BinaryStream::Read(std::int64_t count, const TextEncoding*)
{
    if (count < 1)
        return {};
    // Asking a file for its length is a system call, and the inflater reads
    // its input in many small pieces: a small read takes its room at once
    // and gives back what did not come; only a larger count, which may come
    // from a damaged header, is held to the bytes left.
    auto size = static_cast<std::uint64_t>(count);
    if (size > kReadWithoutLength) {
        const std::uint64_t length = Length();
        if (mPosition >= length)
            return {};
        size = std::min(size, length - mPosition);
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    bytes.resize(ReadBytes(bytes.data(), bytes.size()));
    return bytes;
}

std::size_t BinaryStream::ReadBytes(void* buffer, std::size_t count)
{
    int error = 0;
    const std::size_t n = Storage().ReadAt(mPosition, buffer, count, error);
    mReadError = error != 0;
    NoteFailure(error);
    mPosition += n;
    return n;
}

namespace {

template <typename T>
T ReadValue(BinaryStream& stream)
{
    std::uint8_t bytes[sizeof(T)] = {};
    stream.ReadBytes(bytes, sizeof bytes);
    return ByteOrder::Load<T>(bytes, stream.LittleEndian());
}

template <typename T>
bool WriteValue(BinaryStream& stream, T value)
{
    std::uint8_t bytes[sizeof(T)];
    ByteOrder::Store<T>(bytes, value, stream.LittleEndian());
    return stream.Write(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

} // namespace

std::uint8_t BinaryStream::ReadUInt8() { return ReadValue<std::uint8_t>(*this); }
std::uint16_t BinaryStream::ReadUInt16() { return ReadValue<std::uint16_t>(*this); }
std::uint32_t BinaryStream::ReadUInt32() { return ReadValue<std::uint32_t>(*this); }
std::uint64_t BinaryStream::ReadUInt64() { return ReadValue<std::uint64_t>(*this); }

bool BinaryStream::Write(std::string_view bytes)
{
    if (bytes.empty()) {
        Storage();
        return !mWriteError;
    }
    int error = 0;
    if (!Storage().WriteAt(mPosition, bytes.data(), bytes.size(), error)) {
        mWriteError = true;
        NoteFailure(error);
        return false;
    }
    mPosition += bytes.size();
    return true;
}

bool BinaryStream::WriteBytes(const void* data, std::size_t count)
{
    // Through Write, so a subclass that redirects writes sees these too.
    return Write(std::string_view(static_cast<const char*>(data), count));
}

bool BinaryStream::WriteUInt8(std::uint8_t value) { return WriteValue(*this, value); }
bool BinaryStream::WriteUInt16(std::uint16_t value) { return WriteValue(*this, value); }
bool BinaryStream::WriteUInt32(std::uint32_t value) { return WriteValue(*this, value); }
bool BinaryStream::WriteUInt64(std::uint64_t value) { return WriteValue(*this, value); }

void BinaryStream::SetPosition(std::uint64_t position)
{
    Storage();
    mPosition = position;
}

std::uint64_t BinaryStream::Length()
{
    int error = 0;
    std::uint64_t length = 0;
    if (!Storage().Length(length, error)) {
        NoteFailure(error);
        return 0;
    }
    // A buffered write that failed while being pushed out is the writer's
    // error, even though it surfaced here.
    if (error != 0) {
        mWriteError = true;
        NoteFailure(error);
    }
    return length;
}

bool BinaryStream::SetLength(std::uint64_t length)
{
    int error = 0;
    const bool ok = Storage().SetLength(length, error);
    NoteFailure(error);
    return ok;
}

void BinaryStream::ClearWriteError()
{
    Storage().ClearWriteError();
    mWriteError = false;
}

bool BinaryStream::Flush()
{
    int error = 0;
    if (!Storage().Flush(error)) {
        mWriteError = true;
        NoteFailure(error);
        return false;
    }
    return !mWriteError;
}

bool BinaryStream::Sync()
{
    if (!Flush())
        return false;
    const int fd = Storage().Descriptor();
    if (fd < 0)
        return true;
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        NoteFailure(errno);
        return false;
    }
    return true;
}

std::optional<BinaryStream::Ownership> BinaryStream::FileOwnership()
{
    const int fd = Storage().Descriptor();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return std::nullopt;
    return Ownership{st.st_uid, st.st_gid, static_cast<std::uint32_t>(st.st_mode & 07777)};
}

bool BinaryStream::SetFileOwnership(const Ownership& ownership)
{
    const int fd = Storage().Descriptor();
    if (fd < 0)
        return true;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_uid != ownership.user || st.st_gid != ownership.group)) {
        // A process that may not give the file away may still give it the
        // group, when its user is a member of it.
        [[maybe_unused]] const bool given = ::fchown(fd, ownership.user, ownership.group) == 0
                                            || ::fchown(fd, static_cast<uid_t>(-1), ownership.group) == 0;
    }
    // After the owner: a change of owner may clear the set-user-ID and
    // set-group-ID bits.
    if (::fchmod(fd, static_cast<mode_t>(ownership.mode & 07777)) != 0) {
        NoteFailure(errno);
        return false;
    }
    return true;
}

void BinaryStream::Close()
{
    CloseChecked();
}

bool BinaryStream::CloseChecked()
{
    if (!mStorage)
        return true;
    int error = 0;
    const bool ok = mStorage->Close(error);
    mStorage.reset();
    if (!ok) {
        mWriteError = true;
        NoteFailure(error);
    }
    return ok && !mWriteError;
}
