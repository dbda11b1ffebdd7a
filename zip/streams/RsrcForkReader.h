// RsrcForkReader: a sequential source over a file's resource fork.
#ifndef ZIP_STREAMS_RSRCFORKREADER_H
#define ZIP_STREAMS_RSRCFORKREADER_H

#include "SeqDataInputStream.h"

#include "zip/platform/FolderItem.h"

#include <cstdint>
#include <memory>

class ResourceFork;

// The fork is the item's AppleDouble "._name" file beside it (ResourceFork);
// an item without one has an empty fork. Each Read is one read of at most
// the bytes asked and left. An error is sticky until ClearError or a new
// Open after Close.
//
// Errors: errCode holds the fork call's result code (-1 for a short read);
// GetErrorDescription gives it with "open or read error (" code ")". Read
// and Skip without an open fork raise RuntimeException.
class RsrcForkReader : public SeqDataInputStream {
public:
    explicit RsrcForkReader(const FolderItem& file);
    ~RsrcForkReader() override;

    void ClearError() override { errCode = 0; }
    void Close() override;
    bool EndOfFile() override { return !mFork || bytesRead >= length; }
    void GetErrorDescription(std::int64_t& code, std::string& message) override;
    bool HadError() override { return errCode != 0; }
    bool Open() override;
    std::string Read(std::int64_t count) override;
    bool Skip(std::uint64_t count) override;

private:
    FolderItem f;
    std::unique_ptr<ResourceFork> mFork;
    std::int64_t errCode = 0;
    std::uint64_t length = 0;
    std::uint64_t bytesRead = 0;
};

#endif // ZIP_STREAMS_RSRCFORKREADER_H
