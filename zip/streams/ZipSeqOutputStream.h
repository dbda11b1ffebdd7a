// ZipSeqOutputStream: an archive stream for a destination that takes bytes strictly in order and cannot seek.
#ifndef ZIP_STREAMS_ZIPSEQOUTPUTSTREAM_H
#define ZIP_STREAMS_ZIPSEQOUTPUTSTREAM_H

#include "zip/platform/BinaryStream.h"
#include "zip/platform/MemoryBlock.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The archive's sequential-writing mode writes everything through it; every
// write (Write, WriteUInt16, WriteUInt32 and the base's other writing
// operations, which all come through Write) goes to the Write handler instead
// of the in-memory base. SeqStreamLength counts the bytes the handler
// accepted, which is the archive's offset in this mode. Close raises the
// Close handler (each time) and nothing else; the base stays as it is, and
// so does it when the archive sets the stream's length after its directory:
// SetLength succeeds and costs nothing, whatever the archive's size.
// Handlers run synchronously on the writing thread; an exception a handler
// raises passes through to the writer.
class ZipSeqOutputStream : public BinaryStream {
public:
    // Receives the bytes to emit; sets error to True when it did not take
    // them. The block of WriteUInt16 and WriteUInt32 is reused by the next
    // write of that width: copy its bytes to keep them.
    using WriteHandler = std::function<void(const MemoryBlock& bytes, bool& error)>;
    using CloseHandler = std::function<void()>;

    ZipSeqOutputStream();

    void SetWriteHandler(WriteHandler handler) { mWriteHandler = std::move(handler); }
    void SetCloseHandler(CloseHandler handler) { mCloseHandler = std::move(handler); }

    // False when the handler refused the bytes: they are not counted, and
    // SeqStreamHadError is True from then on. With no handler every write
    // counts and its bytes go nowhere.
    bool Write(std::string_view bytes) override;
    bool WriteUInt16(std::uint16_t value) override;
    bool WriteUInt32(std::uint32_t value) override;
    bool SetLength(std::uint64_t) override { return true; }
    void Close() override;

    std::uint64_t SeqStreamLength() const { return mCurrLength; }
    bool SeqStreamHadError() const { return mError; }

private:
    bool myWrite(const MemoryBlock& block);

    MemoryBlock mBuffer16;
    MemoryBlock mBuffer32;
    std::uint64_t mCurrLength = 0;
    bool mError = false;
    WriteHandler mWriteHandler;
    CloseHandler mCloseHandler;
};

#endif // ZIP_STREAMS_ZIPSEQOUTPUTSTREAM_H
