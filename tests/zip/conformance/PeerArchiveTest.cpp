// The reader against archives made at test time by Info-ZIP zip, bsdtar and Python: our extraction equals unzip's.
#include "ConformanceSupport.h"
#include "ReaderSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"
#include "zip/platform/FolderItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sys/stat.h>

namespace qmdtest {
namespace {

// An archive of a case, our extraction of it (opened as the installer opens
// archives: read-only, with pairing) and unzip's.
struct BothExtractions {
    TempFolder folder;
    std::string archive;
    OpenedArchive opened;
    std::vector<Extraction> ours;
    Tree oursTree;
    Tree unzipTree;
    int unzipStatus = -1;

    explicit BothExtractions(const std::string& caseName)
    {
        archive = MakeCaseArchive(caseName, folder / "in");
        opened = OpenArchive(archive);
        ::mkdir((folder / "ours").c_str(), 0755);
        if (opened.opened)
            ours = ExtractAll(*opened.archive, folder / "ours");
        unzipStatus = RunUnzip(archive, folder / "unzip");
        oursTree = Snapshot(folder / "ours");
        unzipTree = Snapshot(folder / "unzip");
    }
};

void Drop(Tree& tree, const std::vector<std::string>& paths)
{
    for (const std::string& p : paths)
        for (auto it = tree.begin(); it != tree.end();)
            it = (it->first == p || it->first.starts_with(p + "/")) ? tree.erase(it) : std::next(it);
}

// The paths of the archive's folder members, without their final "/".
std::set<std::string> FolderMembers(ZipArchive& archive)
{
    std::set<std::string> folders;
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
        const std::string path = archive.Entry(i)->RawPath();
        if (path.ends_with('/'))
            folders.insert(path.substr(0, path.size() - 1));
    }
    return folders;
}

// Files, and the folders that have a member of their own, carry the same
// Unix permissions and dates as unzip gives them: these archives are
// Unix-made, and folders get theirs once their members are in.
void ExpectSameModesAndTimes(const Tree& ours, const Tree& unzips, const std::set<std::string>& folders)
{
    for (const auto& [path, item] : ours) {
        const auto theirs = unzips.find(path);
        if (theirs == unzips.end() || !(item.type == 'f' || (item.type == 'd' && folders.count(path))))
            continue;
        SCOPED_TRACE(path);
        EXPECT_EQ(item.permissions, theirs->second.permissions);
        // unzip prefers an extra field's exact time; the DOS time has 2 s steps.
        EXPECT_LE(std::abs(item.modified - theirs->second.modified), 2);
    }
}

class PeerArchiveTest : public testing::TestWithParam<const char*> {};

TEST_P(PeerArchiveTest, ExtractionEqualsUnzipsFileForFile)
{
    BothExtractions both(GetParam());
    ASSERT_TRUE(both.opened.opened) << both.opened.message;
    EXPECT_FALSE(both.opened.corrupted);
    ASSERT_EQ(both.unzipStatus, 0);
    ASSERT_FALSE(both.ours.empty());
    for (const Extraction& x : both.ours)
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;

    for (const std::string& difference : CompareTrees(both.oursTree, both.unzipTree))
        ADD_FAILURE() << difference;
    ExpectSameModesAndTimes(both.oursTree, both.unzipTree, FolderMembers(*both.opened.archive));
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerArchiveTest,
                         testing::Values("infozip-stored", "infozip-deflated", "infozip-links", "infozip-no-extras",
                                         "infozip-streamed", "infozip-stdin", "bsdtar-deflated", "bsdtar-stored",
                                         "python-zipfile", "recovery-intact"),
                         CaseTestName);

// Permissions do not bind root: both tools extract as an ordinary user. A
// folder member's read-only mode must not shut out the members below it.
TEST(PeerArchives, ReadOnlyFoldersExtractAsUnzipExtractsThem)
{
    TempFolder folder;
    const std::string archive = MakeCaseArchive("infozip-readonly-folders", folder / "in");
    std::set<std::string> folders;
    {
        const OpenedArchive opened = OpenArchive(archive);
        ASSERT_TRUE(opened.opened) << opened.message;
        folders = FolderMembers(*opened.archive);
    }
    EXPECT_EQ(folders, (std::set<std::string>{"dated", "locked", "locked/inner"}));
    ::mkdir((folder / "ours").c_str(), 0755);
    const std::optional<int> status = RunUnprivileged(folder.Path(), [&] {
        const OpenedArchive opened = OpenArchive(archive);
        if (!opened.opened)
            return 1;
        int failures = 0;
        for (const Extraction& x : ExtractAll(*opened.archive, folder / "ours"))
            failures += x.ok ? 0 : 1;
        return failures + (RunUnzip(archive, folder / "unzip") == 0 ? 0 : 100);
    });
    if (!status)
        GTEST_SKIP() << "no ordinary user to extract as (permissions do not bind the superuser)";
    EXPECT_EQ(*status, 0);
    const Tree ours = Snapshot(folder / "ours");
    const Tree unzips = Snapshot(folder / "unzip");
    for (const std::string& difference : CompareTrees(ours, unzips))
        ADD_FAILURE() << difference;
    ASSERT_TRUE(ours.count("locked/inner/g.txt"));
    EXPECT_EQ(ours.at("locked").permissions, 0555u);
    EXPECT_EQ(ours.at("locked/inner").permissions, 0500u);
    ExpectSameModesAndTimes(ours, unzips, folders);
}

TEST(PeerArchives, Zip64RecordsFromPerlAreRefusedAsZip64)
{
    const OpenedArchive a = OpenArchive(ZipReadData("perl-zip64.zip"));
    EXPECT_FALSE(a.opened);
    EXPECT_EQ(a.message, "This is a Zip64 archive, which is not supported by the ZipArchive class");
}

TEST(PeerArchives, ExtraFieldsChangeNothingAndAMacRecordSetsTypeAndCreator)
{
    BothExtractions both("python-extra-fields");
    ASSERT_TRUE(both.opened.opened) << both.opened.message;
    ASSERT_EQ(both.unzipStatus, 0);
    for (const Extraction& x : both.ours)
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    Drop(both.oursTree, {"._typed.txt"}); // where the Finder type and creator live here
    for (const std::string& difference : CompareTrees(both.oursTree, both.unzipTree))
        ADD_FAILURE() << difference;
    const FolderItem typed(both.folder / "ours/typed.txt");
    EXPECT_EQ(typed.MacType(), "TEXT");
    EXPECT_EQ(typed.MacCreator(), "ttxt");
}

TEST(PeerArchives, MacBinaryMembersAreSplitIntoTheirForks)
{
    BothExtractions both("python-macbinary");
    ASSERT_TRUE(both.opened.opened) << both.opened.message;
    for (const Extraction& x : both.ours)
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    // unzip writes the MacBinary data as it is: header, data fork padded to
    // 128 bytes (300 -> 384), resource fork.
    const struct {
        const char* name;
        const char* type;
        const char* creator;
    } split[] = {{"mb3.bin", "APPL", "ttxt"}, {"mb2-stored.bin", "TEXT", "R*ch"}};
    for (const auto& s : split) {
        SCOPED_TRACE(s.name);
        const std::string whole = both.unzipTree.at(s.name).content;
        ASSERT_EQ(whole.size(), 128u + 384u + 256u);
        const std::string ours = both.folder / (std::string("ours/") + s.name);
        EXPECT_EQ(ReadFile(ours), whole.substr(128, 300));
        EXPECT_EQ(ResourceForkOf(ours), whole.substr(512, 200));
        EXPECT_EQ(FolderItem(ours).MacType(), s.type);
        EXPECT_EQ(FolderItem(ours).MacCreator(), s.creator);
    }
    // A header whose CRC does not match is data, as is a member under 128 bytes.
    for (const char* plain : {"badcrc.bin", "short.bin"}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(both.oursTree.at(plain).content, both.unzipTree.at(plain).content);
        EXPECT_EQ(ResourceForkOf(both.folder / (std::string("ours/") + plain)), "");
    }
}

TEST(PeerArchives, AppleDoublePartnersGiveForksTypesAndDates)
{
    // Partner times are Unix times; in a zone with summer time the offset of
    // the partner's own date applies, not today's.
    const char* oldZone = std::getenv("TZ");
    const std::string savedZone = oldZone ? oldZone : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();

    BothExtractions both("python-appledouble");
    ASSERT_TRUE(both.opened.opened) << both.opened.message;
    std::vector<std::string> paths;
    for (std::int64_t i = 1; i <= both.opened.archive->EntryCount(); ++i)
        paths.push_back(both.opened.archive->Entry(i)->RawPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"docs/", "docs/readme.txt", "big.txt", "folder/", "lonely/._orphan",
                                               "plain.txt"}));
    EXPECT_TRUE(both.opened.archive->UsesAppleDittoFormat());
    for (const Extraction& x : both.ours)
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;

    // The forks, as the partners unzip wrote hold them (offset 82 in each).
    const std::string ours = both.folder / "ours/";
    EXPECT_EQ(ResourceForkOf(ours + "docs/readme.txt"), both.unzipTree.at("docs/._readme.txt").content.substr(82, 100));
    EXPECT_EQ(ResourceForkOf(ours + "big.txt"), both.unzipTree.at("__MACOSX/._big.txt").content.substr(82, 5000));
    EXPECT_EQ(FolderItem(ours + "docs/readme.txt").MacType(), "TEXT");
    EXPECT_EQ(FolderItem(ours + "docs/readme.txt").MacCreator(), "ttxt");
    EXPECT_EQ(FolderItem(ours + "big.txt").MacType(), "BINA");
    EXPECT_EQ(both.oursTree.at("docs/readme.txt").modified, 1600000000);

    // Everything else is what unzip extracts, the orphan "._" member included.
    Drop(both.oursTree, {"docs/._readme.txt", "._big.txt", "._folder"});
    Drop(both.unzipTree, {"docs/._readme.txt", "__MACOSX", "._folder"});
    for (const std::string& difference : CompareTrees(both.oursTree, both.unzipTree))
        ADD_FAILURE() << difference;

    if (oldZone)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(PeerArchives, DamagedAppleDoublePartnerFailsItsDataMember)
{
    BothExtractions both("python-appledouble-damaged");
    ASSERT_TRUE(both.opened.opened) << both.opened.message;
    const char* const expected[] = {
        "Mac meta data is damaged: Invalid AppleDouble header",
        "Mac meta data is damaged: Invalid AppleDouble FInfo entry",
        "Mac meta data is damaged: Inaccessible AppleDouble FInfo entry",
        "Mac meta data is damaged: The AppleDouble header is too short (<26 bytes)",
    };
    ASSERT_EQ(both.ours.size(), std::size(expected));
    for (std::size_t i = 0; i < both.ours.size(); ++i) {
        SCOPED_TRACE(both.ours[i].destination);
        EXPECT_FALSE(both.ours[i].ok);
        EXPECT_EQ(both.ours[i].message, expected[i]);
        EXPECT_FALSE(PathExists(both.ours[i].destination));
    }
}

TEST(PeerArchives, Zip64FromStandardInputIsRefused)
{
    TempFolder folder;
    const OpenedArchive a = OpenArchive(MakeCaseArchive("infozip-stdin-zip64", folder.Path()));
    EXPECT_FALSE(a.opened);
    EXPECT_EQ(a.message,
              "Archive was written in a newer format than what this software supports (it supports up to v2.0 archives)");
}

// More members than the end record's 16-bit count holds. The writers add
// Zip64 records for the count alone (the end record's count says 0xFFFF) and
// keep the directory's real size and offset, by which it reads: every member
// in zipinfo's order, each with the one byte its number gives it.
class ManyMembersTest : public testing::TestWithParam<const char*> {};

TEST_P(ManyMembersTest, EveryMemberReadsAsZipinfoListsIt)
{
    TempFolder folder;
    const std::string archive = MakeCaseArchive(GetParam(), folder.Path());
    const OpenedArchive opened = OpenArchive(archive);
    ASSERT_TRUE(opened.opened) << opened.message;
    ZipArchive& a = *opened.archive;
    ASSERT_EQ(a.EntryCount(), 70000);

    const std::optional<std::string> listing = RunCommand("zipinfo -1 '" + archive + "'");
    ASSERT_TRUE(listing) << "zipinfo failed";
    const std::vector<std::string> theirs = Lines(*listing);
    ASSERT_EQ(theirs.size(), 70000u);

    // Names are "setNN/itemNNNNN.obj"; member N holds the letter N mod 26.
    int wrongNames = 0, wrongData = 0;
    for (std::int64_t i = 1; i <= a.EntryCount(); ++i) {
        ZipEntry& entry = *a.Entry(i);
        const std::string name = entry.RawPath();
        if (name != theirs[static_cast<std::size_t>(i - 1)] && wrongNames++ == 0)
            ADD_FAILURE() << "member " << i << " is " << name << ", zipinfo lists " << theirs[static_cast<std::size_t>(i - 1)];
        const std::shared_ptr<MemoryBlock> data = entry.Extract(false);
        const std::string expected(1, static_cast<char>('a' + std::stoi(name.substr(10, 5)) % 26));
        const std::string got = data ? data->ToString() : "<" + entry.ErrorMessage() + ">";
        if (got != expected && wrongData++ == 0)
            ADD_FAILURE() << name << " holds " << got << ", not " << expected;
    }
    EXPECT_EQ(wrongNames, 0);
    EXPECT_EQ(wrongData, 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, ManyMembersTest, testing::Values("infozip-many-members", "python-many-members"),
                         CaseTestName);

// Writers told to use Zip64 throughout. Info-ZIP's end record leaves the
// directory's offset to its Zip64 end record, so it cannot be read without
// that; Python's carries Zip64 fields in its local headers alone, and its
// directory reads as any other.
TEST(PeerArchives, ForcedZip64IsRefusedOnlyWhereTheDirectoryNeedsIt)
{
    TempFolder folder;
    const OpenedArchive infozip = OpenArchive(MakeCaseArchive("infozip-forced-zip64", folder.Path()));
    EXPECT_FALSE(infozip.opened);
    EXPECT_EQ(infozip.message, "This is a Zip64 archive, which is not supported by the ZipArchive class");

    BothExtractions python("python-forced-zip64");
    ASSERT_TRUE(python.opened.opened) << python.opened.message;
    ASSERT_EQ(python.unzipStatus, 0);
    ASSERT_EQ(python.ours.size(), 2u);
    for (const Extraction& x : python.ours)
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    for (const std::string& difference : CompareTrees(python.oursTree, python.unzipTree))
        ADD_FAILURE() << difference;
}

TEST(PeerArchives, EmptyArchiveOpensWithNoEntries)
{
    TempFolder folder;
    const OpenedArchive a = OpenArchive(MakeCaseArchive("empty-archive", folder.Path()));
    ASSERT_TRUE(a.opened) << a.message;
    EXPECT_EQ(a.archive->EntryCount(), 0);
    EXPECT_THROW(a.archive->Entry(1), std::exception);
    EXPECT_TRUE(a.archive->Close());
}

} // namespace
} // namespace qmdtest
