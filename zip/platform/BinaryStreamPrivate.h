// StreamStorage: where a BinaryStream's bytes live (memory, or a file with buffers).
#ifndef ZIP_PLATFORM_BINARYSTREAMPRIVATE_H
#define ZIP_PLATFORM_BINARYSTREAMPRIVATE_H

#include "FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Positioned access; every failure answers False (or a short count) and puts
// the errno into `error`.
class StreamStorage {
public:
    virtual ~StreamStorage() = default;
    // Fewer bytes than asked at the end of the data or on failure.
    virtual std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count, int& error) = 0;
    virtual bool WriteAt(std::uint64_t position, const void* data, std::size_t count, int& error) = 0;
    virtual bool Length(std::uint64_t& length, int& error) = 0;
    virtual bool SetLength(std::uint64_t length, int& error) = 0;
    virtual bool Flush(int& error) = 0;
    virtual bool Close(int& error) = 0;
    // Forgets a sticky write failure (writes that failed stay undone).
    virtual void ClearWriteError() = 0;
    virtual bool IsWritable() const = 0;
    // The file's descriptor; -1 for memory.
    virtual int Descriptor() const = 0;
};

std::unique_ptr<StreamStorage> MakeMemoryStorage(std::string bytes);
std::unique_ptr<StreamStorage> MakeFileStorage(FileDescriptor fd, bool writable);

#endif // ZIP_PLATFORM_BINARYSTREAMPRIVATE_H
