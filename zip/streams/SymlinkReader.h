// SymlinkReader: a sequential source over a symbolic link's target text.
#ifndef ZIP_STREAMS_SYMLINKREADER_H
#define ZIP_STREAMS_SYMLINKREADER_H

#include "SeqDataInputStream.h"
#include "WexFolderItem.h"

#include <cstdint>
#include <optional>
#include <string>

// Open reads the link's target (readlink) whole, however long, as raw bytes:
// no terminating zero, no encoding. Close drops it; a later Open reads the
// link again. Errors: an Open that fails (not a link, nothing there) answers
// False and sets the error: -1 and "open or read error". Read and Skip on a
// closed reader raise RuntimeException.
class SymlinkReader : public SeqDataInputStream {
public:
    explicit SymlinkReader(const WexFolderItem& link);
    ~SymlinkReader() override;

    void ClearError() override { error = false; }
    void Close() override;
    bool EndOfFile() override;
    void GetErrorDescription(std::int64_t& code, std::string& message) override;
    bool HadError() override { return error; }
    bool Open() override;
    std::string Read(std::int64_t count) override;
    bool Skip(std::uint64_t count) override;

private:
    bool error = false;
    WexFolderItem f;
    bool mOpened = false;
    std::uint64_t mReadOfs = 0;
    std::optional<std::string> mSymlinkData;
};

#endif // ZIP_STREAMS_SYMLINKREADER_H
