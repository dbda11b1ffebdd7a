// A private scratch folder for a fuzz target's files, removed when the process ends.
#ifndef TESTS_FUZZ_FUZZSCRATCHFOLDER_H
#define TESTS_FUZZ_FUZZSCRATCHFOLDER_H

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>

namespace FuzzScratchFolder {

// Removes folder and everything in it, never following a link.
inline void removeTree(const char* folder)
{
    ::nftw(folder, [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
           FTW_DEPTH | FTW_PHYS);
}

// The folder, made below $TMPDIR (or /tmp) on first use with a name beginning
// with prefix. libFuzzer may end the process without exit handlers, so the
// fuzz scripts point TMPDIR at a folder they empty themselves.
inline const std::string& path(const char* prefix)
{
    // A plain array: static strings are destroyed before exit handlers that
    // were registered earlier run, and the handler below needs the path.
    static char folder[PATH_MAX];
    static const std::string made = [prefix] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (pattern.size() >= sizeof folder || ::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::memcpy(folder, pattern.c_str(), pattern.size() + 1);
        std::atexit([] { removeTree(folder); });
        return pattern;
    }();
    return made;
}

// Makes folder and the folders above it; false when one cannot be made.
inline bool makePath(const std::string& folder)
{
    for (std::size_t at = folder.find('/', 1); ; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0 && ::mkdir(part.c_str(), 0700) != 0)
            return false;
        if (at == std::string::npos)
            return true;
    }
}

} // namespace FuzzScratchFolder

#endif // TESTS_FUZZ_FUZZSCRATCHFOLDER_H
