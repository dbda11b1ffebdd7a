// RsrcForkWriter: a sequential destination over a file's resource fork.
#include "RsrcForkWriter.h"

#include "WexFolderItem.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/ResourceFork.h"

RsrcForkWriter::RsrcForkWriter(const FolderItem& file) : f(file) {}

RsrcForkWriter::~RsrcForkWriter()
{
    Close();
}

bool RsrcForkWriter::Open()
{
    if (mFork)
        return true;
    // The error is cleared before the lookup, so a writer reopened after a failure starts with
    // code 0.
    ClearError();
    // There are no fork names to look up here: an item has one resource fork.
    const std::optional<FSRef> ref = WexFolderItem::FSRefOfFolderItem(&f);
    if (!ref)
        return false;
    std::unique_ptr<ResourceFork> fork;
    if (const int rc = ResourceFork::Open(*ref, true, fork); rc != ResourceFork::noErr) {
        errCode = rc;
        return false;
    }
    // Emptying the fork right after opening it keeps old resource data beyond the new bytes from
    // surviving.
    if (const int rc = fork->SetSize(0); rc != ResourceFork::noErr) {
        errCode = rc;
        // On failure the fork is closed here and mFork stays empty, so a later Write raises
        // instead of writing.
        fork->Close();
        return false;
    }
    mFork = std::move(fork);
    return true;
}

bool RsrcForkWriter::Write(std::string_view data)
{
    // The sticky check comes before the open check, so a writer whose Open failed with a code
    // answers False rather than raising.
    if (errCode != 0)
        return false;
    if (!mFork)
        throw RuntimeException();
    std::size_t done = 0;
    int rc = mFork->Write(data.data(), data.size(), done);
    // A call that reports success but writes fewer bytes than given is recorded as code -1.
    if (rc == ResourceFork::noErr && done != data.size())
        rc = -1;
    if (rc < 0) {
        errCode = rc;
        return false;
    }
    return true;
}

bool RsrcForkWriter::Skip(std::uint64_t count)
{
    if (errCode != 0)
        return false;
    if (!mFork)
        throw RuntimeException();
    std::uint64_t position = 0;
    // The mark moves relative to where it stands now; the skipped bytes are not written. For
    // example, at 10, Skip(6) sets the mark to 16.
    if (const int rc = mFork->GetPosition(position); rc != ResourceFork::noErr) {
        errCode = rc;
        return false;
    }
    if (const int rc = mFork->SetPosition(position + count); rc != ResourceFork::noErr) {
        errCode = rc;
        return false;
    }
    return true;
}

bool RsrcForkWriter::Flush()
{
    if (!mFork)
        throw RuntimeException();
    // Each Write has already gone to the fork, so Flush only reports whether an error is pending.
    return errCode == 0;
}

bool RsrcForkWriter::Close()
{
    // Starting at noErr lets Close on a writer that is not open answer by errCode alone. mFork is
    // released even when its close fails, so a second Close does not close it again.
    int closeResult = ResourceFork::noErr;
    if (mFork) {
        closeResult = mFork->Close();
        mFork.reset();
    }
    return errCode == 0 && closeResult == ResourceFork::noErr;
}

void RsrcForkWriter::GetErrorDescription(std::int64_t& code, std::string& message)
{
    code = errCode;
    // Unlike the reader's message, this text leaves the code out; the code is returned on its own.
    message = errCode != 0 ? "open or write error" : "";
}
