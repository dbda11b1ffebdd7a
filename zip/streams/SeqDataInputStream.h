// SeqDataInputStream: a source the zip engine reads once, front to back, to store an item.
#ifndef ZIP_STREAMS_SEQDATAINPUTSTREAM_H
#define ZIP_STREAMS_SEQDATAINPUTSTREAM_H

#include <cstdint>
#include <string>

// Implemented by FileReader (and StringReader), SymlinkReader and
// RsrcForkReader. Storing calls Open, then Read repeatedly, then Close; the
// other operations complete the contract.
//
// Errors: results and a sticky error state (HadError, GetErrorDescription:
// code 0 and "" when none is pending). Read and Skip on a source that is not
// open are misuse and raise RuntimeException with an empty message. One
// thread uses a stream at a time.
class SeqDataInputStream {
public:
    virtual ~SeqDataInputStream() = default;

    // Forgets a pending error.
    virtual void ClearError() = 0;
    // Releases the source; harmless when it is not open.
    virtual void Close() = 0;
    // True when nothing more can be read, and on a source that is not open.
    virtual bool EndOfFile() = 0;
    virtual void GetErrorDescription(std::int64_t& code, std::string& message) = 0;
    virtual bool HadError() = 0;
    // Ready to read from the first byte; True at once when already open.
    // False with an error pending when the source cannot be opened.
    virtual bool Open() = 0;
    // The next bytes: count of them while that many remain, fewer at the
    // end, "" when nothing remains (and for a count below 1).
    virtual std::string Read(std::int64_t count) = 0;
    // Moves count bytes ahead; False when fewer than count remain.
    virtual bool Skip(std::uint64_t count) = 0;
};

#endif // ZIP_STREAMS_SEQDATAINPUTSTREAM_H
