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
    // Up to size bytes at the current position; fewer only at the end (or
    // where a damaged stream can go no further), which is then the end.
    virtual qint64 read(void* data, std::size_t size) = 0;
    // Passes over count bytes; past the end, the next read gives nothing.
    virtual void skip(qint64 count) = 0;
};

// The first regular file of the 7-Zip archive open on fd (positioned at its
// start), decompressed as it is read; at most maxBytes of it are produced,
// then it ends as if cut short, so that no archive can make the scan decode
// without end. Null when fd holds no readable 7-Zip archive with a file.
// fd stays open and is the caller's.
std::unique_ptr<DSFByteSource> openSevenZipMember(int fd, qint64 maxBytes);

#endif // MANIFEST_DSFREADERPRIVATE_H
