// Helpers of the reader's conformance tests: MD5, the fixtures' MANIFEST.tsv, generated archives, tree snapshots and unzip.
#include "ConformanceSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmdtest {

// Hashes through OpenSSL's one-shot EVP_Digest with the MD5 method and spells the digest's length
// bytes (16 for MD5) through Hex; a failing digest throws rather than returning a wrong string.
std::string Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    return Hex(std::string(reinterpret_cast<const char*>(digest), length));
}

namespace {

// Splits at every tab and keeps empty fields, so a line with n tabs gives n + 1 fields: "a\t\tb"
// gives "a", "" and "b". The last substr gets npos - start as its count, which reaches to the end
// of the line.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The first line holds the column names and is skipped; blank lines are skipped; any other line
// must have exactly 14 fields or the whole load throws. Flags, external attributes and CRC are
// read as hexadecimal, the rest as decimal, and a field that is not a number makes stoi or stoul
// throw.
std::map<std::string, std::vector<ManifestRow>> LoadManifest()
{
    std::ifstream in(FixtureZip("MANIFEST.tsv"));
    if (!in)
        throw std::runtime_error("MANIFEST.tsv not found");
    std::map<std::string, std::vector<ManifestRow>> rows;
    std::string line;
    std::getline(in, line); // the column names
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 14)
            throw std::runtime_error("MANIFEST.tsv: bad row: " + line);
        ManifestRow row;
        row.fixture = f[0];
        row.entry = std::stoi(f[1]);
        if (row.entry > 0) {
            row.name = Unhex(f[3]);
            row.method = std::stoi(f[4]);
            row.flags = static_cast<unsigned>(std::stoul(f[5], nullptr, 16));
            row.versionNeeded = static_cast<unsigned>(std::stoul(f[6]));
            row.host = std::stoi(f[7]);
            row.externalAttributes = static_cast<std::uint32_t>(std::stoul(f[8], nullptr, 16));
            row.compressedSize = static_cast<std::uint32_t>(std::stoul(f[9]));
            row.size = static_cast<std::uint32_t>(std::stoul(f[10]));
            row.crc = static_cast<std::uint32_t>(std::stoul(f[11], nullptr, 16));
            row.md5 = f[12];
        }
        // The fixture's list is made before the entry check, so a fixture whose row has entry 0
        // still appears in the map, with no rows.
        auto& list = rows[row.fixture];
        if (row.entry > 0)
            list.push_back(row);
    }
    return rows;
}

} // namespace

const std::map<std::string, std::vector<ManifestRow>>& FixtureManifest()
{
    // Parsed once, on the first call, and shared by every test afterwards; if the load throws, the
    // static stays unset and the next call tries again.
    static const auto manifest = LoadManifest();
    return manifest;
}

std::vector<std::string> FixtureFilesOnDisk()
{
    std::vector<std::string> found;
    // Snapshot keys paths relative to the fixture root, such as "libzip/test.zip"; only regular
    // files with a .zip or .zipx ending count, so MANIFEST.tsv and links are left out.
    for (const auto& [relative, item] : Snapshot(FixtureZip(""))) {
        const bool archive = relative.ends_with(".zip") || relative.ends_with(".zipx");
        if (item.type == 'f' && archive)
            found.push_back(relative);
    }
    return found;
}

namespace {

// Runs argv with stdin from /dev/null and stdout/stderr to /dev/null;
// answers the exit status, or -1 when it did not exit normally.
int RunQuietly(const std::vector<std::string>& argv)
{
    // In the child, stdin, stdout and stderr all go to /dev/null, so the tool can neither prompt
    // nor write to the test's output. execvp searches PATH, and when it fails the child exits with
    // 127.
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error, or a child ended by a
    // signal, gives -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::string MakeCaseArchive(const std::string& caseName, const std::string& folder)
{
    const std::string script = std::string(QMD_SOURCE_DIR) + "/scripts/make-zip-fixtures";
    // The system's Python starts in a tenth of the time a version manager's shim takes.
    const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    // The script is called as python script folder case and is expected to write folder/case.zip,
    // the path returned below.
    if (RunQuietly({python, script, folder, caseName}) != 0)
        throw std::runtime_error("make-zip-fixtures failed for " + caseName);
    return folder + "/" + caseName + ".zip";
}

std::string CaseTestName(const testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    // gtest accepts only letters, digits and underscores in a parameter's name; only '-' is mapped
    // here.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

Tree Snapshot(const std::string& root)
{
    Tree tree;
    // The stack starts with "" for root itself. A folder that cannot be opened keeps its own 'd'
    // item but contributes no children, and an entry that lstat cannot read is left out.
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string relative = pending.back();
        pending.pop_back();
        const std::string folder = relative.empty() ? root : root + "/" + relative;
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = relative.empty() ? name : relative + "/" + name;
            const std::string full = root + "/" + path;
            struct stat st {};
            if (::lstat(full.c_str(), &st) != 0)
                continue;
            TreeItem item;
            // Keeps the set-ID and sticky bits as well, so a test can check they are absent; mtime
            // is in whole seconds.
            item.permissions = st.st_mode & 07777;
            item.modified = st.st_mtime;
            if (S_ISREG(st.st_mode)) {
                item.type = 'f';
                item.content = ReadFile(full);
            } else if (S_ISDIR(st.st_mode)) {
                item.type = 'd';
                pending.push_back(path);
            } else if (S_ISLNK(st.st_mode)) {
                item.type = 'l';
                std::string target(4096, '\0');
                // readlink does not add a terminating NUL and returns the byte count, so the
                // string is cut to n; an error (n < 0) gives an empty target.
                const ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
                target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                item.content = target;
            }
            // A FIFO, socket or device stays type '?' with empty content.
            tree[path] = item;
        }
        ::closedir(dir);
    }
    return tree;
}

int RunUnzip(const std::string& archive, const std::string& folder)
{
    // -q keeps unzip quiet, -o overwrites without asking, and -d names the destination folder.
    return RunQuietly({"unzip", "-q", "-o", archive, "-d", folder});
}

std::vector<std::string> CompareTrees(const Tree& ours, const Tree& theirs)
{
    std::vector<std::string> differences;
    for (const auto& [path, item] : ours) {
        const auto other = theirs.find(path);
        if (other == theirs.end()) {
            differences.push_back("only ours: " + path);
            continue;
        }
        // Only type and content are compared; permissions and modification times may differ
        // without a line. When the types differ, content is not compared.
        if (item.type != other->second.type)
            differences.push_back(std::string("type ") + item.type + " vs " + other->second.type + ": " + path);
        else if (item.content != other->second.content)
            differences.push_back("content differs (" + std::to_string(item.content.size()) + " vs " +
                                  std::to_string(other->second.content.size()) + " bytes): " + path);
    }
    // A second pass catches paths present only in unzip's tree.
    for (const auto& [path, item] : theirs)
        if (ours.find(path) == ours.end())
            differences.push_back("only unzip's: " + path);
    return differences;
}

long PeakResidentKilobytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // The peak over the whole life of the process, so it includes everything earlier tests
    // allocated and never goes down.
    return usage.ru_maxrss;
}

} // namespace qmdtest
