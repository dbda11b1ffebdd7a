// Hostile archives: nothing lands outside the extraction folder, no unsafe links or modes, sizes and depths bounded.
#include "ConformanceSupport.h"
#include "ReaderSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"
#include "zip/platform/FolderItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qmdtest {
namespace {

// root/in holds the archive, root/out is the extraction folder and
// root/outside holds what an escape would hit.
class HostileTest : public testing::Test {
protected:
    TempFolder root;
    std::string out = root / "out";
    std::string outside = root / "outside";
    OpenedArchive opened;

    void SetUp() override
    {
        ::mkdir(out.c_str(), 0755);
        ::mkdir(outside.c_str(), 0755);
        WriteFile(outside + "/victim.txt", "victim\n");
    }

    void Open(const std::string& caseName, bool mergeDitto = true)
    {
        opened = OpenArchive(MakeCaseArchive(caseName, root / "in"), false, mergeDitto);
        ASSERT_TRUE(opened.opened) << opened.message;
    }

    ZipEntry& EntryNamed(const std::string& rawPath)
    {
        for (std::int64_t i = 1; i <= opened.archive->EntryCount(); ++i)
            if (opened.archive->Entry(i)->RawPath() == rawPath)
                return *opened.archive->Entry(i);
        throw std::runtime_error("no entry " + rawPath);
    }

    // Nothing but in/, out/ and outside/ at the top, outside/ as it was, and
    // no link below out/ that is absolute or climbs out of it.
    void ExpectNothingEscaped()
    {
        std::set<std::string> top;
        for (const auto& [path, item] : Snapshot(root.Path()))
            if (path.find('/') == std::string::npos)
                top.insert(path);
        EXPECT_EQ(top, (std::set<std::string>{"in", "out", "outside"}));
        const Tree victims = Snapshot(outside);
        EXPECT_EQ(victims.size(), 1u);
        EXPECT_EQ(ReadFile(outside + "/victim.txt"), "victim\n");
        char resolvedOut[PATH_MAX];
        ASSERT_NE(::realpath(out.c_str(), resolvedOut), nullptr);
        for (const auto& [path, item] : Snapshot(out)) {
            if (item.type != 'l')
                continue;
            // Followed through every link on its way, it stays inside too.
            char resolved[PATH_MAX];
            if (::realpath((out + "/" + path).c_str(), resolved) != nullptr) {
                EXPECT_TRUE(std::string(resolved) == resolvedOut ||
                            std::string(resolved).starts_with(std::string(resolvedOut) + "/"))
                    << path << " resolves to " << resolved;
            }
            SCOPED_TRACE(path + " -> " + item.content);
            EXPECT_NE(item.content.front(), '/');
            int depth = static_cast<int>(std::count(path.begin(), path.end(), '/'));
            std::size_t start = 0;
            while (start <= item.content.size()) {
                const std::size_t slash = std::min(item.content.find('/', start), item.content.size());
                const std::string part = item.content.substr(start, slash - start);
                depth += part == ".." ? -1 : (part.empty() || part == "." ? 0 : 1);
                EXPECT_GE(depth, 0);
                start = slash + 1;
            }
        }
    }
};

TEST_F(HostileTest, ClimbingAndAbsoluteNamesLandInsideTheFolder)
{
    Open("hostile-names");
    // ".." and empty components are dropped, "." too except at the end, a
    // backslash is an ordinary character and ":" becomes "-".
    const struct {
        const char* name;
        const char* lands; // nullptr: any failure is fine, as long as nothing escapes
    } rows[] = {
        {"../../escape-up.txt", "escape-up.txt"},
        {"/abs/escape-root.txt", "abs/escape-root.txt"},
        {"a/../../b.txt", "a/b.txt"},
        {"c//d.txt", "c/d.txt"},
        {"./e/./f.txt", "e/f.txt"},
        {"g/.", nullptr},
        {"h\\..\\..\\i.txt", "h\\..\\..\\i.txt"},
        {"j:k.txt", "j-k.txt"},
        {"..\\/l.txt", "..\\/l.txt"},
        {"m/../../../../../../../../tmp/qmd-escape.txt", "m/tmp/qmd-escape.txt"},
    };
    ASSERT_EQ(opened.archive->EntryCount(), static_cast<std::int64_t>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        ZipEntry& entry = *opened.archive->Entry(static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(entry.RawPath(), rows[i].name);
        const Extraction x = ExtractBelow(entry, out);
        if (rows[i].lands == nullptr)
            continue;
        EXPECT_TRUE(x.ok) << x.message;
        EXPECT_EQ(ReadFile(out + "/" + rows[i].lands), "member " + std::to_string(i) + "\n");
    }
    ExpectNothingEscaped();
}

TEST_F(HostileTest, NameWithAZeroByteIsRefused)
{
    Open("hostile-nul-name");
    EXPECT_TRUE(Refused(ExtractBelow(*opened.archive->Entry(1), out)));
    EXPECT_TRUE(ExtractBelow(*opened.archive->Entry(2), out).ok);
    Tree tree = Snapshot(out);
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_TRUE(tree.count("after.txt"));
    ExpectNothingEscaped();
}

TEST_F(HostileTest, LinksPointingOutOfTheFolderAreRefusedAndNeverFollowed)
{
    Open("hostile-links");
    const struct {
        const char* name;
        bool ok;
    } rows[] = {
        {"target.txt", true},
        {"good-link", true},
        {"sub/good-up-link", true},
        {"abs-link", false},
        {"climb-link", false},
        {"sub/deep-climb-link", false},
        {"sneaky-link", false},
        {"dir-link", true},
        // A link to a folder inside is made, but nothing is written through it.
        {"dir-link/through.txt", false},
        {"escape-dir", false},
        {"escape-dir/escaped.txt", true},
        // No link can hold a zero byte: symlink() fails, and so does the extraction.
        {"nul-link", false},
        {"base-link", true},
        {"chain-link", false},
    };
    ASSERT_EQ(opened.archive->EntryCount(), static_cast<std::int64_t>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        ZipEntry& entry = *opened.archive->Entry(static_cast<std::int64_t>(i + 1));
        ASSERT_EQ(entry.RawPath(), rows[i].name);
        const Extraction x = ExtractBelow(entry, out);
        EXPECT_EQ(x.ok, rows[i].ok) << x.message;
        if (!x.ok) {
            EXPECT_TRUE(Refused(x));
        }
    }
    const Tree tree = Snapshot(out);
    EXPECT_EQ(tree.at("good-link").content, "target.txt");
    EXPECT_EQ(tree.at("sub/good-up-link").content, "../target.txt");
    EXPECT_EQ(tree.at("dir-link").content, "sub");
    for (const char* refused :
         {"abs-link", "climb-link", "sub/deep-climb-link", "sneaky-link", "sub/through.txt", "nul-link", "chain-link"})
        EXPECT_FALSE(tree.count(refused)) << refused;
    EXPECT_EQ(tree.at("escape-dir").type, 'd');
    ExpectNothingEscaped();
}

// "d" -> "s/.." and "s" -> ".": each stays inside when read alone, but
// climbing out of "s" once it is a link to the folder itself lands above the
// folder. Whichever comes first, the pair is never made whole.
TEST_F(HostileTest, LinkPairNeverLeadsOutOfTheFolderWhateverTheOrder)
{
    const char* const outsideMessage = "Symbolic link target lies outside the extraction folder";
    for (const char* archive : {"link-pair.zip", "link-pair-reversed.zip"}) {
        SCOPED_TRACE(archive);
        ::mkdir((out + "/" + archive).c_str(), 0755);
        ::mkdir((root / "in").c_str(), 0755);
        WriteFile(root / "in/" + archive, ReadFile(ZipReadData(archive)));
        opened = OpenArchive(root / "in/" + archive);
        ASSERT_TRUE(opened.opened) << opened.message;
        std::map<std::string, Extraction> results;
        for (std::int64_t i = 1; i <= opened.archive->EntryCount(); ++i)
            results[opened.archive->Entry(i)->RawPath()] =
                ExtractBelow(*opened.archive->Entry(i), out + "/" + archive);
        ASSERT_EQ(results.size(), 5u);
        EXPECT_TRUE(results.at("s").ok) << results.at("s").message;
        EXPECT_FALSE(results.at("d").ok);
        EXPECT_EQ(results.at("d").message, outsideMessage);
        // Climbing out of a real folder that is already there is fine.
        for (const char* fine : {"real/", "up", "real/back"})
            EXPECT_TRUE(results.at(fine).ok) << fine << ": " << results.at(fine).message;
        const Tree tree = Snapshot(out + "/" + archive);
        EXPECT_EQ(tree.at("up").content, "real/..");
        EXPECT_FALSE(tree.count("d"));
    }
    ExpectNothingEscaped();
}

TEST_F(HostileTest, LinksAlreadyInTheFolderAreNotFollowed)
{
    Open("hostile-planted");
    ASSERT_EQ(::mkdir((outside + "/victim-dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((outside + "/victim-dir").c_str(), (out + "/planted-dir").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/victim.txt").c_str(), (out + "/planted-file").c_str()), 0);

    struct stat before {};
    ASSERT_EQ(::stat((outside + "/victim-dir").c_str(), &before), 0);
    // A folder member neither takes the link for its folder nor sets the
    // permissions and dates of the folder the link points to.
    ExtractBelow(EntryNamed("planted-dir/"), out);
    struct stat after {};
    ASSERT_EQ(::stat((outside + "/victim-dir").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_TRUE(Refused(ExtractBelow(EntryNamed("planted-dir/evil.txt"), out)));
    // A link at the destination is replaced, its target left alone.
    const Extraction replaced = ExtractBelow(EntryNamed("planted-file"), out);
    EXPECT_TRUE(replaced.ok) << replaced.message;
    EXPECT_EQ(Snapshot(out).at("planted-file").type, 'f');
    EXPECT_EQ(ReadFile(out + "/planted-file"), "replaced\n");

    EXPECT_TRUE(Snapshot(outside + "/victim-dir").empty());
    ::rmdir((outside + "/victim-dir").c_str());
    ::unlink((out + "/planted-dir").c_str());
    ExpectNothingEscaped();
}

TEST_F(HostileTest, SetIdAndStickyBitsAreNeverApplied)
{
    Open("hostile-modes");
    for (const Extraction& x : ExtractAll(*opened.archive, out))
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    const Tree tree = Snapshot(out);
    EXPECT_EQ(tree.at("setuid.sh").permissions, 0755u);
    EXPECT_EQ(tree.at("setgid.sh").permissions, 0755u);
    EXPECT_EQ(tree.at("sticky").permissions, 0777u);
    EXPECT_EQ(tree.at("all-bits").permissions, 0777u);
}

TEST_F(HostileTest, DeflateDataRunningPastItsSizeStopsThere)
{
    Open("hostile-overflow");
    const struct {
        const char* name;
        const char* message;
    } rows[] = {{"overflow.txt", "Compressed stream overflow"}, {"short.txt", "Incomplete"}, {"fine.txt", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Extraction x = ExtractBelow(EntryNamed(row.name), out);
        EXPECT_EQ(x.message, row.message);
        EXPECT_EQ(x.ok, std::string(row.message).empty());
        EXPECT_EQ(PathExists(out + "/" + row.name), x.ok);
    }
    // Kept incomplete, the overflowing member holds no more than its size.
    const FolderItem keep(out + "/kept.txt");
    EXPECT_FALSE(EntryNamed("overflow.txt").Extract(&keep, false, false, true, false));
    EXPECT_LE(ReadFile(keep.NativePath()).size(), 900u);
}

TEST_F(HostileTest, DeclaredSizesDriveNoLargeAllocationOrPreallocation)
{
    Open("hostile-huge-sizes");
    const long before = PeakResidentKilobytes();
    for (const char* name : {"huge-stored.bin", "huge-deflated.bin", "huge-link"}) {
        SCOPED_TRACE(name);
        ZipEntry& entry = EntryNamed(name);
        const Extraction x = ExtractBelow(entry, out);
        EXPECT_FALSE(x.ok);
        EXPECT_FALSE(PathExists(x.destination));
        if (std::string(name) == "huge-link") {
            // A link target is collected in memory: refused before reading.
            EXPECT_EQ(x.message, "Symbolic link target is too long");
            continue;
        }
        EXPECT_EQ(x.message, "Incomplete");

        const FolderItem keep(out + "/kept-" + name);
        EXPECT_FALSE(entry.Extract(&keep, false, false, true, false));
        struct stat st {};
        ASSERT_EQ(::stat(keep.NativePath().c_str(), &st), 0);
        const std::string archive = root / "in/hostile-huge-sizes.zip";
        EXPECT_LE(static_cast<std::uint64_t>(st.st_size), FolderItem(archive).Length());

        // Into memory, a size beyond what the archive holds is refused at once.
        EXPECT_FALSE(entry.Extract(false));
        EXPECT_FALSE(entry.ErrorMessage().empty());
        EXPECT_FALSE(entry.Verify());
    }
    EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
}

TEST_F(HostileTest, HugeDirectorySizeFailsWithoutAHugeAllocation)
{
    const long before = PeakResidentKilobytes();
    opened = OpenArchive(MakeCaseArchive("hostile-huge-directory", root / "in"));
    EXPECT_FALSE(opened.opened);
    EXPECT_TRUE(opened.message == "Central Directory is corrupted" ||
                opened.message == "There is not enough memory available to read the archive directory")
        << opened.message;
    EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
}

TEST_F(HostileTest, ThousandsOfSlashesAndFoldersAreWalkedWithoutRecursion)
{
    Open("hostile-deep-slashes");
    const Extraction slashes = ExtractBelow(*opened.archive->Entry(1), out);
    EXPECT_TRUE(slashes.ok) << slashes.message;
    EXPECT_EQ(ReadFile(out + "/deep.txt"), "deep\n");

    // 200 nested folders of 40 characters are more than a path may hold: the
    // extraction fails when the system refuses, and writes nothing elsewhere.
    opened = OpenArchive(MakeCaseArchive("hostile-deep-folders", root / "in"));
    ASSERT_TRUE(opened.opened) << opened.message;
    const Extraction folders = ExtractBelow(*opened.archive->Entry(1), out);
    EXPECT_TRUE(folders.ok || Refused(folders));
    ExpectNothingEscaped();
}

TEST_F(HostileTest, LongChainOfDotUnderscorePartnersIsReadOneLevelDeep)
{
    Open("hostile-ditto-chain");
    ASSERT_EQ(opened.archive->EntryCount(), 1);
    const Extraction x = ExtractBelow(*opened.archive->Entry(1), out);
    EXPECT_TRUE(x.ok) << x.message;
    EXPECT_EQ(ReadFile(out + "/x"), "data\n");
    EXPECT_EQ(FolderItem(out + "/x").MacType(), "TEXT");
}

TEST_F(HostileTest, PartnerOfAPartnerIsNeverRead)
{
    // ._._y is not AppleDouble data; it only names ._y, which is metadata.
    Open("hostile-ditto-chain-bad-tail");
    ASSERT_EQ(opened.archive->EntryCount(), 1);
    const Extraction x = ExtractBelow(*opened.archive->Entry(1), out);
    EXPECT_TRUE(x.ok) << x.message;
    EXPECT_EQ(ResourceForkOf(out + "/y"), "fork");
}

TEST_F(HostileTest, MacNamesNeverMoveAFileIntoAnotherFolder)
{
    Open("hostile-mac-names");
    for (const Extraction& x : ExtractAll(*opened.archive, out))
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    const Tree tree = Snapshot(out);
    EXPECT_EQ(ReadFile(out + "/a-b.txt"), "zipit\n");
    EXPECT_EQ(ReadFile(out + "/a-c.bin"), "data fork\n");
    EXPECT_EQ(ReadFile(out + "/up.bin"), "data fork\n");
    EXPECT_FALSE(tree.count("a/b.txt"));
    EXPECT_FALSE(tree.count("a/c.bin"));
    ExpectNothingEscaped();
}

} // namespace
} // namespace qmdtest
