// The zlib binding's entry points: zlib found by name at run time and probed once per process.
#ifndef ZIP_STREAMS_ZLIBSTREAMPRIVATE_H
#define ZIP_STREAMS_ZLIBSTREAMPRIVATE_H

#include <zlib.h>

#include <string>

// zlib is not linked: the shared library is opened by name on first use and
// every entry point is looked up in it. The probe runs once per process
// (std::call_once), so two threads making their first stream at once see one
// probe and one log line; after it the table of entry points never changes.
namespace ZLibLibrary {

// "libz.so.1".
const std::string& Path();
// Makes the probe look at another library path; only before the first probe,
// for tests of a process without zlib.
void UsePathForTesting(std::string path);

// Whether zlib is present. The first call probes (for "zlibVersion") and, when
// zlib is missing, logs "ZLibStream fatal error: zlib library is missing at "
// and the path. With raise, a missing zlib raises ZLibStreamException (no
// stream, code -1).
bool Probe(bool raise);

// The entry points. Each raises FunctionNotFoundException, naming the
// function and the library, when the library lacks it.
const char* Version();
uLong Crc32(uLong crc, const Bytef* data, uInt length);
int InflateInit(z_streamp stream, const char* version, int recordSize);
int Inflate(z_streamp stream, int flush);
int InflateReset(z_streamp stream);
int InflateEnd(z_streamp stream);
// zlib's inflateValidate (zlib 1.2.9 and later): with check 0, inflate neither
// computes nor compares the zlib stream's Adler-32. False when the library
// lacks it or refuses; the stream is then left as it was. Never raises for
// the missing function (it raises, as all do, when zlib itself is missing).
bool InflateValidate(z_streamp stream, int check);
int DeflateInit2(z_streamp stream, int level, int method, int windowBits, int memLevel, int strategy,
                 const char* version, int recordSize);
int Deflate(z_streamp stream, int flush);
int DeflateReset(z_streamp stream);
int DeflateEnd(z_streamp stream);

} // namespace ZLibLibrary

#endif // ZIP_STREAMS_ZLIBSTREAMPRIVATE_H
