// StringWriter: a sequential destination that collects what is written in a growing memory block.
#ifndef ZIP_STREAMS_STRINGWRITER_H
#define ZIP_STREAMS_STRINGWRITER_H

#include "SeqDataOutputStream.h"

#include <cstdint>
#include <memory>

class MemoryBlock;

// The block grows by half its size, and by at least 65636 bytes, whenever a
// write runs past it, and is cut to the bytes written at Close. Each Open
// starts again at position 0 in the same block, so a caller that keeps
// WrittenData while the writer is used again sees the block change.
//
// PreAllocate reserves at most 16 MiB however large the announced size: the
// size comes from an archive header and must not drive an allocation; writes
// still grow the block as far as their bytes need.
//
// Never reports an error (Write, Skip, Flush and Close answer True); only a
// block that cannot grow stops it (OutOfMemoryException). Write and Skip on a
// closed writer raise RuntimeException.
class StringWriter : public SeqDataOutputStream {
public:
    static constexpr std::uint64_t kPreAllocateLimit = 16 * 1024 * 1024;

    StringWriter();
    ~StringWriter() override;

    void ClearError() override {}
    bool Close() override;
    bool Flush() override { return true; }
    void GetErrorDescription(std::int64_t& code, std::string& message) override;
    bool Open() override;
    void PreAllocate(std::uint64_t size) override;
    bool Skip(std::uint64_t count) override;
    bool Write(std::string_view data) override;

    // The block itself, not a copy.
    std::shared_ptr<MemoryBlock> WrittenData() const { return mBuffer; }

private:
    void allocSpace(std::uint64_t end);

    std::shared_ptr<MemoryBlock> mBuffer;
    bool mOpened = false;
    std::uint64_t mWritten = 0;
};

#endif // ZIP_STREAMS_STRINGWRITER_H
