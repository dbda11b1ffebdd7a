// FileWriter: a sequential destination that creates or empties a file and writes its data.
#include "FileWriter.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"

#include <cerrno>
#include <limits>

FileWriter::FileWriter(const FolderItem& file) : f(file) {}

FileWriter::~FileWriter()
{
    Close();
}

bool FileWriter::Open()
{
    if (bs)
        return true;
    // Creation comes first, since extracting makes new files: it needs no
    // look at the path beforehand. Anything already there (EEXIST: a file,
    // a folder, a link, a dangling one too) is opened instead; an existing
    // file is emptied, not replaced, and the writable open refuses to
    // follow a link.
    bs = BinaryStream::Create(f, false);
    const bool created = bs != nullptr;
    if (!created && f.LastErrorCode() == EEXIST)
        bs = BinaryStream::Open(f, true);
    // Only a file that holds something is cut: on ext4, cutting a file to
    // zero makes its close wait for the data written after it (the
    // replace-by-truncate heuristic), which costs every new file dearly.
    error = !bs;
    if (bs && !created && bs->Length() > 0)
        error = !bs->SetLength(0) || bs->Length() > 0;
    emptySinceOpen = !error;
    lengthIsWritten = !error;
    return !error;
}

void FileWriter::PreAllocate(std::uint64_t size)
{
    if (!bs || size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw RuntimeException();
    mPreAllocated = static_cast<std::int64_t>(size);
    // A small file reaches its length with its first buffered write anyway:
    // extending it ahead would only cost a system call more per file. Right
    // after Open the file is known to be empty: no need to ask.
    if (size >= kLeastPreallocation && (emptySinceOpen ? 0 : bs->Length()) < size) {
        bs->SetLength(size);
        lengthIsWritten = false;
    }
    emptySinceOpen = false;
}

bool FileWriter::Write(std::string_view data)
{
    if (!bs)
        throw RuntimeException();
    emptySinceOpen = false;
    written += data.size();
    if (!bs->Write(data)) {
        error = true;
        return false;
    }
    return true;
}

bool FileWriter::Skip(std::uint64_t count)
{
    if (!bs)
        throw RuntimeException();
    emptySinceOpen = false;
    written += count;
    if (written > bs->Length() && !bs->SetLength(written))
        error = true;
    bs->SetPosition(bs->Position() + count);
    return !error;
}

bool FileWriter::Flush()
{
    if (!bs)
        throw RuntimeException();
    if (!bs->Flush())
        error = true;
    const std::uint64_t length = bs->Length();
    if (length != written && length != static_cast<std::uint64_t>(mPreAllocated))
        error = true;
    return !error;
}

bool FileWriter::Close()
{
    if (!bs)
        return true;
    if (!bs->Flush())
        error = true;
    // A small new file ends where its data does; asking the file system for
    // its length would cost every such file a call.
    const std::uint64_t length = lengthIsWritten && !error ? written : bs->Length();
    if (length != written) {
        if (length != static_cast<std::uint64_t>(mPreAllocated))
            error = true;
        if (!bs->SetLength(written))
            error = true;
    }
    if (!bs->CloseChecked())
        error = true;
    bs.reset();
    return !error;
}

void FileWriter::GetErrorDescription(std::int64_t& code, std::string& message)
{
    code = error ? -1 : 0;
    message = error ? "open or write error" : "";
}
