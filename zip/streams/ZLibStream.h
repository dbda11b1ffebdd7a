// ZLibStream: what the zlib inflater and deflater share: zlib's stream record, the output buffer, CRC-32, the probe.
#ifndef ZIP_STREAMS_ZLIBSTREAM_H
#define ZIP_STREAMS_ZLIBSTREAM_H

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MemoryBlock;
struct z_stream_s;

// zlib is bound by name at run time ("libz.so.1") and probed once per
// process; see IsZLibAvailable. The layer raises ZLibStreamException for a
// missing library, for zlib's refusals and for its own checks, and catches
// nothing. zlib's result codes are signed 32-bit values.
//
// A stream object is used by one thread at a time; the shared functions may
// be called from any thread.
class ZLibStream {
public:
    // The output callback of push mode. The bytes are valid only during the
    // call (the buffer is reused). True goes on; False makes the operation
    // that called it stop at once and report failure. userData is the value
    // the caller of that operation passed, handed through untouched.
    using WriteProc = std::function<bool(const std::uint8_t* data, std::uint32_t count, std::any& userData)>;

    // zlib's flush codes.
    enum class FlushCode : int {
        NoFlush = 0,
        PartialFlush = 1,
        SyncFlush = 2,
        FullFlush = 3,
        Finish = 4,
        Block = 5,
        Trees = 6,
    };

    static constexpr std::uint32_t kOutputBufferSize = 65536;

    virtual ~ZLibStream();
    ZLibStream(const ZLibStream&) = delete;
    ZLibStream& operator=(const ZLibStream&) = delete;

    // Whether zlib can be used. The first call in the process looks for the
    // library and, when it is missing, logs "ZLibStream fatal error: zlib
    // library is missing at libz.so.1" (once). With raise, a missing zlib
    // raises ZLibStreamException (no stream, code -1).
    static bool IsZLibAvailable(bool raise);
    // zlib's version text; "" when zlib is missing (nothing is raised).
    static std::string Version();
    // zlib's crc32 continued from crc over length bytes at data. Raises when
    // zlib is missing.
    static std::uint32_t CRC32(std::uint32_t crc, const void* data, std::uint32_t length);
    // The same over a byte string of any length.
    static std::uint32_t CRC32(std::uint32_t crc, std::string_view bytes);
    // The CRC-32 of the whole block, from the initial value 0.
    static std::uint32_t CRC32(const MemoryBlock& block);

    // zlib's last error text for this stream; "" when it has set none.
    virtual std::string Message() const;
    // The output callback from now on (push mode), for a stream that is
    // kept and reset for another destination.
    void SetWriter(WriteProc writer) { mWriter = std::move(writer); }
    // Clears the record's input and output counters and input pointer; the
    // subclasses reset zlib's own state first.
    virtual void Reset();

    // The compressed (inflater) or uncompressed (deflater) bytes consumed,
    // and the bytes produced, as zlib counts them, low 32 bits.
    std::uint32_t TotalInCount() const;
    std::uint32_t TotalOutCount() const;

protected:
    // Push mode hands zlib's output to the writer from a buffer of the
    // stream's own; pull mode has zlib write straight into the caller's
    // buffer and needs none.
    enum class Mode { Push, Pull };

    // Makes the record (zeroed: zlib allocates with its defaults), probes
    // with raise, then, in push mode, allocates the output buffer.
    explicit ZLibStream(WriteProc writer = nullptr, Mode mode = Mode::Push);

    z_stream_s& Record() const { return *mStream; }
    void SetInput(const void* data, std::uint32_t size);
    // One pass of push mode: zlib's output goes into the buffer, step
    // (inflate or deflate) runs with the flush code and leaves its result in
    // rc, a stream error raises, and what came out goes to the writer.
    // False when the writer refused it.
    bool PushPass(int (*step)(z_stream_s*, int), int flush, int& rc, std::any& userData);
    bool OutputBufferFilled() const;

    std::unique_ptr<z_stream_s> mStream;
    std::vector<std::uint8_t> mBuffer; // empty in pull mode
    WriteProc mWriter;
};

#endif // ZIP_STREAMS_ZLIBSTREAM_H
