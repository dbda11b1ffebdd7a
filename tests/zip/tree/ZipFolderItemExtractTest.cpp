// Tests of extracting folder-tree nodes: into memory, onto files, whole folders with their members' metadata, and what never leaves the folder given.
#include "ZipTreeTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qmdtest;

namespace {

Member Folder(const std::string& name, std::uint32_t mode, std::uint16_t year = 0)
{
    Member m;
    m.name = name;
    m.externalAttributes = UnixMode(040000 | mode) | 0x10;
    if (year != 0)
        m.dosDate = static_cast<std::uint16_t>((year - 1980) * 512 + 1 * 32 + 2);
    return m;
}

Member File(const std::string& name, const std::string& data, std::uint32_t mode = 0644)
{
    Member m;
    m.name = name;
    m.data = data;
    m.method = 8;
    m.externalAttributes = UnixMode(0100000 | mode);
    return m;
}

Member Link(const std::string& name, const std::string& target)
{
    Member m;
    m.name = name;
    m.data = target;
    m.externalAttributes = UnixMode(0120777);
    return m;
}

std::int64_t ModifiedSeconds(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

TEST(ZipFolderItemExtract, IntoMemory)
{
    MemoryArchive archive = OpenMemory(*BuildZip({Folder("a/", 0755), File("a/b/c", SampleText(700))}), false);
    const auto a = archive->Tree(false)->Child("a");
    std::string data = "unchanged";
    EXPECT_FALSE(a->Child("b")->ExtractToString(data));
    EXPECT_EQ(a->Child("b")->LastErrorMessage(), "can only extract files into strings, not dirs: a/b");
    EXPECT_EQ(data, "unchanged");
    ASSERT_TRUE(a->Child("b")->Child("c")->ExtractToString(data));
    EXPECT_EQ(data, SampleText(700));
}

TEST(ZipFolderItemExtract, FileNodeOntoADestination)
{
    TempFolder temp;
    MemoryArchive archive = OpenMemory(*BuildZip({File("d/f", "data", 0600)}), false);
    const auto f = archive->Tree(false)->Child("d")->Child("f");
    ASSERT_TRUE(f->ExtractInto(FolderItem(temp / "copy"))) << f->LastErrorMessage();
    EXPECT_EQ(ReadFile(temp / "copy"), "data");
    EXPECT_EQ(ModeOf(temp / "copy") & 07777, 0600u);
    // A folder in the way is not replaced.
    ::mkdir((temp / "in-the-way").c_str(), 0755);
    EXPECT_FALSE(f->ExtractInto(FolderItem(temp / "in-the-way")));
    EXPECT_EQ(f->LastErrorMessage(),
              "Archive entry is a file but a folder exists at the destination already. Won't replace that.");
}

TEST(ZipFolderItemExtract, FolderOntoAFileOrWhereNoFolderCanBeMade)
{
    TempFolder temp;
    WriteFile(temp / "file", "mine");
    MemoryArchive archive = OpenMembers({"a/b"});
    const auto a = archive->Tree(false)->Child("a");
    EXPECT_FALSE(a->ExtractInto(FolderItem(temp / "file")));
    EXPECT_EQ(a->LastErrorMessage(), "destination exists but is not a folder as required: " + (temp / "file"));
    EXPECT_EQ(ReadFile(temp / "file"), "mine");
    EXPECT_FALSE(a->ExtractInto(FolderItem(temp / "missing/out")));
    EXPECT_EQ(a->LastErrorMessage(), "Folder creation failed: " + (temp / "missing/out"));
}

// The subtree lands in the folder given, made when missing; each folder
// gets its member's permissions and date once everything below it is in,
// the node's own member onto the folder given. Permissions matter, so the
// extraction runs as an ordinary user.
TEST(ZipFolderItemExtract, FolderWithItsMembersMetadataLast)
{
    TempFolder temp;
    const std::string bytes =
        *BuildZip({Folder("top/", 0555, 2001), Folder("top/sub/", 0500, 2002), File("top/sub/f", "f", 0444),
                   File("top/g", "g", 0640), Folder("top/sub/deeper/", 0700)});
    const std::string out = temp / "out";
    const std::optional<int> status = RunUnprivileged(temp.Path(), [&] {
        MemoryArchive archive = OpenMemory(bytes, false);
        const auto top = archive->Tree(false)->Child("top");
        if (!top->ExtractInto(FolderItem(out))) {
            std::fprintf(stderr, "%s\n", top->LastErrorMessage().c_str());
            return 1;
        }
        return 0;
    });
    if (!status)
        GTEST_SKIP() << "no unprivileged user to extract as";
    ASSERT_EQ(*status, 0);
    EXPECT_EQ(ModeOf(out) & 07777, 0555u);
    EXPECT_EQ(ModeOf(out + "/sub") & 07777, 0500u);
    EXPECT_EQ(ModeOf(out + "/sub/deeper") & 07777, 0700u);
    EXPECT_EQ(ModeOf(out + "/sub/f") & 07777, 0444u);
    EXPECT_EQ(ReadFile(out + "/g"), "g");
    EXPECT_EQ(ModifiedSeconds(out), Date::FromLocalFields({2001, 1, 2, 0, 0, 0}).UnixSeconds());
    EXPECT_EQ(ModifiedSeconds(out + "/sub"), Date::FromLocalFields({2002, 1, 2, 0, 0, 0}).UnixSeconds());
}

// The root's own member has no path: like extraction below a base folder,
// it leaves the caller's folder as it is. A child named "" or ".." stands for
// no level of its own and goes into its parent's folder.
TEST(ZipFolderItemExtract, NamesWithoutALevelStayInTheirParentsFolder)
{
    TempFolder temp;
    MemoryArchive archive = OpenMemory(*BuildZip({Folder("../", 0500), File("a//b", "b"), File("c", "c")}), true);
    const auto root = archive->Tree(false);
    const auto up = root->Child("a")->CreateEmptyFolder("..");
    ASSERT_TRUE(up) << root->Child("a")->LastErrorMessage();
    ASSERT_TRUE(up->StoreStringAsFile("inner", "inner", std::nullopt, false));
    const std::string out = temp / "out";
    ::mkdir(out.c_str(), 0751);
    ASSERT_TRUE(root->ExtractInto(FolderItem(out))) << root->LastErrorMessage();
    EXPECT_EQ(ModeOf(out) & 07777, 0751u);
    EXPECT_EQ(ReadFile(out + "/a/b"), "b");
    EXPECT_EQ(ReadFile(out + "/a/inner"), "inner");
    EXPECT_EQ(ReadFile(out + "/c"), "c");
    EXPECT_EQ(FolderItem(out).Children().size(), 2u);
    EXPECT_EQ(FolderItem(out + "/a").Children().size(), 2u);
}

// Nothing is written outside the folder given: not through a symbolic link
// standing where a folder goes, not by a link member leading out, not under
// a name no file can have. A file's place taken by a link is replaced.
TEST(ZipFolderItemExtract, StaysInsideTheFolderGiven)
{
    TempFolder temp;
    const std::string outside = temp / "outside";
    ::mkdir(outside.c_str(), 0755);
    WriteFile(outside + "/victim", "safe");
    const std::string out = temp / "out";
    ::mkdir(out.c_str(), 0755);

    struct Case {
        const char* name;
        std::vector<Member> members;
        std::string planted; // where a link to outside stands before
        std::vector<std::string> failing; // the node that fails, from the root
        std::string message;
    };
    const std::string nul("a\0b", 3);
    const std::vector<Case> cases = {
        {"LinkAtAFoldersPlace", {File("sub/x", "x")}, "sub", {"sub"},
         "destination exists but is not a folder as required: "},
        {"LinkMemberLeadingOut", {Link("sub/l", "../../outside")}, "", {"sub", "l"},
         "Symbolic link target lies outside the extraction folder"},
        {"AbsoluteLinkMember", {Link("l", "/etc")}, "", {"l"},
         "Symbolic link target lies outside the extraction folder"},
        {"ZeroByteInAName", {File(nul + "/victim", "x")}, "", {nul}, "the item's name cannot be a file name: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string place = out + "/" + c.name;
        ::mkdir(place.c_str(), 0755);
        if (!c.planted.empty()) {
            ASSERT_EQ(::symlink(outside.c_str(), (place + "/" + c.planted).c_str()), 0);
        }
        MemoryArchive archive = OpenMemory(*BuildZip(c.members), false);
        const auto root = archive->Tree(false);
        EXPECT_FALSE(root->ExtractInto(FolderItem(place)));
        std::shared_ptr<ZipFolderItem> node = root;
        for (const std::string& name : c.failing)
            node = node ? node->Child(name) : nullptr;
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->LastErrorMessage().starts_with(c.message)) << node->LastErrorMessage();
        EXPECT_EQ(root->LastErrorMessage(), "");
        EXPECT_EQ(FolderItem(outside).Children().size(), 1u);
    }
    EXPECT_EQ(ReadFile(outside + "/victim"), "safe");

    // A link where a file goes is replaced, never written through; a link
    // member leading to a sibling inside the folder is made.
    ::symlink((outside + "/victim").c_str(), (out + "/f").c_str());
    MemoryArchive archive = OpenMemory(*BuildZip({File("f", "mine"), Link("sub/l", "../f")}), false);
    ASSERT_TRUE(archive->Tree(false)->ExtractInto(FolderItem(out))) << archive->Tree(false)->LastErrorMessage();
    EXPECT_EQ(ReadFile(out + "/f"), "mine");
    EXPECT_FALSE(IsLink(out + "/f"));
    EXPECT_EQ(LinkTarget(out + "/sub/l"), "../f");
    EXPECT_EQ(ReadFile(outside + "/victim"), "safe");
}

// The folder given may itself be a link to a folder: that is the caller's
// choice, as for extraction below a base folder.
TEST(ZipFolderItemExtract, DestinationMayBeALinkToAFolder)
{
    TempFolder temp;
    ::mkdir((temp / "real").c_str(), 0755);
    ::symlink((temp / "real").c_str(), (temp / "via").c_str());
    MemoryArchive archive = OpenMembers({"a/b"});
    ASSERT_TRUE(archive->Tree(false)->ExtractInto(FolderItem(temp / "via")));
    EXPECT_EQ(ReadFile(temp / "real/a/b"), "a/b");
}

} // namespace
