// RsrcForkReader: a sequential source over a file's resource fork.
#include "RsrcForkReader.h"

#include "WexFolderItem.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/ResourceFork.h"

RsrcForkReader::RsrcForkReader(const FolderItem& file) : f(file) {}

RsrcForkReader::~RsrcForkReader()
{
    Close();
}

bool RsrcForkReader::Open()
{
    if (mFork)
        return true;
    // The error and both counters are reset first, so a reader reopened after Close starts at byte
    // 0 with the fork's current size.
    ClearError();
    length = 0;
    bytesRead = 0;
    const std::optional<FSRef> ref = WexFolderItem::FSRefOfFolderItem(&f);
    if (!ref)
        return false;
    std::unique_ptr<ResourceFork> fork;
    if (const int rc = ResourceFork::Open(*ref, false, fork); rc != ResourceFork::noErr) {
        errCode = rc;
        return false;
    }
    std::uint64_t size = 0;
    if (const int rc = fork->GetSize(size); rc != ResourceFork::noErr) {
        errCode = rc;
        // When the size cannot be learned, the fork just opened is closed again and mFork stays
        // empty, so nothing is left open.
        fork->Close();
        return false;
    }
    length = size;
    // mFork is set only after both calls succeed, so an open reader always has a known length.
    mFork = std::move(fork);
    return true;
}

std::string RsrcForkReader::Read(std::int64_t count)
{
    // A pending error makes Read return "" before the open check, so a reader whose Open failed
    // with a code does not raise.
    if (errCode != 0)
        return {};
    if (!mFork)
        throw RuntimeException();
    if (count < 1 || bytesRead >= length)
        return {};
    // At most what the fork still holds, so the allocation is bounded by the
    // fork's real size whatever count asks.
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), length - bytesRead);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    std::size_t done = 0;
    int rc = mFork->Read(bytes.data(), bytes.size(), done);
    // The bytes left are known, so a read that delivers fewer than asked is recorded as an error
    // with code -1 rather than taken as the end.
    if (rc == ResourceFork::noErr && done != bytes.size())
        rc = -1;
    if (rc < 0) {
        errCode = rc;
        return {};
    }
    // bytesRead is the reader's position: EndOfFile and the next Read's limit both compare it with
    // length.
    bytesRead += done;
    return bytes;
}

bool RsrcForkReader::Skip(std::uint64_t count)
{
    if (errCode != 0)
        return false;
    if (!mFork)
        throw RuntimeException();
    // bytesRead never exceeds length, so the subtraction cannot wrap. With length 100 and
    // bytesRead 90, Skip(20) moves to 100 and answers False, while Skip(10) moves to 100 and
    // answers True.
    if (count > length - bytesRead) {
        mFork->SetPosition(length);
        bytesRead = length;
        return false;
    }
    bytesRead += count;
    if (const int rc = mFork->SetPosition(bytesRead); rc < 0) {
        errCode = rc;
        return false;
    }
    return true;
}

void RsrcForkReader::Close()
{
    if (mFork) {
        mFork->Close();
        mFork.reset();
    }
}

void RsrcForkReader::GetErrorDescription(std::int64_t& code, std::string& message)
{
    code = errCode;
    message = errCode != 0 ? "open or read error (" + std::to_string(errCode) + ")" : "";
}
