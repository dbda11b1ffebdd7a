// Tests of compaction: members moved down, data-descriptor headers rewritten, damaged archives, failures and kills midway.
#include "ZipWriteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace qmdtest {
namespace {

// Every write of the zip component to a file goes through pwrite
// (FileDescriptor::WriteAt). This program's own pwrite counts the bytes
// against a budget: once it is spent, the process is killed (SIGKILL) in
// the write that would pass it, after the bytes within the budget reached
// the file, or that write fails as on a full disk. A process killed midway,
// at a point of the test's choosing, every time the same.
enum class WhenSpent { Kill, DiskFull };
std::int64_t gWriteBudget = -1; // bytes; negative: no limit
WhenSpent gWhenSpent = WhenSpent::Kill;
std::int64_t gBytesWritten = 0;

// Every file the zip component makes is made by open(2), and this
// program's own open notes what a compaction's new file is like the moment
// it exists; the first write to that file notes what it is like before its
// first byte. Nothing else is done to any file opened.
struct NewFileState {
    std::uint32_t mode; // the permission bits
    std::uint32_t user;
    std::uint32_t group;
};
int gNewFile = -1; // the descriptor of the last new file made
std::vector<NewFileState> gNewFilesMade;
std::vector<NewFileState> gNewFilesWritten;

NewFileState StateOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {07777, 0, 0};
    return {static_cast<std::uint32_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

int NotedOpen(int folder, const char* path, int flags, mode_t mode)
{
    const int fd = static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
    if (fd >= 0 && (flags & O_CREAT) != 0 && std::strstr(path, ".compact-") != nullptr) {
        gNewFilesMade.push_back(StateOf(fd));
        gNewFile = fd;
    }
    return fd;
}

// The mode argument, where open(2) takes one.
mode_t ModeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

ssize_t CountedWrite(int fd, const void* data, std::size_t count, off_t offset)
{
    if (fd == gNewFile) {
        gNewFilesWritten.push_back(StateOf(fd));
        gNewFile = -1;
    }
    if (gWriteBudget >= 0 && static_cast<std::int64_t>(count) > gWriteBudget) {
        if (gWhenSpent == WhenSpent::DiskFull) {
            errno = ENOSPC;
            return -1;
        }
        if (gWriteBudget > 0)
            ::syscall(SYS_pwrite64, fd, data, static_cast<std::size_t>(gWriteBudget), offset);
        ::kill(::getpid(), SIGKILL);
    }
    const auto n = static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, count, offset));
    if (n > 0) {
        gBytesWritten += n;
        if (gWriteBudget >= 0)
            gWriteBudget -= n;
    }
    return n;
}

} // namespace
} // namespace qmdtest

extern "C" ssize_t pwrite(int fd, const void* data, std::size_t count, off_t offset)
{
    return qmdtest::CountedWrite(fd, data, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, std::size_t count, off_t offset)
{
    return qmdtest::CountedWrite(fd, data, count, offset);
}

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = qmdtest::ModeArgument(flags, arguments);
    va_end(arguments);
    return qmdtest::NotedOpen(AT_FDCWD, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = qmdtest::ModeArgument(flags, arguments);
    va_end(arguments);
    return qmdtest::NotedOpen(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = qmdtest::ModeArgument(flags, arguments);
    va_end(arguments);
    return qmdtest::NotedOpen(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = qmdtest::ModeArgument(flags, arguments);
    va_end(arguments);
    return qmdtest::NotedOpen(folder, path, flags, mode);
}

namespace qmdtest {
namespace {

// An archive opened writable on a stream of these bytes.
struct OnStream {
    std::shared_ptr<TestStream> stream;
    ZipArchive archive;

    explicit OnStream(const std::string& bytes) : stream(std::make_shared<TestStream>(bytes))
    {
        EXPECT_TRUE(archive.Open(stream, true, nullptr, false, true)) << archive.ErrorMessage();
    }
};

TEST(ZipCompactTest, MembersMoveDownOverRemovedOnes)
{
    // Members at 0 (100 bytes), 100 (removed) and 250 (50 bytes).
    const Built b = BuildZip({{.name = "a", .data = std::string(69, 'a')},
                              {.name = "b", .data = std::string(119, 'b')},
                              {.name = "c", .data = std::string(19, 'c')}});
    ASSERT_EQ(b.local, (std::vector<std::size_t>{0, 100, 250}));
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(2));
    ASSERT_TRUE(s.archive.Compact()) << s.archive.ErrorMessage();
    EXPECT_EQ(s.archive.Entry(2)->z_Header().UInt32Value(42), 100u);
    ASSERT_TRUE(s.archive.Close());
    const std::string after = s.stream->Bytes();
    EXPECT_EQ(after.substr(0, 150), b.bytes.substr(0, 100) + b.bytes.substr(250, 50));
    EXPECT_EQ(U32At(after, 150), 0x02014B50u); // the directory right after
    EXPECT_EQ(ReadBackBytes(after), (Contents{{"a", std::string(69, 'a')}, {"c", std::string(19, 'c')}}));
}

TEST(ZipCompactTest, TheLowestMemberGoesToTheStart)
{
    const Built b = BuildZip({{.name = "gone", .data = "xxxx"}, {.name = "a", .data = "data"}});
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(1));
    ASSERT_TRUE(s.archive.Compact());
    ASSERT_TRUE(s.archive.Close());
    const std::string after = s.stream->Bytes();
    EXPECT_EQ(after.substr(0, 35), b.bytes.substr(b.local[1], 35));
    EXPECT_EQ(after.size(), 35 + 47 + 22u);
    EXPECT_EQ(ReadBackBytes(after), (Contents{{"a", "data"}}));
}

TEST(ZipCompactTest, NothingToDo)
{
    OnStream empty("");
    EXPECT_TRUE(empty.archive.Compact());
    ASSERT_TRUE(empty.archive.Close());
    EXPECT_EQ(empty.stream->Bytes().size(), 22u);

    // A compact archive is not written to while compacting: a stream that
    // refuses every write lets it pass.
    const Built b = BuildZip({{.name = "a", .data = "1"}, {.name = "b", .data = "2"}});
    OnStream s(b.bytes);
    s.stream->failAfter = 0;
    EXPECT_TRUE(s.archive.Compact());
    EXPECT_EQ(s.stream->refusals, 0);

    std::unique_ptr<ZipArchive> readOnly = OpenBytes(b.bytes);
    EXPECT_FALSE(readOnly->Compact());
    EXPECT_EQ(readOnly->ErrorMessage(), "Archive was opened read-only");
}

// A member written with a data descriptor: its moved local header holds
// the CRC and sizes and lacks bit 3, which its record keeps; it reads, and
// a second compaction takes it as it is.
TEST(ZipCompactTest, DataDescriptorMembers)
{
    const Built b = BuildZip({{.name = "gone", .data = "x"},
                              {.name = "d", .data = "descriptor data", .method = 8, .descriptor = true},
                              {.name = "s", .data = "stored", .descriptor = true}});
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(1));
    ASSERT_TRUE(s.archive.Compact()) << s.archive.ErrorMessage();
    ASSERT_TRUE(s.archive.Flush());
    const std::string once = s.stream->Bytes();
    EXPECT_EQ(U16At(once, 6), 0);
    EXPECT_EQ(U32At(once, 14), ZipConfig::CRC32(0, "descriptor data"));
    EXPECT_EQ(s.archive.Entry(1)->z_Header().UInt16Value(8), 8);
    // The next member begins right after the data: the descriptor is gone.
    const std::uint32_t next = 30 + 1 + s.archive.Entry(1)->CompressedSize();
    EXPECT_EQ(s.archive.Entry(2)->z_Header().UInt32Value(42), next);
    EXPECT_EQ(ReadBack(s.archive), (Contents{{"d", "descriptor data"}, {"s", "stored"}}));
    ASSERT_TRUE(s.archive.Compact());
    ASSERT_TRUE(s.archive.Close());
    EXPECT_EQ(s.stream->Bytes(), once);
}

TEST(ZipCompactTest, AMemberThatFailsItsCheckStopsCompaction)
{
    Built b = BuildZip({{.name = "gone", .data = "xxxx"},
                        {.name = "a", .data = "aaaa"},
                        {.name = "b", .data = "bbbb"},
                        {.name = "c", .data = "cccc"}});
    Put16(b.bytes, b.local[2] + Local::Method, 8);
    OnStream s(b.bytes);
    ASSERT_TRUE(s.archive.RemoveEntry(1));
    s.archive.Mark();
    EXPECT_FALSE(s.archive.Compact());
    EXPECT_EQ(s.archive.ErrorMessage(), "File Headers mismatch (archive appears to be severely corrupted)");
    EXPECT_FALSE(s.archive.Rollback());
    // "a" moved down, "b" and "c" where they were; the directory lists all.
    EXPECT_EQ(s.archive.Entry(1)->z_Header().UInt32Value(42), 0u);
    EXPECT_EQ(s.archive.Entry(3)->z_Header().UInt32Value(42), b.local[3]);
    ASSERT_TRUE(s.archive.Close());
    const Contents after = ReadBackBytes(s.stream->Bytes());
    EXPECT_EQ(after.at("a"), "aaaa");
    EXPECT_EQ(after.at("c"), "cccc");

    Built bad = BuildZip({{.name = "a", .data = "aaaa"}, {.name = "b", .data = "bbbb"}});
    Put32(bad.bytes, bad.local[1], 0x12345678);
    OnStream t(bad.bytes);
    EXPECT_FALSE(t.archive.Compact());
    EXPECT_EQ(t.archive.ErrorMessage(),
              "Invalid Local File Header signature (archive appears to be severely corrupted)");
}

// A damaged archive whose member, by its own headers, reaches over the next
// one: moving it could only go up, over bytes not yet moved. Refused, and
// nothing is written.
TEST(ZipCompactTest, OverlappingMembersAreRefused)
{
    Built b = BuildZip({{.name = "gone", .data = "x"}, {.name = "a", .data = "aaaa"}, {.name = "b", .data = "bbbb"}});
    // "a" says its data is 40 bytes, in both headers: it reaches into "b".
    Put32(b.bytes, b.local[1] + Local::CompressedSize, 40);
    Put32(b.bytes, b.central[1] + Central::CompressedSize, 40);
    OnStream s(b.bytes);
    s.stream->failAfter = 0;
    EXPECT_FALSE(s.archive.Compact());
    EXPECT_EQ(s.archive.ErrorMessage(),
              "Members overlap or reach into the directory (archive appears to be severely corrupted)");
    EXPECT_EQ(s.stream->refusals, 0);
}

// A device that fails while members move: the message names every member
// that may not read back, and all the others do, whether the old directory
// stays in the file or a new one is written later.
TEST(ZipCompactTest, AWriteErrorMidwayNamesWhatMayBeLost)
{
    std::vector<Member> members;
    for (int i = 0; i < 6; ++i)
        members.push_back({.name = "m" + std::to_string(i), .data = std::string(3000 + 997 * i, 'a' + i)});
    const Built b = BuildZip(members);
    for (const std::uint64_t budget : {0u, 31u, 5000u, 9000u, 14000u}) {
        for (const bool recovers : {false, true}) {
            SCOPED_TRACE(std::to_string(budget) + (recovers ? " recovering" : " failing"));
            OnStream s(b.bytes);
            ASSERT_TRUE(s.archive.RemoveEntry(1));
            s.stream->failAfter = budget;
            EXPECT_FALSE(s.archive.Compact());
            const std::string message = s.archive.ErrorMessage();
            EXPECT_EQ(message.rfind("Compact() encountered an unexpected error (", 0), 0u) << message;
            if (recovers)
                s.stream->failAfter.reset();
            s.archive.Close();
            const Contents after = ReadBackBytes(s.stream->Bytes());
            const std::size_t list = message.find("may no longer read back: ");
            for (int i = 1; i < 6; ++i) {
                const std::string name = "m" + std::to_string(i);
                if (list != std::string::npos && message.find('"' + name + '"', list) != std::string::npos)
                    continue; // named as possibly lost
                EXPECT_EQ(after.count(name) == 1 ? after.at(name) : "<missing>", members[i].data) << name;
            }
        }
    }
}

// An archive of large members in a folder of its own; compaction removes
// three of them, the first among them, so every member kept moves.
struct LargeMembers {
    TempFolder folder;
    std::string path = folder / "large.zip";
    std::vector<Member> members;
    Contents all;
    Contents kept;
    const std::vector<std::string> removed{"m0", "m3", "m5"};

    LargeMembers()
    {
        for (unsigned i = 0; i < 8; ++i) {
            Member m{.name = "m" + std::to_string(i), .data = Noise(40'000 + 23'000 * i, i)};
            if (i % 3 == 1) { // deflated, and written with a data descriptor
                m.data = SampleText(m.data.size()) + m.data.substr(0, 30'000);
                m.method = 8;
                m.descriptor = true;
            }
            all[m.name] = m.data;
            if (std::find(removed.begin(), removed.end(), m.name) == removed.end())
                kept[m.name] = m.data;
            members.push_back(std::move(m));
        }
        Reset();
    }

    void Reset() const { WriteFile(path, BuildZip(members).bytes); }

    // The archive opened writable, the members removed.
    std::unique_ptr<ZipArchive> OpenAndRemove() const
    {
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
        for (const std::string& name : removed)
            if (archive->IsWritable() && !archive->RemoveEntry(archive->EntryIdxByRawPath(name, 1)))
                archive->Close();
        return archive;
    }

    // Then compacted and closed; True when both succeeded.
    bool Compact() const
    {
        std::unique_ptr<ZipArchive> archive = OpenAndRemove();
        const bool compacted = archive->IsWritable() && archive->Compact();
        return archive->Close() && compacted;
    }

    // What else is in the archive's folder: leftovers.
    std::vector<std::string> Others() const
    {
        std::vector<std::string> names;
        for (const FolderItem& item : FolderItem(folder.Path()).Children())
            if (item.NativePath() != path)
                names.push_back(item.Name());
        return names;
    }
};

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// A compaction killed at any point leaves an archive that our reader,
// unzip -t and Python's zipfile read whole: the old one, every member still
// in it, or the compacted one, the removed members gone. A member that is
// kept never reads differently.
TEST(ZipCompactTest, AKilledCompactionLeavesEveryMemberReadable)
{
    const LargeMembers a;
    gBytesWritten = 0;
    ASSERT_TRUE(a.Compact());
    const std::int64_t total = gBytesWritten;
    ASSERT_EQ(ReadBack(a.path), a.kept);
    EXPECT_EQ(PeersAgree(a.path, a.kept), "");

    for (const std::int64_t budget : {std::int64_t{0}, std::int64_t{1000}, total / 8, total / 4, total * 3 / 8,
                                      total / 2, total * 5 / 8, total * 3 / 4, total * 7 / 8, total - 100,
                                      total - 1, total * 2}) {
        SCOPED_TRACE("killed after " + std::to_string(budget) + " of " + std::to_string(total) + " bytes");
        a.Reset();
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gWriteBudget = budget;
            ::_exit(a.Compact() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (budget < total)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const Contents after = ReadBack(a.path);
        std::string damaged;
        for (const auto& [name, data] : a.kept)
            if (after.count(name) == 0 || after.at(name) != data)
                damaged += " " + name;
        EXPECT_EQ(damaged, "") << (after.count("<not open>") != 0 ? after.at("<not open>") : "");
        EXPECT_TRUE(after == a.all || after == a.kept);
        EXPECT_EQ(PeersAgree(a.path, after.size() == a.kept.size() ? a.kept : a.all), "");
    }
}

// The new file takes the archive's name, owner and permissions, and the
// archive object goes on with it. An archive that is compact already is
// left alone: no file is made and nothing written.
TEST(ZipCompactTest, AFileIsCompactedIntoANewFileThatTakesItsPlace)
{
    const LargeMembers a;
    ASSERT_EQ(::chmod(a.path.c_str(), 0640), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(a.path.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    const struct stat before = StatOf(a.path);
    std::unique_ptr<ZipArchive> archive = a.OpenAndRemove();
    ASSERT_TRUE(archive->IsWritable());
    ASSERT_TRUE(archive->Compact()) << archive->ErrorMessage();

    const struct stat after = StatOf(a.path);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(a.Others(), std::vector<std::string>{});
    // Whole while the archive is still open: its directory is written.
    EXPECT_EQ(ReadBack(a.path), a.kept);
    EXPECT_EQ(PeersAgree(a.path, a.kept), "");

    EXPECT_EQ(ReadBack(*archive), a.kept);
    ASSERT_EQ(AddBytes(*archive, "added", "a member after compaction", true), 6);
    ASSERT_TRUE(archive->Close()) << archive->ErrorMessage();
    Contents expected = a.kept;
    expected["added"] = "a member after compaction";
    EXPECT_EQ(ReadBack(a.path), expected);

    archive = OpenArchiveFile(a.path, true);
    gBytesWritten = 0;
    ASSERT_TRUE(archive->Compact()) << archive->ErrorMessage();
    EXPECT_EQ(gBytesWritten, 0);
    EXPECT_EQ(StatOf(a.path).st_ino, after.st_ino);
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(ReadBack(a.path), expected);
}

std::string Octal(std::uint32_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%o", mode);
    return text;
}

// The umask cleared for the object's life: a file gets every permission
// bit it is made with.
struct UmaskCleared {
    const mode_t old = ::umask(0);
    ~UmaskCleared() { ::umask(old); }
};

// The new file is never more open to others than the archive: it is made
// with no permission for anyone but its maker, and it has the archive's
// owner, group and permissions before its first byte, whoever compacts.
// What worked stays: the compacted archive takes the archive's place, with
// its owner and permissions, and reads whole.
TEST(ZipCompactTest, TheNewFileIsNeverMoreOpenThanTheArchive)
{
    const UmaskCleared umaskCleared;
    for (const std::uint32_t mode : {0600u, 0640u, 0644u, 0604u}) {
        SCOPED_TRACE("an archive of mode " + Octal(mode));
        const LargeMembers a;
        ASSERT_EQ(::chmod(a.path.c_str(), mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(a.path.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
        }
        const struct stat before = StatOf(a.path);
        gNewFilesMade.clear();
        gNewFilesWritten.clear();
        ASSERT_TRUE(a.Compact());
        ASSERT_EQ(gNewFilesMade.size(), 1u);
        EXPECT_EQ(Octal(gNewFilesMade[0].mode & 077), "00") << "made with " << Octal(gNewFilesMade[0].mode);
        ASSERT_EQ(gNewFilesWritten.size(), 1u);
        EXPECT_EQ(Octal(gNewFilesWritten[0].mode), Octal(mode));
        EXPECT_EQ(gNewFilesWritten[0].user, before.st_uid);
        EXPECT_EQ(gNewFilesWritten[0].group, before.st_gid);
        const struct stat after = StatOf(a.path);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(Octal(after.st_mode & 07777), Octal(mode));
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(ReadBack(a.path), a.kept);
        EXPECT_EQ(a.Others(), std::vector<std::string>{});
    }

    // A private archive compacted by its owner, an ordinary user.
    const LargeMembers a;
    ASSERT_EQ(::chmod(a.path.c_str(), 0600), 0);
    const std::optional<int> status = RunUnprivileged(a.folder.Path(), [&] {
        gNewFilesMade.clear();
        gNewFilesWritten.clear();
        if (!a.Compact())
            return 10;
        if (gNewFilesMade.size() != 1 || (gNewFilesMade[0].mode & 077) != 0)
            return 11;
        if (gNewFilesWritten.size() != 1 || gNewFilesWritten[0].mode != 0600
            || gNewFilesWritten[0].user != ::geteuid())
            return 12;
        return 0;
    });
    if (!status)
        GTEST_SKIP() << "cannot work as an ordinary user here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Octal(StatOf(a.path).st_mode & 07777), "0600");
    EXPECT_EQ(ReadBack(a.path), a.kept);
}

// A disk that fills up while the new file is written: the archive's file
// is as it was and the new file gone; the archive stays open, its entries
// where they were, and closing writes the removals into its directory.
TEST(ZipCompactTest, AFailedWriteLeavesTheArchiveAsItWas)
{
    const LargeMembers a;
    gBytesWritten = 0;
    ASSERT_TRUE(a.Compact());
    const std::int64_t total = gBytesWritten;
    for (const std::int64_t budget : {std::int64_t{0}, std::int64_t{40}, total / 3, total * 2 / 3, total - 1}) {
        SCOPED_TRACE("room for " + std::to_string(budget) + " of " + std::to_string(total) + " bytes");
        a.Reset();
        const std::string before = ReadFile(a.path);
        std::unique_ptr<ZipArchive> archive = a.OpenAndRemove();
        gWhenSpent = WhenSpent::DiskFull;
        gWriteBudget = budget;
        const bool compacted = archive->Compact();
        gWriteBudget = -1;
        gWhenSpent = WhenSpent::Kill;
        EXPECT_FALSE(compacted);
        EXPECT_EQ(archive->ErrorMessage(),
                  "Compact() encountered an unexpected error (Writing to the archive failed: No space left on "
                  "device); the archive was not compacted: removed members stay removed, their bytes left in the "
                  "file");
        EXPECT_EQ(ReadFile(a.path), before);
        EXPECT_EQ(a.Others(), std::vector<std::string>{});
        EXPECT_EQ(ReadBack(*archive), a.kept);
        ASSERT_TRUE(archive->Close()) << archive->ErrorMessage();
        EXPECT_EQ(ReadBack(a.path), a.kept);
    }
}

// The new file is made in the archive's folder: where no file may be made
// there, compaction fails, moves nothing and says what the archive then
// is: the removed members stay removed, their bytes left in the file. The
// archive's file is not changed until the directory is written, by Close
// or by Flush; the members kept, and only they, then read back, with our
// reader, unzip and Python's zipfile.
TEST(ZipCompactTest, AFolderWhereNoFileMayBeMade)
{
    const LargeMembers a;
    const std::string before = ReadFile(a.path);
    const std::size_t members = BuildZip(a.members).directory;
    for (const bool flush : {false, true}) {
        SCOPED_TRACE(flush ? "flushed, then closed" : "closed");
        a.Reset();
        const std::optional<int> status = RunUnprivileged(a.folder.Path(), [&] {
            if (::chmod(a.folder.Path().c_str(), 0500) != 0)
                return 10;
            std::unique_ptr<ZipArchive> archive = a.OpenAndRemove();
            const bool compacted = archive->IsWritable() && archive->Compact();
            const std::string message = archive->ErrorMessage();
            if (compacted || ReadFile(a.path) != before)
                return 11;
            if (message != "The compacted archive cannot be made beside the archive (Permission denied); the archive "
                           "was not compacted: removed members stay removed, their bytes left in the file")
                return 12;
            if (archive->EntryCount() != static_cast<std::int64_t>(a.kept.size()) || ReadBack(*archive) != a.kept)
                return 13;
            if (flush && (!archive->Flush() || ReadBack(a.path) != a.kept))
                return 14;
            return archive->Close() ? 0 : 15;
        });
        ::chmod(a.folder.Path().c_str(), 0700);
        if (!status)
            GTEST_SKIP() << "cannot work as an ordinary user here";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(a.Others(), std::vector<std::string>{});
        EXPECT_EQ(ReadBack(a.path), a.kept);
        EXPECT_EQ(PeersAgree(a.path, a.kept), "");
        // Every member's bytes, the removed ones' too, where they were.
        const std::string after = ReadFile(a.path);
        EXPECT_EQ(after.substr(0, members), before.substr(0, members));
        for (const std::string& name : a.removed)
            EXPECT_NE(after.find(a.all.at(name)), std::string::npos) << name;
    }
}

// Nothing is written through a link: an archive reached through a linked
// folder is compacted in the folder the link leads to, the link left as it
// is; a link put in the archive's place while it is open is replaced, and
// the file it leads to not touched.
TEST(ZipCompactTest, LinksAreNeverWrittenThrough)
{
    const LargeMembers a;
    TempFolder elsewhere;
    const std::string via = elsewhere / "via";
    ASSERT_EQ(::symlink(a.folder.Path().c_str(), via.c_str()), 0);
    {
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(via + "/large.zip", true);
        ASSERT_TRUE(archive->RemoveEntry(1));
        ASSERT_TRUE(archive->Compact()) << archive->ErrorMessage();
        ASSERT_TRUE(archive->Close());
    }
    EXPECT_EQ(LinkTarget(via), a.folder.Path());
    EXPECT_EQ(a.Others(), std::vector<std::string>{});
    Contents expected = a.all;
    expected.erase("m0");
    EXPECT_EQ(ReadBack(a.path), expected);

    a.Reset();
    const std::string victim = elsewhere / "victim";
    WriteFile(victim, "not an archive");
    std::unique_ptr<ZipArchive> archive = a.OpenAndRemove();
    ASSERT_EQ(::unlink(a.path.c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), a.path.c_str()), 0);
    ASSERT_TRUE(archive->Compact()) << archive->ErrorMessage();
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(ReadFile(victim), "not an archive");
    EXPECT_FALSE(IsLink(a.path));
    EXPECT_EQ(ReadBack(a.path), a.kept);
}

} // namespace
} // namespace qmdtest
