// SymlinkReader: a sequential source over a symbolic link's target text.
#include "SymlinkReader.h"

#include "zip/platform/Exceptions.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole target: a buffer one byte longer than the target lets readlink
// prove it was not cut (it fills the buffer exactly when the target is
// longer); grow and try again when it was.
std::optional<std::string> ReadLinkTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, 256);
    for (;;) {
        std::string buffer(size, '\0');
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        size *= 2;
    }
}

} // namespace

SymlinkReader::SymlinkReader(const WexFolderItem& link) : f(link) {}

SymlinkReader::~SymlinkReader()
{
    Close();
}

bool SymlinkReader::Open()
{
    if (mOpened)
        return true;
    if (auto target = ReadLinkTarget(f.UnixPath())) {
        mSymlinkData = std::move(target);
        mReadOfs = 0;
        mOpened = true;
    }
    error = !mOpened;
    return mOpened;
}

void SymlinkReader::Close()
{
    mOpened = false;
    mSymlinkData.reset();
}

bool SymlinkReader::EndOfFile()
{
    return !mOpened || mReadOfs >= mSymlinkData->size();
}

std::string SymlinkReader::Read(std::int64_t count)
{
    if (!mOpened)
        throw RuntimeException();
    if (count < 1)
        return {};
    const std::uint64_t left = mSymlinkData->size() - mReadOfs;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), left));
    std::string bytes = mSymlinkData->substr(static_cast<std::size_t>(mReadOfs), n);
    mReadOfs += n;
    return bytes;
}

bool SymlinkReader::Skip(std::uint64_t count)
{
    if (!mOpened)
        throw RuntimeException();
    if (count > mSymlinkData->size() - mReadOfs)
        return false;
    mReadOfs += count;
    return true;
}

void SymlinkReader::GetErrorDescription(std::int64_t& code, std::string& message)
{
    code = error ? -1 : 0;
    message = error ? "open or read error" : "";
}
