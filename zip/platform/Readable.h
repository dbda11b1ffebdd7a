// Readable: the platform's readable-source interface (what a pull-mode inflater reads from).
#ifndef ZIP_PLATFORM_READABLE_H
#define ZIP_PLATFORM_READABLE_H

#include <cstdint>
#include <string>

class TextEncoding;

class Readable {
public:
    virtual ~Readable() = default;

    // True when nothing more can be read.
    virtual bool EndOfFile() = 0;
    // Up to count bytes as a byte string: fewer, or none, when the data runs
    // out. The encoding only labels text for sources that decode; the zip
    // component always passes none and gets raw bytes.
    virtual std::string Read(std::int64_t count, const TextEncoding* encoding) = 0;
    // True when the last read failed for a reason other than the end of data.
    virtual bool ReadError() const = 0;
};

#endif // ZIP_PLATFORM_READABLE_H
