// StringReader: a sequential source over a byte string in memory.
#ifndef ZIP_STREAMS_STRINGREADER_H
#define ZIP_STREAMS_STRINGREADER_H

#include "FileReader.h"

#include <string>

// Open from construction; Close ends it for good (a later Open answers
// False with the error set). Everything else as FileReader, over the bytes.
class StringReader : public FileReader {
public:
    explicit StringReader(std::string bytes);
};

#endif // ZIP_STREAMS_STRINGREADER_H
