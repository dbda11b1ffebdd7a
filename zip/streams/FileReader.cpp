// FileReader: a sequential source over a file's data.
#include "FileReader.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"

#include <limits>

FileReader::FileReader(const FolderItem& file) : f(file) {}

FileReader::FileReader(std::unique_ptr<BinaryStream> stream) : bs(std::move(stream)) {}

FileReader::~FileReader()
{
    Close();
}

void FileReader::Close()
{
    if (bs) {
        bs->Close();
        bs.reset();
    }
}

bool FileReader::EndOfFile()
{
    // A reader that was never opened, or that has been closed, counts as at its end.
    return !bs || bs->EndOfFile();
}

void FileReader::GetErrorDescription(std::int64_t& code, std::string& message)
{
    code = error ? -1 : 0;
    message = error ? "open or read error" : "";
}

bool FileReader::Open()
{
    // A second Open keeps the current position. A StringReader's stream exists from construction,
    // so its Open succeeds here at once.
    if (bs)
        return true;
    if (f)
        bs = BinaryStream::Open(*f, false);
    error = !bs;
    return !error;
}

std::string FileReader::Read(std::int64_t count)
{
    if (!bs)
        throw RuntimeException();
    return bs->Read(count);
}

bool FileReader::Skip(std::uint64_t count)
{
    if (!bs)
        throw RuntimeException();
    const std::uint64_t position = bs->Position();
    // The overflow test comes before the sum, so a count that would wrap past 2^64 - 1 is treated
    // like any count larger than what remains.
    if (count > std::numeric_limits<std::uint64_t>::max() - position)
        return false;
    const std::uint64_t target = position + count;
    // Nothing moves when the target lies past the end; landing exactly on the end is allowed.
    if (bs->Length() < target)
        return false;
    bs->SetPosition(target);
    if (bs->Position() != target)
        error = true;
    return !error;
}
