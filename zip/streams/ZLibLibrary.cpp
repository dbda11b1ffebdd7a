// The zlib binding's entry points: zlib found by name at run time and probed once per process.
#include "ZLibStreamPrivate.h"

#include "ZLibStreamException.h"

#include "zip/platform/DebugLog.h"
#include "zip/platform/Exceptions.h"
#include "zip/platform/SharedLibrary.h"

#include <mutex>

namespace {

// One slot per zlib function the binding calls, typed from zlib's own declarations so each
// resolved address is called with zlib's signature. A slot stays null when the library does not
// export that name.
struct EntryPoints {
    decltype(&::zlibVersion) zlibVersion = nullptr;
    decltype(&::crc32) crc32 = nullptr;
    decltype(&::inflateInit_) inflateInit_ = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateReset) inflateReset = nullptr;
    decltype(&::inflateEnd) inflateEnd = nullptr;
    decltype(&::inflateValidate) inflateValidate = nullptr;
    decltype(&::deflateInit2_) deflateInit2_ = nullptr;
    decltype(&::deflate) deflate = nullptr;
    decltype(&::deflateReset) deflateReset = nullptr;
    decltype(&::deflateEnd) deflateEnd = nullptr;
};

// Process-wide state: the library name to load (the loader's search decides which file), a
// once-flag so the probe runs at most once, and the probe's result with its entry points.
struct Library {
    std::string path = "libz.so.1";
    std::once_flag probed;
    bool available = false;
    EntryPoints entry;
};

Library& TheLibrary()
{
    // A function-local static, built on first use, so Path and UsePathForTesting work before any
    // probe has run.
    static Library library;
    return library;
}

template <typename F>
void Resolve(const std::string& path, const char* name, F& slot)
{
    // Asking first leaves the slot null for a missing name, rather than storing whatever Function
    // would give back.
    if (SharedLibrary::ExportsFunction(path, name))
        slot = reinterpret_cast<F>(SharedLibrary::Function(path, name));
}

// The entry points of a library known to be present; a missing one raises
// only when it is first needed.
template <typename F>
F Need(F EntryPoints::*slot, const char* name)
{
    Library& library = TheLibrary();
    // Probe(true) raises ZLibStreamException(-1) when zlib is absent. So FunctionNotFoundException
    // below means the library is there but lacks this one name.
    ZLibLibrary::Probe(true);
    F function = library.entry.*slot;
    if (function == nullptr)
        throw FunctionNotFoundException(name, library.path);
    return function;
}

} // namespace

const std::string& ZLibLibrary::Path()
{
    return TheLibrary().path;
}

void ZLibLibrary::UsePathForTesting(std::string path)
{
    // Matters only before the first Probe: once probed, the once-flag keeps the earlier result and
    // entry points.
    TheLibrary().path = std::move(path);
}

bool ZLibLibrary::Probe(bool raise)
{
    Library& library = TheLibrary();
    // call_once makes concurrent first callers wait for a single probe; later calls only read
    // available.
    std::call_once(library.probed, [&library] {
        // zlibVersion is the presence test: without it nothing else is resolved and every slot
        // stays null.
        library.available = SharedLibrary::ExportsFunction(library.path, "zlibVersion");
        if (!library.available) {
            DebugLog("ZLibStream fatal error: zlib library is missing at " + library.path);
            return;
        }
        EntryPoints& e = library.entry;
        Resolve(library.path, "zlibVersion", e.zlibVersion);
        Resolve(library.path, "crc32", e.crc32);
        Resolve(library.path, "inflateInit_", e.inflateInit_);
        Resolve(library.path, "inflate", e.inflate);
        Resolve(library.path, "inflateReset", e.inflateReset);
        Resolve(library.path, "inflateEnd", e.inflateEnd);
        // Older zlib lacks inflateValidate; its slot then stays null, and InflateValidate answers
        // false instead of raising.
        Resolve(library.path, "inflateValidate", e.inflateValidate);
        Resolve(library.path, "deflateInit2_", e.deflateInit2_);
        Resolve(library.path, "deflate", e.deflate);
        Resolve(library.path, "deflateReset", e.deflateReset);
        Resolve(library.path, "deflateEnd", e.deflateEnd);
    });
    // With raise false the caller just gets false; the missing library was logged once, during the
    // probe.
    if (!library.available && raise)
        throw ZLibStreamException(nullptr, -1);
    return library.available;
}

const char* ZLibLibrary::Version()
{
    return Need(&EntryPoints::zlibVersion, "zlibVersion")();
}

uLong ZLibLibrary::Crc32(uLong crc, const Bytef* data, uInt length)
{
    return Need(&EntryPoints::crc32, "crc32")(crc, data, length);
}

int ZLibLibrary::InflateInit(z_streamp stream, const char* version, int recordSize)
{
    return Need(&EntryPoints::inflateInit_, "inflateInit_")(stream, version, recordSize);
}

int ZLibLibrary::Inflate(z_streamp stream, int flush)
{
    return Need(&EntryPoints::inflate, "inflate")(stream, flush);
}

int ZLibLibrary::InflateReset(z_streamp stream)
{
    return Need(&EntryPoints::inflateReset, "inflateReset")(stream);
}

int ZLibLibrary::InflateEnd(z_streamp stream)
{
    return Need(&EntryPoints::inflateEnd, "inflateEnd")(stream);
}

bool ZLibLibrary::InflateValidate(z_streamp stream, int check)
{
    // Optional: a zlib without it simply goes on computing the check value.
    Probe(true);
    // True only when the function exists and zlib accepted the switch. ZLibInflator keeps this
    // answer to know whether Reset must turn checking back on.
    const auto function = TheLibrary().entry.inflateValidate;
    return function != nullptr && function(stream, check) == Z_OK;
}

int ZLibLibrary::DeflateInit2(z_streamp stream, int level, int method, int windowBits, int memLevel,
                              int strategy, const char* version, int recordSize)
{
    // The version and record size let zlib refuse a z_stream laid out for a different zlib build.
    return Need(&EntryPoints::deflateInit2_, "deflateInit2_")(stream, level, method, windowBits, memLevel,
                                                              strategy, version, recordSize);
}

int ZLibLibrary::Deflate(z_streamp stream, int flush)
{
    return Need(&EntryPoints::deflate, "deflate")(stream, flush);
}

int ZLibLibrary::DeflateReset(z_streamp stream)
{
    return Need(&EntryPoints::deflateReset, "deflateReset")(stream);
}

int ZLibLibrary::DeflateEnd(z_streamp stream)
{
    return Need(&EntryPoints::deflateEnd, "deflateEnd")(stream);
}
