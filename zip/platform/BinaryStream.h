// BinaryStream: a positioned byte stream over a file or over memory, with 64-bit positions.
#ifndef ZIP_PLATFORM_BINARYSTREAM_H
#define ZIP_PLATFORM_BINARYSTREAM_H

#include "Readable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class FolderItem;
class StreamStorage;

// The archive stream and the stream under the file readers and writers.
//
// Errors: a failed read gives fewer bytes than asked (ReadError tells a
// failure from the end of data); a failed or short write answers False and
// the stream's write error is sticky: every later write and flush answers
// False too. The errno of the last failure is LastErrorCode. Writes to a file
// are buffered; a flush, a read, a length query and Close push them out and
// check every byte count, so a full disk always surfaces as a False result.
// Any operation on a closed stream raises IOException.
//
// Not thread-safe: one thread uses a stream at a time.
class BinaryStream : public Readable {
public:
    // A stream over bytes in memory, readable and writable, at position 0.
    explicit BinaryStream(std::string bytes = {});
    // A stream over one of the platform layer's own storages (Open, Create).
    explicit BinaryStream(std::unique_ptr<StreamStorage> storage);

    // Opens the existing file at item, read-only or read-write. A writable
    // open refuses a symbolic link (ELOOP) instead of writing through it.
    // Answers nullptr on failure, with errno in item.LastErrorCode().
    static std::unique_ptr<BinaryStream> Open(const FolderItem& item, bool writable);
    // Creates the file at item for reading and writing. Without overwrite it
    // fails when anything, a dangling link included, is at the path
    // (EEXIST); with overwrite an existing file is emptied. Never follows a
    // link. A file made new gets the permission bits of mode less the umask.
    // Answers nullptr on failure, with errno in item.LastErrorCode().
    static std::unique_ptr<BinaryStream> Create(const FolderItem& item, bool overwrite, std::uint32_t mode = 0666);

    ~BinaryStream() override;
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    bool IsOpen() const noexcept { return mStorage != nullptr; }
    bool IsWritable() const;

    // Readable: up to count bytes from the position, raw (the encoding is
    // ignored). Whatever count says, at most 64 KiB or the bytes left,
    // whichever is more, are allocated.
    bool EndOfFile() override;
    std::string Read(std::int64_t count, const TextEncoding* encoding = nullptr) override;
    bool ReadError() const override { return mReadError; }
    // Up to count bytes into buffer; answers how many came.
    std::size_t ReadBytes(void* buffer, std::size_t count);

    // Typed reads in the stream's byte order; missing bytes at the end read
    // as zero.
    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::uint64_t ReadUInt64();
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

    // Writes at the position and moves past the bytes; False when they were
    // not all accepted.
    virtual bool Write(std::string_view bytes);
    bool WriteBytes(const void* data, std::size_t count);
    bool WriteUInt8(std::uint8_t value);
    virtual bool WriteUInt16(std::uint16_t value);
    virtual bool WriteUInt32(std::uint32_t value);
    bool WriteUInt64(std::uint64_t value);

    std::uint64_t Position() const noexcept { return mPosition; }
    // Any position, also beyond the end (a later write there leaves a gap).
    void SetPosition(std::uint64_t position);
    std::uint64_t Length();
    // Cuts or extends (a gap of zeros, sparse on disk) the stream; the
    // position does not move. False on failure.
    virtual bool SetLength(std::uint64_t length);

    // Pushes buffered writes to the file; False when any write failed.
    bool Flush();
    // Flushes, then asks the system to put the file's data on its disk
    // (fsync); False when either fails. A stream over memory only flushes.
    bool Sync();

    // A file's owner, group and permission bits.
    struct Ownership {
        std::uint32_t user;
        std::uint32_t group;
        std::uint32_t mode; // the permission bits, 07777 at most
    };
    // The file's (fstat); none for a stream over memory or when the system
    // call fails.
    std::optional<Ownership> FileOwnership();
    // Gives the file that owner and group as far as this process may (only a
    // privileged one can give a file away; the file then stays its maker's,
    // which is no failure), then those permission bits. False when the bits
    // cannot be set. A stream over memory has none to set: True.
    bool SetFileOwnership(const Ownership& ownership);
    // Flushes and releases the file; harmless on a closed stream.
    virtual void Close();
    // Like Close, and answers whether every write reached the file and the
    // file closed cleanly (False after any earlier write error as well).
    bool CloseChecked();

    bool LittleEndian() const noexcept { return mLittleEndian; }
    void SetLittleEndian(bool littleEndian) noexcept { mLittleEndian = littleEndian; }
    bool WriteError() const noexcept { return mWriteError; }
    // Lets writes go on after a failure the writer has dealt with (the archive
    // writer, after a member or directory that did not fit on the disk). The
    // bytes of the failed writes are not on the file.
    void ClearWriteError();
    int LastErrorCode() const noexcept { return mLastErrorCode; }

private:
    static std::unique_ptr<BinaryStream> OpenFile(const FolderItem& item, int flags, bool writable,
                                                  std::uint32_t mode = 0666);
    StreamStorage& Storage() const;
    void NoteFailure(int errorCode);

    std::unique_ptr<StreamStorage> mStorage;
    std::uint64_t mPosition = 0;
    bool mLittleEndian = true;
    bool mReadError = false;
    bool mWriteError = false;
    int mLastErrorCode = 0;
};

#endif // ZIP_PLATFORM_BINARYSTREAM_H
