// ZipBinaryStreamReader: a readable source of a prefix, a counted stretch of the archive stream, then a suffix.
#ifndef ZIP_STREAMS_ZIPBINARYSTREAMREADER_H
#define ZIP_STREAMS_ZIPBINARYSTREAMREADER_H

#include "IStreamReader.h"

#include "zip/platform/Readable.h"

#include <cstdint>
#include <memory>
#include <string>

class BinaryStream;

// The archive reader inflates a deflated member through it: the archive
// stream positioned at the member's data, the compressed size, the prefix
// 0x78 0x9C (the zlib header raw member data lacks) and an empty suffix.
// It reads the stream directly (no buffer of its own) from the stream's
// current position, and neither positions nor closes the stream.
//
// Errors: a Read with nothing left answers "" and sets LastError to -39 for
// good; a failure while reading (an exception of the stream) is caught:
// the Read answers "" and LastError becomes -1. A stream that ends early
// (a truncated archive) simply gives fewer bytes. ReadError is always False.
class ZipBinaryStreamReader : public Readable, public IStreamReader {
public:
    ZipBinaryStreamReader(std::shared_ptr<BinaryStream> stream, std::int64_t length, std::string prefix,
                          std::string suffix);

    bool EndOfFile() override { return Remaining() == 0; }
    // The next min(count, Remaining) bytes of prefix, stream and suffix, in
    // that order; the encoding is ignored.
    std::string Read(std::int64_t count, const TextEncoding* encoding) override;
    std::string Read(std::int64_t count) override { return Read(count, nullptr); }
    bool ReadError() const override { return false; }

    // The bytes Read may still hand out.
    std::int64_t Remaining() const { return leftToRead; }
    std::int64_t LastError() const { return errCode; }
    std::int64_t ErrorValue() const { return LastError(); }

private:
    std::string fetch(std::uint64_t n);

    std::shared_ptr<BinaryStream> theStream;
    std::string prefixStr;
    std::uint64_t prefixLen;
    std::int64_t streamLen;
    std::string suffixStr;
    std::uint64_t suffixLen;
    std::int64_t leftToRead;
    std::int64_t errCode = 0;
};

#endif // ZIP_STREAMS_ZIPBINARYSTREAMREADER_H
