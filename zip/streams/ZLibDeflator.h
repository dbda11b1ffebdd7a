// ZLibDeflator: compresses bytes into a zlib stream handed to a callback, with a running CRC-32 of the input.
#ifndef ZIP_STREAMS_ZLIBDEFLATOR_H
#define ZIP_STREAMS_ZLIBDEFLATOR_H

#include "IStreamWriter.h"
#include "ZLibStream.h"

#include <cstdint>
#include <string_view>

class MemoryBlock;

// The output (zlib header, deflate data, Adler-32 value) reaches the writer
// in pieces of up to 64 KiB. With level -1 (zlib's default) the header is
// 0x78 0x9C, the one ZipBinaryStreamWriter accepts.
//
// fresh -> writing (Write, or Deflate with NoFlush) -> finished (Finish). After
// Finish only another Finish is accepted; a Write raises ZLibStreamException
// (-2). Reset starts over with the CRC off. Used by one thread at a time.
class ZLibDeflator : public ZLibStream, public IStreamWriter {
public:
    // level: -1 for zlib's default, or 0..9; zlib refuses others, and the
    // construction then raises ZLibStreamException with zlib's result.
    ZLibDeflator(WriteProc writer, std::int64_t level);
    ~ZLibDeflator() override;

    // The running CRC-32 of the input given while it was on, 0..4294967295.
    std::int64_t CRC() const { return mCRC; }
    // Turns the running CRC on; it is not reset.
    void EnableCRCCalculation() { mCalcCRC = true; }
    std::int64_t LastError() const { return 0; }

    // Compresses size bytes at data with the flush code. The whole input is
    // counted in the CRC first. False when the writer refused output (the
    // rest of the input is dropped). Raises ZLibStreamException on zlib's
    // stream error (-2), on input left unconsumed (101) and on a Finish that
    // did not end the stream (102).
    bool Deflate(const void* data, std::uint32_t size, FlushCode flush, std::any& userData);
    // Compress the whole block or byte string with no flush; the writer's
    // answer is not reported.
    void Write(const MemoryBlock& block);
    void Write(std::string_view bytes) override;
    // Ends the stream and hands out the rest, the Adler-32 value included.
    void Finish();

    // Ready for a new stream with the same level; the CRC is off and 0 again.
    void Reset() override;

private:
    bool mCalcCRC = false;
    std::uint32_t mCRC = 0;
};

#endif // ZIP_STREAMS_ZLIBDEFLATOR_H
