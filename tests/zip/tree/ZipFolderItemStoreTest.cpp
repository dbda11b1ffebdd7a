// Tests of changing an archive through its folder tree: storing texts, files, folders and folder contents, creating folders, deleting.
#include "ZipTreeTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace qmdtest;

namespace {

// The tree as kept, and the tree the archive's entry list gives now: after
// every change through the tree they agree.
void ExpectTreeMatchesArchive(ZipArchive& archive)
{
    // The kept tree must be dumped before Tree(true) replaces it with one rebuilt from the entry
    // list; swapping the two calls would compare the rebuilt tree with itself.
    const std::string kept = Dump(archive);
    EXPECT_EQ(kept, Dump(archive, *archive.Tree(true)));
}

std::vector<std::string> RawPaths(ZipArchive& archive)
{
    return archive.AllEntriesAsRawPaths();
}

// Aborts a folder walk before its count-th file.
class AbortAtFile : public ZipProgressNotifier {
public:
    // mCount is the position of the file at which the walk stops, counting from 1.
    explicit AbortAtFile(int count) : mCount(count) {}
    // Errors and byte progress are ignored, so only the starting notices steer the walk.
    void ZipFileError(const FolderItem*, std::int64_t, const std::string&, bool&) override {}
    // mSeen is raised before the comparison, so with mCount 2 the first call leaves abort false
    // and the second sets it.
    void ZipFileStarting(const WexFolderItem*, bool& abort) override { abort = ++mSeen >= mCount; }
    void ZipProgress(const ZipEntry*, std::int64_t, std::int64_t, bool&) override {}

private:
    int mCount;
    int mSeen = 0;
};

TEST(ZipFolderItemStore, CreateEmptyFolder)
{
    MemoryArchive archive = OpenMembers({"a.txt"}, true);
    const auto root = archive->Tree(false);
    const auto made = root->CreateEmptyFolder("New");
    ASSERT_TRUE(made) << root->LastErrorMessage();
    EXPECT_EQ(made->RawPath(), "New");
    // The node's path has no trailing slash, while its member's path ends in one to mark a folder.
    EXPECT_EQ(made->Entry()->RawPath(), "New/");
    EXPECT_TRUE(made->Directory());
    EXPECT_EQ(root->Child("New"), made);
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"a.txt", "New/"}));
    // The name is cleaned as one component, so its slash becomes a dash instead of making a second
    // level.
    const auto inside = made->CreateEmptyFolder("In/side");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Entry()->RawPath(), "New/In-side/");
    ExpectTreeMatchesArchive(*archive);

    // Close writes the archive into the memory stream; reading those bytes back shows both folder
    // members with empty data.
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(ReadBackBytes(archive.stream->Bytes()),
              (Contents{{"a.txt", "a.txt"}, {"New/", ""}, {"New/In-side/", ""}}));
}

TEST(ZipFolderItemStore, StoreStringAsFileReplacesTheChildOfItsName)
{
    // "notes.txt" appears twice, so storing that name has two earlier members to remove.
    MemoryArchive archive = OpenMembers({"notes.txt", "keep", "notes.txt"}, true);
    const auto root = archive->Tree(false);
    // The store is bracketed by clock readings so the date it records can be checked without
    // knowing the exact moment.
    const std::int64_t before = std::time(nullptr);
    const auto notes = root->StoreStringAsFile("new notes", "notes.txt", std::nullopt, false);
    const std::int64_t after = std::time(nullptr);
    ASSERT_TRUE(notes) << root->LastErrorMessage();
    // Both earlier members go, not kept as previous versions.
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"keep", "notes.txt"}));
    EXPECT_TRUE(notes->PreviousVersions().empty());
    EXPECT_EQ(root->Child("notes.txt"), notes);
    // With compression off the member is kept as method 0; method 8 below comes from passing true.
    EXPECT_EQ(notes->Entry()->CompressionMethod(), 0);
    // Now, to the two seconds a DOS date holds.
    ASSERT_TRUE(notes->ModificationDate());
    // A DOS date keeps seconds in steps of two, so the stored time may lie up to two seconds
    // before the first reading.
    EXPECT_GE(notes->ModificationDate()->UnixSeconds(), before - 2);
    EXPECT_LE(notes->ModificationDate()->UnixSeconds(), after);
    std::string data;
    ASSERT_TRUE(notes->ExtractToString(data));
    EXPECT_EQ(data, "new notes");

    // The seconds value 8 is even, so it survives the two-second DOS resolution and the date
    // compares equal.
    const Date dated = Date::FromLocalFields({2019, 3, 4, 5, 6, 8});
    const auto packed = root->StoreStringAsFile(SampleText(5000), "packed", dated, true);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->Entry()->CompressionMethod(), 8);
    EXPECT_EQ(packed->ModificationDate(), dated);

    // An empty text is stored even with compression on; extracting it must clear the string that
    // held "old".
    const auto empty = root->StoreStringAsFile("", "empty", std::nullopt, true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Length(), 0u);
    data = "old";
    EXPECT_TRUE(empty->ExtractToString(data));
    EXPECT_EQ(data, "");

    // An empty name raises instead of returning null with a message.
    EXPECT_THROW(root->StoreStringAsFile("x", "", std::nullopt, false), RuntimeException);
    ExpectTreeMatchesArchive(*archive);
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(ReadBackBytes(archive.stream->Bytes()),
              (Contents{{"keep", "keep"}, {"notes.txt", "new notes"}, {"packed", SampleText(5000)}, {"empty", ""}}));
}

// The name is cleaned as one path component; the node's path goes before
// it; only a child of exactly that name is replaced (letter case counts).
TEST(ZipFolderItemStore, NamesAreCleanedAndPutBelowTheNode)
{
    MemoryArchive archive = OpenMembers({"d/Readme", "a-b"}, true);
    const auto root = archive->Tree(false);
    // "a/b" cleans to "a-b", the name of an existing child, so the old "a-b" member is removed and
    // the new one is appended. The order stays d/Readme, a-b.
    const auto ab = root->StoreStringAsFile("x", "a/b", std::nullopt, false);
    ASSERT_TRUE(ab);
    EXPECT_EQ(ab->Name(), "a-b");
    EXPECT_EQ(ab->Entry()->RawPath(), "a-b");
    const auto d = root->Child("d");
    // "README" differs from "d/Readme" only in letter case, so it is added beside it rather than
    // replacing it.
    const auto readme = d->StoreStringAsFile("y", "README", std::nullopt, false);
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme->Entry()->RawPath(), "d/README");
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"d/Readme", "a-b", "d/README"}));
    ExpectTreeMatchesArchive(*archive);
}

TEST(ZipFolderItemStore, StoringBelowAFileMakesItAFolder)
{
    MemoryArchive archive = OpenMembers({"a"}, true);
    const auto a = archive->Tree(false)->Child("a");
    ASSERT_FALSE(a->Directory());
    // The file node turns into a folder, yet its member keeps the path "a" without a slash.
    ASSERT_TRUE(a->StoreStringAsFile("x", "b", std::nullopt, false));
    EXPECT_TRUE(a->Directory());
    EXPECT_EQ(a->Entry()->RawPath(), "a");
    ExpectTreeMatchesArchive(*archive);
}

TEST(ZipFolderItemStore, ReadOnlyArchiveIsNotWritten)
{
    // The bytes are kept so that, after Close, the stream can be shown to be untouched.
    const std::string bytes = *BuildZip(NamedMembers({"f/", "f/a", "f/b/", "f/b/c", "g"}));
    MemoryArchive archive = OpenMemory(bytes, false);
    const auto root = archive->Tree(false);
    EXPECT_EQ(root->CreateEmptyFolder("New"), nullptr);
    EXPECT_EQ(root->LastErrorMessage(), "Archive was opened read-only");
    EXPECT_EQ(root->StoreStringAsFile("x", "y", std::nullopt, false), nullptr);
    EXPECT_EQ(root->LastErrorMessage(), "Archive was opened read-only");

    // The first removal the archive is asked for fails: the last child
    // followed down through last children, f/b/c; the others keep no
    // message, and nothing leaves the archive or the tree.
    const auto f = root->Child("f");
    const auto c = f->Child("b")->Child("c");
    // Deleting f goes down through last children to f/b/c first; that removal is refused, and the
    // error stays on c alone.
    EXPECT_FALSE(root->DeleteChild("f"));
    EXPECT_EQ(c->LastErrorMessage(), "Archive was opened read-only");
    EXPECT_EQ(root->LastErrorMessage(), "");
    EXPECT_EQ(f->LastErrorMessage(), "");
    EXPECT_EQ(f->Child("b")->LastErrorMessage(), "");
    // Replacing the child g fails at its removal, as storing does.
    EXPECT_EQ(root->StoreStringAsFile("x", "g", std::nullopt, false), nullptr);
    EXPECT_EQ(root->Child("g")->LastErrorMessage(), "Archive was opened read-only");
    EXPECT_EQ(root->LastErrorMessage(), "");
    EXPECT_EQ(archive->EntryCount(), 5);
    // Indexes here are as IndexOfEntry gives them, counting from 1, and show that all five members
    // are still in place.
    EXPECT_EQ(Dump(*archive), "''/ {f/#1 {a#2 b/#3 {c#4}} g#5}");
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(archive.stream->Bytes(), bytes);
}

TEST(ZipFolderItemStore, DeleteTakesTheSubtreeAndItsMembers)
{
    MemoryArchive archive = OpenMembers({"f/", "f/a", "x", "f/b/c", "f/a", "y"}, true);
    const auto root = archive->Tree(false);
    // A multi-level name that matches no node fails with the whole name in the message.
    EXPECT_FALSE(root->DeleteChild("nope/here"));
    EXPECT_EQ(root->LastErrorMessage(), "item not found: nope/here");
    const auto f = root->Child("f");
    // Both copies of f/a, f/b/c and f/ itself go, leaving only x and y.
    ASSERT_TRUE(root->DeleteChild("f")) << root->LastErrorMessage();
    EXPECT_EQ(root->LastErrorMessage(), "");
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Dump(*archive), "''/ {x#1 y#2}");
    // A node removed keeps nothing, and is no longer listed.
    EXPECT_FALSE(f->HasChildren());
    // The removed node drops its member and children, though the test still holds a pointer to it.
    EXPECT_EQ(f->Entry(), nullptr);
    EXPECT_FALSE(root->HasChild("f"));
    // Deleting through the node itself works like DeleteChild on its parent.
    ASSERT_TRUE(root->Child("y")->Delete());
    ExpectTreeMatchesArchive(*archive);
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(ReadBackBytes(archive.stream->Bytes()), (Contents{{"x", "x"}}));
}

TEST(ZipFolderItemStore, RemovingANodeTwiceLeavesALaterChildOfItsName)
{
    MemoryArchive archive = OpenMembers({"x", "z"}, true);
    const auto root = archive->Tree(false);
    const auto old = root->Child("x");
    // The first Delete empties old; later takes its name.
    ASSERT_TRUE(old->Delete());
    const auto later = root->StoreStringAsFile("new", "x", std::nullopt, false);
    ASSERT_TRUE(later);
    // A second Delete on the emptied node succeeds without touching the newer child of the same
    // name.
    EXPECT_TRUE(old->Delete());
    EXPECT_EQ(root->Child("x"), later);
    // The new child is appended after z, both in the tree and in the archive.
    EXPECT_EQ(root->Children(), (std::vector<std::shared_ptr<ZipFolderItem>>{root->Child("z"), later}));
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"z", "x"}));
}

TEST(ZipFolderItemStore, DeletingTheRootEmptiesArchiveAndTree)
{
    // The ".." member and the repeated "c" make sure that odd and duplicate members are removed
    // with the rest.
    MemoryArchive archive = OpenMembers({"a/b", "c", "..", "c"}, true);
    const auto root = archive->Tree(false);
    ASSERT_TRUE(root->Delete());
    EXPECT_EQ(archive->EntryCount(), 0);
    EXPECT_EQ(root->Count(), 0);
    EXPECT_EQ(root->Entry(), nullptr);
    // The emptied root is still the tree the archive hands out, so it accepts new members at 576.
    EXPECT_EQ(archive->Tree(false), root);
    ASSERT_TRUE(root->StoreStringAsFile("again", "d", std::nullopt, false));
    ExpectTreeMatchesArchive(*archive);
}

// A folder's items, as the archive's folder walk stores them, below a node:
// children they replace go first with their members.
TEST(ZipFolderItemStore, StoreFolderContentsAndItems)
{
    TempFolder temp;
    const std::string src = temp / "src";
    ::mkdir(src.c_str(), 0755);
    ::mkdir((src + "/sub").c_str(), 0755);
    ::mkdir((src + "/empty").c_str(), 0755);
    WriteFile(src + "/a.txt", "new a");
    WriteFile(src + "/sub/b.txt", SampleText(3000));
    WriteFile(temp / "single", "single file");

    MemoryArchive archive = OpenMembers({"docs/", "docs/a.txt", "docs/old", "other"}, true);
    const auto root = archive->Tree(false);
    const auto docs = root->Child("docs");
    const FolderItem folder(src);
    // Storing into docs replaces docs/a.txt: the old member is removed and the new one appended,
    // while docs/old, which has no counterpart in the folder, stays.
    ASSERT_TRUE(docs->StoreFolderContents(&folder, false, 0, ZipArchive::StoreAlias, true))
        << docs->LastErrorMessage();
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"docs/", "docs/old", "other", "docs/a.txt",
                                                            "docs/empty/", "docs/sub/", "docs/sub/b.txt"}));
    std::string data;
    ASSERT_TRUE(docs->Child("a.txt")->ExtractToString(data));
    EXPECT_EQ(data, "new a");
    // Compression was requested, so the 3000-byte file is stored with method 8.
    EXPECT_EQ(docs->Child("sub")->Child("b.txt")->Entry()->CompressionMethod(), 8);
    ExpectTreeMatchesArchive(*archive);

    const auto fresh = archive->Tree(false);
    // Unlike StoreFolderContents, StoreFolderItem adds the folder under its own name "src";
    // without compression the file stays at method 0.
    const auto stored = fresh->StoreFolderItem(&folder, false, 0, ZipArchive::StoreAlias, false);
    ASSERT_TRUE(stored) << fresh->LastErrorMessage();
    EXPECT_EQ(stored->RawPath(), "src");
    EXPECT_EQ(stored->Child("sub")->Child("b.txt")->Entry()->CompressionMethod(), 0);
    const FolderItem emptyFolder(src + "/empty");
    const auto empty = fresh->StoreFolderItem(&emptyFolder, false, 0, ZipArchive::StoreAlias, false);
    ASSERT_TRUE(empty);
    // An empty folder still gets a member, whose path ends in a slash.
    EXPECT_EQ(empty->Entry()->RawPath(), "empty/");
    const FolderItem single(temp / "single");
    const auto file = fresh->StoreFolderItem(&single, false, 0, ZipArchive::StoreAlias, false);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Entry()->RawPath(), "single");
    EXPECT_FALSE(file->Directory());
    ExpectTreeMatchesArchive(*archive);

    // Storing a folder with an empty name raises a RuntimeException, and a null item raises a
    // NilObjectException.
    EXPECT_THROW(fresh->StoreFile(&folder, "", 0, false), RuntimeException);
    EXPECT_THROW(fresh->StoreFile(nullptr, "", 0, false), NilObjectException);
    EXPECT_THROW(fresh->StoreFolderContents(nullptr, false, 0, ZipArchive::StoreAlias, false), NilObjectException);
    // StoreFile takes the name given, not the file's own name.
    const auto renamed = fresh->StoreFile(&single, "renamed", 0, true);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->Entry()->RawPath(), "renamed");
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(ReadBackBytes(archive.stream->Bytes()).at("renamed"), "single file");
}

// A folder whose contents fail half way leaves nothing of itself: the
// members stored before the failure go with its node.
TEST(ZipFolderItemStore, StoreFolderItemThatFailsLeavesNothing)
{
    TempFolder temp;
    const std::string src = temp / "src";
    ::mkdir(src.c_str(), 0755);
    for (const char* name : {"1", "2", "3"})
        WriteFile(src + "/" + name, name);
    MemoryArchive archive = OpenMembers({"keep"}, true);
    const auto root = archive->Tree(false);
    // With three files the walk stops as the third starts, so the store fails part way through.
    archive->SetProgressMonitor(std::make_shared<AbortAtFile>(3));
    const FolderItem folder(src);
    // The failed StoreFolderItem returns null and removes the members it had already added,
    // leaving only "keep".
    EXPECT_EQ(root->StoreFolderItem(&folder, false, 0, ZipArchive::StoreAlias, true), nullptr);
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(Dump(*archive), "''/ {keep#1}");

    // StoreFolderContents keeps what went in before the failure, in archive
    // and tree alike.
    archive->SetProgressMonitor(std::make_shared<AbortAtFile>(2));
    const auto box = root->CreateEmptyFolder("box");
    // The call fails, yet box/ and box/1, stored before the abort, remain in both the archive and
    // the tree.
    EXPECT_FALSE(box->StoreFolderContents(&folder, false, 0, ZipArchive::StoreAlias, true));
    EXPECT_EQ(RawPaths(*archive), (std::vector<std::string>{"keep", "box/", "box/1"}));
    ExpectTreeMatchesArchive(*archive);
}

} // namespace
