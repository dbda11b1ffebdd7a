// ZipBinaryStreamReader: a readable source of a prefix, a counted stretch of the archive stream, then a suffix.
#include "ZipBinaryStreamReader.h"

#include "zip/platform/BinaryStream.h"

#include <algorithm>
#include <exception>

namespace {

constexpr std::int64_t kEndOfFile = -39;
constexpr std::int64_t kReadFailed = -1;

} // namespace

// A negative length counts as 0; leftToRead is all three parts, e.g. length 100 with a 2-byte
// prefix and an empty suffix gives 102.
ZipBinaryStreamReader::ZipBinaryStreamReader(std::shared_ptr<BinaryStream> stream, std::int64_t length,
                                             std::string prefix, std::string suffix)
    : theStream(std::move(stream)),
      prefixStr(std::move(prefix)),
      prefixLen(prefixStr.size()),
      streamLen(std::max<std::int64_t>(length, 0)),
      suffixStr(std::move(suffix)),
      suffixLen(suffixStr.size()),
      leftToRead(streamLen + static_cast<std::int64_t>(prefixLen + suffixLen))
{
}

std::string ZipBinaryStreamReader::Read(std::int64_t count, const TextEncoding*)
{
    try {
        // The count is cut to what is left; only a read when nothing at all is left sets -39,
        // while a count of 0 or less with bytes left just answers "".
        if (leftToRead < count) {
            count = leftToRead;
            if (count == 0)
                errCode = kEndOfFile;
        }
        if (count < 1)
            return {};
        // Counted down before fetching, so a read that throws still uses up its count.
        leftToRead -= count;
        return fetch(static_cast<std::uint64_t>(count));
    } catch (const std::exception&) {
        errCode = kReadFailed;
        return {};
    }
}

std::string ZipBinaryStreamReader::fetch(std::uint64_t n)
{
    std::string result;
    while (n > 0) {
        std::uint64_t k = 0;
        // One part per round, in order: with a 2-byte prefix, fetch(5) takes 2 from the prefix,
        // then 3 from the stream.
        if (prefixLen != 0) {
            k = std::min(prefixLen, n);
            result += prefixStr.substr(0, static_cast<std::size_t>(k));
            prefixStr.erase(0, static_cast<std::size_t>(k));
            prefixLen -= k;
        } else if (streamLen > 0) {
            k = std::min(static_cast<std::uint64_t>(streamLen), n);
            streamLen -= static_cast<std::int64_t>(k);
            // The counters fall by what was asked even when the stream gives
            // less: a truncated archive shows as a short result.
            result += theStream->Read(static_cast<std::int64_t>(k));
        } else {
            k = std::min(suffixLen, n);
            result += suffixStr.substr(0, static_cast<std::size_t>(k));
            suffixStr.erase(0, static_cast<std::size_t>(k));
            suffixLen -= k;
            // An empty suffix means all three parts are used up; breaking here keeps the loop from
            // spinning when n asks for more.
            if (k == 0)
                break;
        }
        n -= k;
    }
    return result;
}
