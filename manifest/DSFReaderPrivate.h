// Where DSFReader reads a DSF file's bytes from: the file itself, or the DSF file inside a 7-Zip archive (private to manifest/).
#ifndef MANIFEST_DSFREADERPRIVATE_H
#define MANIFEST_DSFREADERPRIVATE_H

#include <QtGlobal>

#include <cstddef>
#include <memory>

// Bytes read in order from the start.
class DSFByteSource {
public:
    virtual ~DSFByteSource() = default;
    // Up to size bytes at the current position; fewer only at the end, or
    // where the bytes cannot be had (failed() then says so).
    virtual qint64 read(void* data, std::size_t size) = 0;
    // Passes over up to count bytes and gives how many it passed over;
    // fewer only at the end, or where the bytes cannot be had.
    virtual qint64 skip(qint64 count) = 0;
    // Whether bytes could not be had where the data goes on: a read error,
    // data that cannot be decoded, or the end of what may be decoded.
    virtual bool failed() const = 0;
    // The length of the DSF file, as the file or the archive gives it; -1
    // when the archive gives none.
    virtual qint64 size() const = 0;
    // Whether skip passes over bytes without reading them (a file on disk),
    // rather than decoding them.
    virtual bool skipsWithoutReading() const = 0;
};

// How the 7-Zip archive open on fd turned out.
enum class SevenZipOpening {
    Opened,     // its first regular file is the source
    NoFile,     // read whole, it holds no regular file
    Unreadable, // it cannot be read: cut short, damaged, encrypted, or of a kind not supported
};

// The first regular file of the 7-Zip archive open on fd (positioned at its
// start), decompressed as it is read; at most maxBytes of it are produced,
// and a file that goes on past them fails there, so that no archive can make
// the scan decode without end. Null, with opening saying why, when there is
// no such file to read. fd stays open and is the caller's.
std::unique_ptr<DSFByteSource> openSevenZipMember(int fd, qint64 maxBytes, SevenZipOpening& opening);

#endif // MANIFEST_DSFREADERPRIVATE_H
