// zip-create [-0] [-m LEVEL] [-i] ARCHIVE PATH...: makes a new archive of files and folders with the zip writer, or writes one sequentially to standard output.
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/streams/ZipSeqOutputStream.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A printf format: its one %s takes the program's name.
const char* const kUsage =
    "usage: %s [-0] [-m LEVEL] [-i] ARCHIVE PATH...\n"
    "  -0        store the members instead of deflating them\n"
    "  -m LEVEL  Mac metadata: 0 none (default), 1 files with a resource fork\n"
    "            in MacBinary, 2 every item in MacBinary\n"
    "  -i        take invisible items (names beginning with \".\") too\n"
    "  ARCHIVE   a new archive (an existing file is refused), or - to write\n"
    "            the archive sequentially to standard output\n"
    "A file is stored under its own name, a folder with everything below it.\n";

struct Options {
    bool compress = true;
    std::int64_t macLevel = 0;
    bool includeInvisible = false;
    std::string archive;
    std::vector<std::string> paths;
};

bool ParseArguments(int argc, char** argv, Options& options)
{
    int i = 1;
    // Options end at the first argument that does not start with "-", or that is "-" alone, so
    // "zip-create -0 - dir" takes -0 as an option and "-" as ARCHIVE.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        const std::string option = argv[i];
        if (option == "-0") {
            options.compress = false;
        } else if (option == "-i") {
            options.includeInvisible = true;
        } else if (option == "-m" && i + 1 < argc) {
            const std::string level = argv[++i];
            if (level != "0" && level != "1" && level != "2")
                return false;
            // stoi cannot throw here, since level is one of the three texts just checked.
            options.macLevel = std::stoi(level);
        } else {
            return false;
        }
    }
    // ARCHIVE and at least one PATH must be left after the options.
    if (argc - i < 2)
        return false;
    options.archive = argv[i++];
    options.paths.assign(argv + i, argv + argc);
    return true;
}

// AddFolderContents always deflates; a stored archive takes the same walk
// with compression off.
class ToolArchive : public ZipArchive {
public:
    bool AddFolder(const FolderItem& folder, const std::string& rawPath, const Options& options)
    {
        if (!options.compress)
            return z_addFolderContents(&folder, rawPath + "/", StoreAlias, options.macLevel, options.includeInvisible,
                                       false, false)
                   == 0;
        // The deflating walk takes the name without the trailing "/".
        return AddFolderContents(&folder, rawPath, options.macLevel, StoreAlias, options.includeInvisible);
    }
};

// Standard output without buffering, so a failed write is known at once.
void WriteToStandardOutput(const MemoryBlock& bytes, bool& error)
{
    const std::uint8_t* p = bytes.Data();
    std::size_t left = bytes.Size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 also counts as failure, so the loop cannot spin without progress.
        if (n <= 0) {
            error = true;
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace

// Exit status: 0 when every item was stored and the archive closed, 1 when
// something failed (each failure named on standard error), 2 for bad
// arguments or an archive that cannot be made.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr, kUsage, argv[0]);
        return 2;
    }
    ToolArchive archive;
    std::shared_ptr<ZipSeqOutputStream> output;
    if (options.archive == "-") {
        // Archive bytes are refused on a terminal before anything is written.
        if (::isatty(STDOUT_FILENO)) {
            std::fprintf(stderr, "%s: not writing an archive to a terminal\n", argv[0]);
            return 2;
        }
        // With SIGPIPE ignored, a reader that goes away makes write fail and set error instead of
        // ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        output = std::make_shared<ZipSeqOutputStream>();
        output->SetWriteHandler(WriteToStandardOutput);
        if (!archive.OpenForSequentialWriting(output, ZipArchive::EncodedAsUnicode())) {
            std::fprintf(stderr, "%s: %s\n", argv[0], archive.ErrorMessage().c_str());
            return 2;
        }
    } else {
        const FolderItem file(options.archive);
        // An existing file is refused before Open, so it is never overwritten.
        if (file.Exists()) {
            std::fprintf(stderr, "%s: %s exists already\n", argv[0], options.archive.c_str());
            return 2;
        }
        if (!archive.Open(&file, true)) {
            std::fprintf(stderr, "%s: %s\n", options.archive.c_str(), archive.ErrorMessage().c_str());
            return 2;
        }
    }

    int failures = 0;
    for (const std::string& path : options.paths) {
        const FolderItem item(path);
        if (!item.Exists()) {
            std::fprintf(stderr, "%s: no such file or folder\n", path.c_str());
            ++failures;
            continue;
        }
        // A symbolic link to a folder is added as one item and its target is not walked.
        const bool folder = item.IsFolder() && !item.IsSymbolicLink();
        bool stored = archive.AddItemToRoot(&item, options.macLevel, options.compress) > 0;
        // A folder's contents go in under its cleaned name, only once the folder entry itself went
        // in.
        if (stored && folder)
            stored = archive.AddFolder(item, archive.CleanName(item.Name()), options);
        if (!stored) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), archive.ErrorMessage().c_str());
            ++failures;
        }
    }
    // Closing is tried even after failures, and a failed close counts as one more failure.
    if (!archive.Close()) {
        std::fprintf(stderr, "%s: %s\n", options.archive.c_str(), archive.ErrorMessage().c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
