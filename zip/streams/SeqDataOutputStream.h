// SeqDataOutputStream: a destination the zip engine writes once, front to back, when it extracts.
#ifndef ZIP_STREAMS_SEQDATAOUTPUTSTREAM_H
#define ZIP_STREAMS_SEQDATAOUTPUTSTREAM_H

#include <cstdint>
#include <string>
#include <string_view>

// Implemented by FileWriter, StringWriter and RsrcForkWriter. Extraction
// calls Open, PreAllocate with the size about to come, Write once per
// non-empty chunk, and Close (also on a stream it never opened or closed
// already); the other operations complete the contract.
//
// Errors: results and a sticky error state (GetErrorDescription: code 0 and
// "" when none is pending). Write and Skip on a stream that is not open are
// misuse and raise RuntimeException with an empty message. One thread uses a
// stream at a time.
class SeqDataOutputStream {
public:
    virtual ~SeqDataOutputStream() = default;

    // Forgets a pending error.
    virtual void ClearError() = 0;
    // Finishes and releases the destination: True when everything written
    // reached it and no error is pending. On a stream that is not open it
    // does nothing more; a second Close after a successful one is True.
    virtual bool Close() = 0;
    // Pushes what was written so far; True when no error is pending.
    virtual bool Flush() = 0;
    virtual void GetErrorDescription(std::int64_t& code, std::string& message) = 0;
    // Ready to receive bytes from the first, empty. True when ready (also
    // when already open); False with an error pending otherwise.
    virtual bool Open() = 0;
    // How many bytes will be written in all; room may be reserved ahead.
    virtual void PreAllocate(std::uint64_t size) = 0;
    // Leaves count bytes unwritten at the position and moves past them.
    virtual bool Skip(std::uint64_t count) = 0;
    // Appends the bytes; False when they were not all accepted.
    virtual bool Write(std::string_view data) = 0;
};

#endif // ZIP_STREAMS_SEQDATAOUTPUTSTREAM_H
