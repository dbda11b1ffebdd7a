// Replays the zip reader's fuzz target over files and folders named on the command line, without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <dirent.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Walks path depth first: regular files are appended, folders are entered, and any other kind of
// item or a path stat cannot reach is skipped without a word. stat follows links, so a link to a
// folder is entered too.
void Collect(const std::string& path, std::vector<std::string>& files)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return;
    if (S_ISREG(st.st_mode)) {
        files.push_back(path);
        return;
    }
    if (!S_ISDIR(st.st_mode))
        return;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Skipping "." and ".." keeps the walk from entering the same folder again without end.
        if (name != "." && name != "..")
            Collect(path + "/" + name, files);
    }
    ::closedir(dir);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], files);
    // Also reached when every argument names nothing that exists.
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream buffer;
        // Reads the whole file as binary; one that cannot be opened gives no bytes and is replayed
        // as an empty input.
        buffer << in.rdbuf();
        const std::string bytes = buffer.str();
        // The return value is ignored, so a failing input shows only through the target stopping
        // the process.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
}
