// Helpers shared by the zip component's tests (and the update engine's): a temporary folder, whole-file I/O, peer tools, unprivileged work and checks in a child.
#ifndef TESTS_ZIP_PLATFORM_PLATFORMTESTSUPPORT_H
#define TESTS_ZIP_PLATFORM_PLATFORMTESTSUPPORT_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <ctime>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qmdtest {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qmd-zip-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mPath = pattern;
    }
    ~TempFolder()
    {
        // Unlocked again first: some tests take write permission away.
        ::nftw(
            mPath.c_str(),
            [](const char* path, const struct stat* st, int type, struct FTW*) {
                if (type == FTW_D || type == FTW_DP)
                    ::chmod(path, 0700);
                (void)st;
                return 0;
            },
            16, FTW_PHYS);
        ::nftw(
            mPath.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The local time zone set to a POSIX TZ value for the object's life.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            mOld = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (mOld)
            ::setenv("TZ", mOld->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> mOld;
};

// The standard output of a shell command, or nothing when it failed.
inline std::optional<std::string> RunCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

// The lines of text, without their line ends (the last may lack one).
inline std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool HaveTool(const std::string& tool)
{
    return RunCommand("command -v " + tool + " >/dev/null 2>&1").has_value();
}

// A file of the zip-streams test data (tests/data/zip-streams).
inline std::string StreamsData(const std::string& name)
{
    return std::string(QMD_TEST_DATA_DIR) + "/zip-streams/" + name;
}

inline std::string FixtureZip(const std::string& name)
{
    return std::string(QMD_TEST_DATA_DIR) + "/fixtures/zip/" + name;
}

// An archive of the zip reader's test data (tests/data/zip-read).
inline std::string ZipReadData(const std::string& name)
{
    return std::string(QMD_TEST_DATA_DIR) + "/zip-read/" + name;
}

// Permissions do not bind the superuser, and CI runs as root: work that must
// meet them runs in a child process as an ordinary user. As root the child
// becomes user and group "nobody" (65534) first; otherwise it keeps the
// user it has.
constexpr uid_t kUnprivilegedId = 65534;

inline uid_t UnprivilegedUser()
{
    return ::geteuid() == 0 ? kUnprivilegedId : ::geteuid();
}

// Gives everything below root (root included) to the user the unprivileged
// work runs as; links themselves, never what they point to.
inline void GiveToUnprivilegedUser(const std::string& root)
{
    if (::geteuid() != 0)
        return;
    ::nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) {
            return ::lchown(path, kUnprivilegedId, kUnprivilegedId) == 0 ? 0 : 1;
        },
        16, FTW_PHYS);
}

// In a child process of root's: becomes user and group "nobody" for good;
// false when it cannot.
inline bool BecomeUnprivilegedUser()
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0
           && ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

// Gives folder (and what is in it) to that user, then runs work in a child
// process as that user and answers its exit status (work's result, or 128 +
// the signal that ended it); nothing when the child could not become that
// user or cannot use folder (a $TMPDIR it may not enter), which the caller
// reports as a skip. The child ends with _exit: nothing of the test process's
// own state is torn down there.
inline std::optional<int> RunUnprivileged(const std::string& folder, const std::function<int()>& work)
{
    constexpr int kCannotDrop = 125;
    GiveToUnprivilegedUser(folder);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (::geteuid() == 0 && !BecomeUnprivilegedUser())
            ::_exit(kCannotDrop);
        if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
            ::_exit(kCannotDrop);
        int result = 1;
        try {
            result = work();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return std::nullopt;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    if (WEXITSTATUS(status) == kCannotDrop)
        return std::nullopt;
    return WEXITSTATUS(status);
}

// Lines of text that deflate well, size bytes of them.
inline std::string SampleText(std::size_t size)
{
    std::string data;
    for (std::size_t i = 0; data.size() < size; ++i)
        data += "object " + std::to_string(i * 7 % 1000) + " lib/trees/oak.obj\n";
    data.resize(size);
    return data;
}

// Bytes that do not deflate, size of them; the same for a seed every time.
inline std::string Noise(std::size_t size, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Runs check in a child process once prepare, run in the child, succeeded.
// Answers the child's exit code; -1 when prepare failed (the check cannot
// be made here), -2 when the child did not end normally.
inline int RunInChild(const std::function<bool()>& prepare, const std::function<int()>& check)
{
    constexpr int kCannot = 77;
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(prepare() ? check() : kCannot);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status) == kCannot ? -1 : WEXITSTATUS(status);
}

// In a child process: a mount namespace of its own, so that nothing outside
// sees what it mounts; false without the privilege to make one.
inline bool EnterPrivateMountNamespace()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// The calling thread in a mount namespace of its own (and the threads it
// starts meanwhile) for as long as the object lives; then back in the one
// it was in, where none of its mounts are seen, and they go with the
// namespace. entered() is false without the privilege to make one.
//
// Going back sets the thread's root and working folder to the namespace's
// own: in a chroot (a build root, a fresh system tried as a chroot) that
// would take the rest of the test out of it, to remove its scratch folders
// by their paths on the host. So both are held as they were and restored.
class PrivateMountNamespace {
public:
    PrivateMountNamespace()
        : mOutside(::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC))
        , mRoot(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC))
        , mWorking(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
        , mEntered(mOutside >= 0 && mRoot >= 0 && mWorking >= 0 && EnterPrivateMountNamespace())
    {
    }
    ~PrivateMountNamespace()
    {
        if (mEntered && ::setns(mOutside, CLONE_NEWNS) == 0) {
            if (::fchdir(mRoot) != 0 || ::chroot(".") != 0 || ::fchdir(mWorking) != 0)
                ::abort(); // the thread would go on outside its root
        }
        for (const int fd : {mOutside, mRoot, mWorking}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    PrivateMountNamespace(const PrivateMountNamespace&) = delete;
    PrivateMountNamespace& operator=(const PrivateMountNamespace&) = delete;

    bool entered() const { return mEntered; }

private:
    int mOutside;
    int mRoot;
    int mWorking;
    bool mEntered;
};

// Sets or clears the immutable attribute of the file or folder at path (as
// chattr +i does: nothing in such a folder can be made, renamed or removed,
// by root neither); false where the file system or the user cannot.
inline bool SetImmutable(const std::string& path, bool immutable)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// The check with a small tmpfs ("size=64k") mounted at folder, in a mount
// namespace of its own, so nothing outside sees it.
inline int RunOnSmallFileSystem(const std::string& folder, const char* size, const std::function<int()>& check)
{
    return RunInChild(
        [&] { return EnterPrivateMountNamespace() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size) == 0; },
        check);
}

inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string Unhex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace qmdtest

#endif // TESTS_ZIP_PLATFORM_PLATFORMTESTSUPPORT_H
