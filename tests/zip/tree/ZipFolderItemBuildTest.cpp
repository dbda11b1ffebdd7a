// Tests of building an archive's folder tree and walking it: shapes, lookups, paths, totals and the tree's life with its archive.
#include "ZipTreeTestSupport.h"

#include "zip/platform/Exceptions.h"

#include <gtest/gtest.h>

using namespace qmdtest;

namespace {

struct ShapeCase {
    const char* name;
    std::vector<std::string> members;
    const char* tree;
};

class TreeShape : public testing::TestWithParam<ShapeCase> {};

// Names compare byte for byte, letter case counting; a path's "." and ".."
// components never make nodes (a final "." stays, as in the entry's path);
// a component that cleaning would change still makes one node.
const ShapeCase kShapes[] = {
    {"EmptyArchive", {}, "''/"},
    {"FoldersKnownOnlyFromBelow", {"a/b/c.txt"}, "''/ {a/ {b/ {c.txt#1}}}"},
    {"FileMemberWithMembersBelow", {"a", "a/b"}, "''/ {a/#1 {b#2}}"},
    {"FolderMemberThenItsFile", {"d/", "d/x"}, "''/ {d/#1 {x#2}}"},
    {"SameNameTwice", {"x", "a", "b", "c", "a"}, "''/ {x#1 a#5<2 b#3 c#4}"},
    {"FileAndFolderOfOnePath", {"a", "a/"}, "''/ {a/#2<1}"},
    {"LetterCaseCounts", {"Docs/x.txt", "docs/y.txt"}, "''/ {Docs/ {x.txt#1} docs/ {y.txt#2}}"},
    {"EmptyComponent", {"a//b"}, "''/ {a/ {''/ {b#1}}}"},
    {"LeadingSlash", {"/a"}, "''/ {''/ {a#1}}"},
    {"DotsDropped", {"./a/./b", "../x/../y"}, "''/ {a/ {b#1} x/ {y#2}}"},
    {"FinalDotStays", {"a/."}, "''/ {a/ {.#1}}"},
    {"MembersWithoutPathOnTheRoot", {"..", "a", "../..", "/"}, "''/#3<1 {a#2 ''/#4}"},
    {"ColonBecomesDash", {"x:y"}, "''/ {x-y#1}"},
    {"BackslashKeptInOneNode", {"a\\b/x", "a\\b/y"}, "''/ {a\\b/ {x#1 y#2}}"},
};

TEST_P(TreeShape, MembersLandOnTheNodesOfTheirPaths)
{
    MemoryArchive archive = OpenMembers(GetParam().members);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(Dump(*archive), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(Tree, TreeShape, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZipFolderItem, NavigationByNameAndPosition)
{
    MemoryArchive archive = OpenMembers({"a", "a/b", "a-b/c", "x\\y"});
    const auto root = archive->Tree(false);
    const auto a = root->Child("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(root->Item(0), a);
    EXPECT_EQ(root->Item(1)->Name(), "a-b");
    EXPECT_EQ(root->Item(3), nullptr);
    EXPECT_EQ(root->Item(-1), nullptr);
    EXPECT_EQ(root->Count(), 3);
    EXPECT_TRUE(root->HasChildren());
    EXPECT_FALSE(a->Item(0)->HasChildren());
    // "a/b" is looked for as "a-b", the name cleaning makes of it.
    EXPECT_EQ(root->Child("a/b"), root->Item(1));
    EXPECT_TRUE(root->HasChild("a/b"));
    // A node is found by its own name, also one that cleaning changes.
    EXPECT_EQ(root->Child("x\\y"), root->Item(2));
    EXPECT_FALSE(root->HasChild("A"));
    EXPECT_EQ(a->Parent(), root);
    EXPECT_EQ(root->Parent(), nullptr);
    const auto children = root->Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[2]->Name(), "x\\y");
}

TEST(ZipFolderItem, MemberPathAndProperties)
{
    Member file;
    file.name = "a/b.txt";
    file.data = SampleText(1000);
    file.method = 8;
    file.dosDate = (2021 - 1980) * 512 + 6 * 32 + 5;
    file.dosTime = 13 * 2048 + 30 * 32 + 10 / 2;
    Member folderAsFile;
    folderAsFile.name = "a";
    folderAsFile.data = "12345";
    MemoryArchive archive = OpenMemory(*BuildZip({folderAsFile, file}), false);
    const auto root = archive->Tree(false);
    const auto a = root->Child("a");
    const auto b = a->Child("b.txt");

    // A folder whose member is a file has that file's length; totals count
    // what lies below a folder, never its own member.
    EXPECT_TRUE(a->Directory());
    EXPECT_EQ(a->Length(), 5u);
    EXPECT_EQ(a->TotalItemLength(), 1000);
    EXPECT_EQ(b->Length(), 1000u);
    EXPECT_EQ(b->TotalCompressedBytes(), b->Entry()->CompressedSize());
    EXPECT_LT(b->TotalCompressedBytes(), 1000);
    EXPECT_EQ(root->TotalItemLength(), 1000);

    EXPECT_EQ(b->RawPath(), "a/b.txt");
    EXPECT_EQ(b->Path(), (std::vector<std::string>{"a", "b.txt"}));
    EXPECT_EQ(root->RawPath(), "");
    EXPECT_TRUE(root->Path().empty());
    ASSERT_TRUE(b->ModificationDate());
    const Date::Fields f = b->ModificationDate()->LocalFields();
    EXPECT_EQ(std::vector<int>({f.year, f.month, f.day, f.hour, f.minute, f.second}),
              std::vector<int>({2021, 6, 5, 13, 30, 10}));
    EXPECT_FALSE(root->ModificationDate());
    EXPECT_EQ(root->Length(), 0u);
}

TEST(ZipFolderItem, TotalItemCountLeavesOutTheRootAndPreviousVersions)
{
    MemoryArchive archive = OpenMembers({"a/b.txt", "a/b.txt", "c/"});
    const auto root = archive->Tree(false);
    EXPECT_EQ(root->TotalItemCount(), 3);
    EXPECT_EQ(root->Child("a")->TotalItemCount(), 2);
    EXPECT_EQ(root->Child("a")->Child("b.txt")->TotalItemCount(), 1);
    EXPECT_EQ(root->Child("c")->TotalItemCount(), 1);
}

TEST(ZipFolderItem, PathOfANodeWithoutMemberIsItsNames)
{
    // With a member the path is the member's; without one, the names.
    MemoryArchive archive = OpenMembers({"x:y/z"});
    const auto xy = archive->Tree(false)->Child("x-y");
    ASSERT_TRUE(xy);
    EXPECT_EQ(xy->RawPath(), "x-y");
    EXPECT_EQ(xy->Child("z")->RawPath(), "x-y/z");
}

TEST(ZipArchiveTree, KeptUntilRebuiltOrClosed)
{
    MemoryArchive archive = OpenMembers({"a/b"});
    const auto first = archive->Tree(false);
    EXPECT_EQ(archive->Tree(false), first);
    auto second = archive->Tree(true);
    EXPECT_NE(second, first);
    EXPECT_EQ(archive->Tree(false), second);
    // The old tree still stands for whoever holds it.
    EXPECT_EQ(first->Child("a")->Child("b")->Entry(), second->Child("a")->Child("b")->Entry());

    std::weak_ptr<ZipFolderItem> weakRoot = second;
    std::weak_ptr<ZipFolderItem> weakLeaf = second->Child("a")->Child("b");
    second.reset();
    archive->Close();
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_TRUE(weakLeaf.expired());
    EXPECT_THROW(archive->Tree(false), RuntimeException);
    ZipArchive never;
    EXPECT_THROW(never.Tree(false), RuntimeException);
}

} // namespace
