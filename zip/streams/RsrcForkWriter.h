// RsrcForkWriter: a sequential destination over a file's resource fork.
#ifndef ZIP_STREAMS_RSRCFORKWRITER_H
#define ZIP_STREAMS_RSRCFORKWRITER_H

#include "SeqDataOutputStream.h"

#include "zip/platform/FolderItem.h"

#include <memory>

class ResourceFork;

// The fork is the item's AppleDouble "._name" file beside it (ResourceFork).
// Open empties the fork; each Write is one write of exactly its bytes at the
// fork's mark; PreAllocate does nothing. An error is sticky: later writes
// answer False at once and Close answers False, until ClearError or a new
// Open after Close.
//
// Errors: errCode holds the fork call's result code (-1 for a short write);
// GetErrorDescription gives it with "open or write error". Write, Skip and
// Flush without an open fork raise RuntimeException.
class RsrcForkWriter : public SeqDataOutputStream {
public:
    explicit RsrcForkWriter(const FolderItem& file);
    ~RsrcForkWriter() override;

    void ClearError() override { errCode = 0; }
    bool Close() override;
    bool Flush() override;
    void GetErrorDescription(std::int64_t& code, std::string& message) override;
    // False, with nothing left open, when the item does not exist or its
    // fork cannot be opened or emptied.
    bool Open() override;
    void PreAllocate(std::uint64_t) override {}
    bool Skip(std::uint64_t count) override;
    bool Write(std::string_view data) override;

private:
    FolderItem f;
    std::unique_ptr<ResourceFork> mFork;
    std::int64_t errCode = 0;
};

#endif // ZIP_STREAMS_RSRCFORKWRITER_H
