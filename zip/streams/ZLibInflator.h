// ZLibInflator: decompresses a zlib stream, pushed in by the caller or pulled from a readable source.
#ifndef ZIP_STREAMS_ZLIBINFLATOR_H
#define ZIP_STREAMS_ZLIBINFLATOR_H

#include "IStreamReader.h"
#include "ZLibStream.h"

#include <cstdint>
#include <memory>
#include <string>

class Readable;

// Two modes, fixed at construction:
//  - push mode: Inflate hands in compressed bytes; the output goes to the
//    WriteProc in pieces of up to 64 KiB;
//  - pull mode: Read asks for output; the inflater takes compressed bytes
//    from its source one chunk at a time (4096 bytes unless told otherwise),
//    inflates straight into the caller's buffer, and keeps a running CRC-32
//    of what it returns (once enabled) and two flags: finished and data
//    error.
//
// The end of a zip member's data. Member data is raw deflate data behind the
// zlib header 0x78 0x9C that ZipBinaryStreamReader puts in front; no Adler-32
// value follows it. Pull mode therefore counts the stream as finished in
// either of two ways: zlib reports the end of a complete zlib stream (its
// Adler-32 checked unless SkipCheckValue), or the final deflate block has
// been decoded and the source has no further bytes. A stream cut off earlier
// never finishes; a damaged one finishes with a data error.
//
// Raises ZLibStreamException when zlib is missing, refuses to initialise, or
// reports a stream error (-2). Used by one thread at a time.
class ZLibInflator : public ZLibStream, public IStreamReader {
public:
    // Push mode.
    explicit ZLibInflator(WriteProc writer);
    // Pull mode over source, which the inflater shares with its maker (the
    // archive reader asks the source how much is left while inflating).
    explicit ZLibInflator(std::shared_ptr<Readable> source);
    ~ZLibInflator() override;

    // The running CRC-32, 0..4294967295.
    std::int64_t CRC() const { return mCRC; }
    // Turns the running CRC on; it is not reset.
    void EnableCRCCalculation() { mCalcCRC = true; }
    // Until Reset, zlib neither computes nor checks the zlib stream's own
    // Adler-32: for data whose check value never comes (zip member data
    // behind its synthetic header, checked by CRC-32 instead). A stream that
    // carries one then ends without comparing it. With a zlib older than
    // 1.2.9 nothing changes but the time it takes.
    void SkipCheckValue();
    bool HadDataError() const { return mDataError; }
    bool IsFinished() const { return mFinished; }
    // -1 after a data error, else 0.
    std::int64_t LastError() const { return mDataError ? -1 : 0; }
    // The compressed bytes consumed so far.
    std::uint32_t TotalIn() const { return TotalInCount(); }

    // Push mode: inflates size bytes at data. consumed tells how much input
    // zlib took and finished whether the stream ended. False when zlib
    // found the data damaged or the writer refused output. Size 0 does
    // nothing and answers True. Raises NilObjectException in pull mode.
    bool Inflate(const void* data, std::uint32_t size, std::uint32_t& consumed, bool& finished,
                 std::any& userData);

    // Pull mode: up to size bytes into buffer; answers how many. A call ends
    // when the buffer is full, the stream ended or broke, or the source has
    // nothing more. chunk 0 means 4096. Raises NilObjectException in push
    // mode.
    std::uint32_t Read(void* buffer, std::uint32_t size, std::uint32_t chunk);
    // Pull mode: up to count bytes as a byte string.
    std::string Read(std::int64_t count) override;

    // Ready for a new stream; the CRC is off and 0 again.
    void Reset() override;

private:
    void Initialise();

    std::shared_ptr<Readable> mReader;
    std::string mInput; // pull mode: the compressed block most recently received
    bool mCalcCRC = false;
    bool mCheckValueSkipped = false;
    std::uint32_t mCRC = 0;
    bool mFinished = false;
    bool mDataError = false;
    bool mFinalBlockDecoded = false;
    bool mSourceExhausted = false;
};

#endif // ZIP_STREAMS_ZLIBINFLATOR_H
