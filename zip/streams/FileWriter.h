// FileWriter: a sequential destination that creates or empties a file and writes its data.
#ifndef ZIP_STREAMS_FILEWRITER_H
#define ZIP_STREAMS_FILEWRITER_H

#include "SeqDataOutputStream.h"

#include "zip/platform/FolderItem.h"

#include <cstdint>
#include <memory>

class BinaryStream;

// Open empties an existing file (it is not replaced) or creates a new one; it
// never writes through a symbolic link at the path (Open then fails).
// PreAllocate extends the file to the size announced, from
// kLeastPreallocation bytes on; a smaller size is only remembered.
// Every write's byte count is checked: a write that does not reach the file
// whole (a full disk, also inside a preallocated file) answers False and sets
// the error, and Close then answers False too. Close also checks the file's
// length against the bytes counted (and the size announced by PreAllocate)
// and cuts the file to the bytes counted.
//
// Errors: GetErrorDescription gives -1 and "open or write error" while one is
// pending. Misuse (an operation needing an open file on a closed writer, or
// a preallocation of 2^63 bytes or more) raises RuntimeException.
class FileWriter : public SeqDataOutputStream {
public:
    // The smallest size PreAllocate extends a file to: what one buffered
    // write of the binary stream holds.
    static constexpr std::uint64_t kLeastPreallocation = 64 * 1024;

    explicit FileWriter(const FolderItem& file);
    ~FileWriter() override;

    void ClearError() override { error = false; }
    bool Close() override;
    bool Flush() override;
    void GetErrorDescription(std::int64_t& code, std::string& message) override;
    bool Open() override;
    void PreAllocate(std::uint64_t size) override;
    bool Skip(std::uint64_t count) override;
    bool Write(std::string_view data) override;

private:
    std::unique_ptr<BinaryStream> bs;
    bool emptySinceOpen = false; // nothing written, skipped or preallocated since Open
    // The file's length is what was written: it was empty at Open and has not
    // been made longer ahead of the data since (Close need not ask).
    bool lengthIsWritten = false;
    bool error = false;
    FolderItem f;
    std::int64_t mPreAllocated = 0;
    std::uint64_t written = 0;
};

#endif // ZIP_STREAMS_FILEWRITER_H
