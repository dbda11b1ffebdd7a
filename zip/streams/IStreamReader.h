// IStreamReader: the one-operation reading interface of the zip component.
#ifndef ZIP_STREAMS_ISTREAMREADER_H
#define ZIP_STREAMS_ISTREAMREADER_H

#include <cstdint>
#include <string>

// Implemented by ZLibInflator and ZipBinaryStreamReader.
class IStreamReader {
public:
    virtual ~IStreamReader() = default;
    // Up to count bytes as a byte string; fewer, or none, at the end.
    virtual std::string Read(std::int64_t count) = 0;
};

#endif // ZIP_STREAMS_ISTREAMREADER_H
