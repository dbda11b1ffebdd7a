// StringReader: a sequential source over a byte string in memory.
#include "StringReader.h"

#include "zip/platform/BinaryStream.h"

StringReader::StringReader(std::string bytes) : FileReader(std::make_unique<BinaryStream>(std::move(bytes))) {}
