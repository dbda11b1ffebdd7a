// The folder tree against peers: trees of the fixtures and of Info-ZIP's archives hold exactly zipinfo's names, and a folder stored through the tree comes back whole.
#include "ConformanceSupport.h"
#include "ReaderSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"
#include "zip/platform/FolderItem.h"
#include "zip/tree/ZipFolderItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace qmdtest {
namespace {

// Lines of text, sorted.
std::vector<std::string> SortedLines(std::string_view text)
{
    std::vector<std::string> lines = Lines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// zipinfo's lists of member names, sorted, by archive; none where zipinfo
// fails. One shell runs zipinfo for them all.
std::vector<std::optional<std::vector<std::string>>> ZipinfoNames(const std::vector<std::string>& archives)
{
    std::string script;
    for (const std::string& archive : archives)
        script += "printf '\\001\\n'; zipinfo -1 '" + archive + "' 2>/dev/null || printf '\\002\\n'; ";
    const std::string listing = RunCommand(script).value_or("");
    std::vector<std::optional<std::vector<std::string>>> lists;
    std::size_t start = 0;
    while ((start = listing.find("\001\n", start)) != std::string::npos) {
        start += 2;
        const std::size_t end = std::min(listing.find("\001\n", start), listing.size());
        const std::string_view part = std::string_view(listing).substr(start, end - start);
        if (part.ends_with("\002\n"))
            lists.emplace_back(std::nullopt);
        else
            lists.emplace_back(SortedLines(part));
    }
    lists.resize(archives.size());
    return lists;
}

// Every member the tree holds (current and previous versions), sorted; and
// a failure for each member not on the node its path leads to.
std::vector<std::string> TreeNames(const ZipFolderItem& root)
{
    struct Step {
        const ZipFolderItem* node;
        std::vector<std::string> path;
    };
    std::vector<std::string> names;
    std::vector<Step> pending{{&root, {}}};
    while (!pending.empty()) {
        Step step = std::move(pending.back());
        pending.pop_back();
        std::vector<std::shared_ptr<ZipEntry>> members = step.node->PreviousVersions();
        if (step.node->Entry())
            members.push_back(step.node->Entry());
        for (const auto& member : members) {
            names.push_back(member->RawPath());
            std::vector<std::string> path;
            member->GetPath(path);
            EXPECT_EQ(path, step.path) << member->RawPath();
        }
        for (const auto& child : step.node->Children()) {
            Step next{child.get(), step.path};
            next.path.push_back(child->Name());
            pending.push_back(std::move(next));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool PlainAscii(const std::vector<std::string>& names)
{
    return std::all_of(names.begin(), names.end(), [](const std::string& name) {
        return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    });
}

// Opened without pairing, so the tree holds every member zipinfo lists.
// zipinfo shows names that are not plain ASCII in its own way (translated
// from a DOS code page, "^A" for a control character): of those, only the
// number is compared. Answers whether the lists were compared.
bool ExpectTreeHoldsNames(const std::string& archive, const std::optional<std::vector<std::string>>& theirs,
                          bool mustCompare)
{
    const OpenedArchive opened = OpenArchive(archive, false, false);
    if (!opened.opened || !theirs) {
        EXPECT_FALSE(mustCompare) << (opened.opened ? "zipinfo failed" : opened.message);
        return false;
    }
    const std::vector<std::string> ours = TreeNames(*opened.archive->Tree(false));
    if (PlainAscii(ours) || mustCompare)
        EXPECT_EQ(ours, *theirs);
    else
        EXPECT_EQ(ours.size(), theirs->size());
    return true;
}

void ExpectTreeHoldsZipinfosNames(const std::string& archive)
{
    if (HaveTool("zipinfo"))
        ExpectTreeHoldsNames(archive, ZipinfoNames({archive}).front(), true);
}

TEST(TreePeers, FixtureTreesHoldZipinfosNames)
{
    if (!HaveTool("zipinfo"))
        GTEST_SKIP() << "zipinfo is not installed";
    std::vector<std::string> paths;
    for (const std::string& fixture : FixtureFilesOnDisk())
        paths.push_back(std::string(QMD_TEST_DATA_DIR) + "/fixtures/zip/" + fixture);
    const auto lists = ZipinfoNames(paths);
    int compared = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        compared += ExpectTreeHoldsNames(paths[i], lists[i], false) ? 1 : 0;
    }
    EXPECT_GE(compared, 30);
}

class TreeOfInfoZipArchive : public testing::TestWithParam<const char*> {};

TEST_P(TreeOfInfoZipArchive, HoldsZipinfosNames)
{
    if (!HaveTool("zipinfo"))
        GTEST_SKIP() << "zipinfo is not installed";
    TempFolder folder;
    ExpectTreeHoldsZipinfosNames(MakeCaseArchive(GetParam(), folder / "in"));
}

INSTANTIATE_TEST_SUITE_P(Peers, TreeOfInfoZipArchive,
                         testing::Values("infozip-deflated", "infozip-links", "infozip-no-folders"),
                         CaseTestName);

// A folder stored through the tree, the archive closed and opened again,
// and the folder's node extracted through the tree: the same files, bytes,
// links and permissions. unzip and zipinfo read the archive alike.
TEST(TreePeers, FolderRoundTrip)
{
    TempFolder temp;
    const std::string src = temp / "src";
    for (const char* folder : {"", "/sub", "/sub/deeper", "/empty", "/caf\u00e9"})
        ::mkdir((src + folder).c_str(), 0755);
    ::chmod((src + "/sub/deeper").c_str(), 0750);
    WriteFile(src + "/a.txt", SampleText(1000));
    WriteFile(src + "/empty.txt", "");
    WriteFile(src + "/space name.txt", "spaces\n");
    WriteFile(src + "/caf\u00e9/na\u00efve.txt", SampleText(300));
    std::string noise(70000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteFile(src + "/sub/noise.bin", noise);
    WriteFile(src + "/sub/deeper/words.txt", SampleText(200000));
    WriteFile(src + "/.hidden", "dot");
    ::chmod((src + "/a.txt").c_str(), 0600);
    ::chmod((src + "/sub/noise.bin").c_str(), 0755);
    ::symlink("a.txt", (src + "/link-to-file").c_str());
    ::symlink("../a.txt", (src + "/sub/up-link").c_str());
    ::symlink("sub/deeper", (src + "/dirlink").c_str());

    const std::string archivePath = temp / "tree.zip";
    {
        ZipArchive archive;
        const FolderItem file(archivePath);
        ASSERT_TRUE(archive.Open(&file, true));
        const auto root = archive.Tree(false);
        const FolderItem folder(src);
        const auto stored = root->StoreFolderItem(&folder, true, 0, ZipArchive::StoreAlias, true);
        ASSERT_TRUE(stored) << root->LastErrorMessage();
        ASSERT_TRUE(archive.Close()) << archive.ErrorMessage();
    }
    EXPECT_TRUE(RunCommand("unzip -tqq '" + archivePath + "' >/dev/null 2>&1").has_value());
    ExpectTreeHoldsZipinfosNames(archivePath);

    const OpenedArchive opened = OpenArchive(archivePath);
    ASSERT_TRUE(opened.opened) << opened.message;
    const auto node = opened.archive->Tree(false)->Child("src");
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->ExtractInto(FolderItem(temp / "out"))) << node->LastErrorMessage();

    const Tree before = Snapshot(src);
    const Tree after = Snapshot(temp / "out");
    for (const std::string& difference : CompareTrees(before, after))
        ADD_FAILURE() << difference;
    for (const auto& [path, item] : before) {
        const auto back = after.find(path);
        if (back != after.end() && item.type != 'l') {
            EXPECT_EQ(back->second.permissions, item.permissions) << path;
        }
    }
    EXPECT_EQ(before.size(), 14u);
}

} // namespace
} // namespace qmdtest
