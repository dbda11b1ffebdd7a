// Tests of adding folder contents: order, prefixes, invisible items, Mac metadata files, links, and the notifier's say.
#include "ZipWriteTestSupport.h"

#include "zip/streams/RsrcForkWriter.h"
#include "zip/streams/WexFolderItem.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qmdtest {
namespace {

// A notifier that records every call and answers as told.
class Notes : public ZipProgressNotifier {
public:
    void ZipFileError(const FolderItem* item, std::int64_t code, const std::string& message, bool& abort) override
    {
        errors.push_back((item != nullptr ? item->Name() : "-") + " " + std::to_string(code) + " " + message);
        if (stopOnError)
            abort = true;
    }
    void ZipFileStarting(const WexFolderItem* item, bool& abort) override
    {
        starting.push_back(item->Name());
        abort = item->Name() == stopBefore;
    }
    void ZipProgress(const ZipEntry* entry, std::int64_t, std::int64_t, bool& abort) override
    {
        abort = entry != nullptr && entry->Name() == failWhileStoring;
    }

    std::vector<std::string> starting;
    std::vector<std::string> errors;
    bool stopOnError = false;
    std::string stopBefore;
    std::string failWhileStoring;
};

// root: b.txt, a.txt, .hidden, s1/ (x.txt), s0/ (.dot/ (in.txt), y.txt)
struct Tree {
    TempFolder folder;
    std::string root = folder / "root";

    Tree()
    {
        for (const char* dir : {"root", "root/s1", "root/s0", "root/s0/.dot"})
            ::mkdir((folder / dir).c_str(), 0755);
        WriteFile(root + "/b.txt", "bb");
        WriteFile(root + "/a.txt", "aa");
        WriteFile(root + "/.hidden", "h");
        WriteFile(root + "/s1/x.txt", "xx");
        WriteFile(root + "/s0/y.txt", "yy");
        WriteFile(root + "/s0/.dot/in.txt", "in");
    }
};

std::vector<std::string> AddedNames(const Tree& tree, std::string_view prefix, bool invisible = false,
                                    std::shared_ptr<Notes> notes = nullptr, bool* result = nullptr)
{
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(tree.folder / "a.zip", true);
    archive->SetProgressMonitor(notes);
    const FolderItem root(tree.root);
    const bool ok = archive->AddFolderContents(&root, prefix, 0, ZipArchive::StoreAlias, invisible);
    if (result != nullptr)
        *result = ok;
    std::vector<std::string> names = archive->AllEntriesAsRawPaths();
    archive->Close();
    ::unlink((tree.folder / "a.zip").c_str());
    return names;
}

TEST(ZipFolderContentsTest, FilesFirstThenEachSubfolderWithItsWalk)
{
    Tree tree;
    EXPECT_EQ(AddedNames(tree, "p"), (std::vector<std::string>{"p/a.txt", "p/b.txt", "p/s0/", "p/s0/y.txt", "p/s1/",
                                                                "p/s1/x.txt"}));
    EXPECT_EQ(AddedNames(tree, "p", true),
              (std::vector<std::string>{"p/.hidden", "p/a.txt", "p/b.txt", "p/s0/", "p/s0/y.txt", "p/s0/.dot/",
                                        "p/s0/.dot/in.txt", "p/s1/", "p/s1/x.txt"}));
    // The prefix: "" becomes "/", which the stored names lose; a trailing
    // "/" gets no second one; "//" shrinks once, left to right.
    EXPECT_EQ(AddedNames(tree, "").front(), "a.txt");
    EXPECT_EQ(AddedNames(tree, "p/").front(), "p/a.txt");
    EXPECT_EQ(AddedNames(tree, "p//").front(), "p//a.txt");

    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(tree.folder / "a.zip", true);
    const FolderItem root(tree.root);
    ASSERT_TRUE(archive->AddFolderContents(&root, "p", 0, ZipArchive::StoreAlias, false));
    ASSERT_TRUE(archive->Close());
    EXPECT_EQ(PeersAgree(tree.folder / "a.zip", {{"p/a.txt", "aa"},
                                                 {"p/b.txt", "bb"},
                                                 {"p/s0/", ""},
                                                 {"p/s0/y.txt", "yy"},
                                                 {"p/s1/", ""},
                                                 {"p/s1/x.txt", "xx"}}),
              "");
    EXPECT_EQ(archive->AddFolderContents(&root, "p", 0, ZipArchive::StoreAlias, false), false);
    EXPECT_EQ(archive->ErrorMessage(), "Archive was opened read-only");
}

TEST(ZipFolderContentsTest, EmptyAndMissingFolders)
{
    TempFolder folder;
    ::mkdir((folder / "empty").c_str(), 0755);
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(folder / "a.zip", true);
    const FolderItem empty(folder / "empty");
    EXPECT_TRUE(archive->AddFolderContents(&empty, "e", 2, ZipArchive::StoreAlias, true));
    EXPECT_EQ(archive->EntryCount(), 0);
    EXPECT_EQ(archive->CalcFolderSize(&empty, 2, ZipArchive::StoreAlias, true), 0);
    EXPECT_FALSE(archive->AddFolderContents(nullptr, "e", 0, ZipArchive::StoreAlias, true));
    EXPECT_EQ(archive->ErrorMessage(), "no folder reference given");
    EXPECT_EQ(archive->CalcFolderSize(nullptr, 0, ZipArchive::StoreAlias, true), -1);
}

// A symbolic link is stored as a link, never followed: not into a folder,
// not out of the walked one.
TEST(ZipFolderContentsTest, LinksAreStoredNotFollowed)
{
    Tree tree;
    ASSERT_EQ(::symlink("..", (tree.root + "/up").c_str()), 0);
    ASSERT_EQ(::symlink("s1", (tree.root + "/s1link").c_str()), 0);
    const std::vector<std::string> names = AddedNames(tree, "p");
    EXPECT_EQ(names, (std::vector<std::string>{"p/a.txt", "p/b.txt", "p/s1link", "p/up", "p/s0/", "p/s0/y.txt",
                                               "p/s1/", "p/s1/x.txt"}));
}

// Mac metadata lives in "._name" files beside their items here: such a
// file belongs to its item (at level 1 its fork makes the item a MacBinary
// member) and is never an item of its own, even with invisible items taken.
TEST(ZipFolderContentsTest, AppleDoubleFilesBelongToTheirItems)
{
    Tree tree;
    {
        RsrcForkWriter writer{FolderItem(tree.root + "/a.txt")};
        ASSERT_TRUE(writer.Open() && writer.Write(std::string(300, 'r')) && writer.Close());
    }
    WriteFile(tree.root + "/._orphan", "not AppleDouble, and no orphan beside it");
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(tree.folder / "a.zip", true);
    const FolderItem root(tree.root);
    EXPECT_EQ(archive->CalcFolderSize(&root, 1, ZipArchive::StoreAlias, true),
              (128 + 128 + 384) + 2 + 1 + 40 + 2 + 2 + 2);
    ASSERT_TRUE(archive->AddFolderContents(&root, "p", 1, ZipArchive::StoreAlias, true));
    const std::vector<std::string> names = archive->AllEntriesAsRawPaths();
    EXPECT_EQ(std::count(names.begin(), names.end(), "p/._a.txt"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "p/._orphan"), 1);
    EXPECT_EQ(archive->Entry(archive->EntryIdxByRawPath("p/a.txt", 1))->Size(), 128 + 128 + 384u);
}

// The archive being written inside the walked folder is not stored in itself.
TEST(ZipFolderContentsTest, TheArchiveItselfIsLeftOut)
{
    Tree tree;
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(tree.root + "/s1/a.zip", true);
    const FolderItem root(tree.root);
    ASSERT_TRUE(archive->AddFolderContents(&root, "p", 0, ZipArchive::StoreAlias, false));
    EXPECT_EQ(archive->EntryIdxByRawPath("p/s1/a.zip", 1), 0);
    EXPECT_EQ(archive->EntryCount(), 6);
}

TEST(ZipFolderContentsTest, CalcFolderSizeCountsFilesOnly)
{
    Tree tree;
    const FolderItem root(tree.root);
    ZipArchive closed;
    EXPECT_EQ(closed.CalcFolderSize(&root, 0, ZipArchive::StoreAlias, false), 2 + 2 + 2 + 2);
    EXPECT_EQ(closed.CalcFolderSize(&root, 2, ZipArchive::StoreAlias, false), 4 * 256);
    EXPECT_EQ(closed.CalcFolderSize(&root, 0, ZipArchive::StoreAlias, true), 2 + 2 + 2 + 2 + 1 + 2);
}

// A member the notifier fails (through its progress call) is reported; the
// notifier lets the walk go on, or stops it.
TEST(ZipFolderContentsTest, TheNotifierDecidesAfterAFailure)
{
    Tree tree;
    auto notes = std::make_shared<Notes>();
    notes->failWhileStoring = "b.txt";
    bool result = false;
    EXPECT_EQ(AddedNames(tree, "p", false, notes, &result),
              (std::vector<std::string>{"p/a.txt", "p/s0/", "p/s0/y.txt", "p/s1/", "p/s1/x.txt"}));
    EXPECT_TRUE(result);
    EXPECT_EQ(notes->errors, (std::vector<std::string>{"b.txt 0 Aborted"}));
    EXPECT_EQ(notes->starting, (std::vector<std::string>{"a.txt", "b.txt", "y.txt", "x.txt"}));

    notes = std::make_shared<Notes>();
    notes->failWhileStoring = "b.txt";
    notes->stopOnError = true;
    EXPECT_EQ(AddedNames(tree, "p", false, notes, &result), (std::vector<std::string>{"p/a.txt"}));
    EXPECT_FALSE(result);

    // Stopping before a file ends the walk; a dry run asks too.
    notes = std::make_shared<Notes>();
    notes->stopBefore = "y.txt";
    EXPECT_EQ(AddedNames(tree, "p", false, notes, &result),
              (std::vector<std::string>{"p/a.txt", "p/b.txt", "p/s0/"}));
    EXPECT_FALSE(result);
    ZipArchive closed;
    closed.SetProgressMonitor(notes);
    const FolderItem root(tree.root);
    EXPECT_EQ(closed.CalcFolderSize(&root, 0, ZipArchive::StoreAlias, false), -1);
}

// A file that cannot be read: without a notifier the walk ends there (the
// members before it stay); with one that lets it pass, the walk goes on.
TEST(ZipFolderContentsTest, AnUnreadableFile)
{
    Tree tree;
    ::chmod((tree.root + "/b.txt").c_str(), 0);
    const std::optional<int> status = RunUnprivileged(tree.folder.Path(), [&] {
        const FolderItem root(tree.root);
        std::unique_ptr<ZipArchive> archive = OpenArchiveFile(tree.folder / "a.zip", true);
        if (archive->AddFolderContents(&root, "p", 0, ZipArchive::StoreAlias, false)
            || archive->ErrorMessage() != "Opening the source data stream failed"
            || archive->AllEntriesAsRawPaths() != std::vector<std::string>{"p/a.txt"})
            return 10;
        auto notes = std::make_shared<Notes>();
        archive->SetProgressMonitor(notes);
        if (!archive->AddFolderContents(&root, "q", 0, ZipArchive::StoreAlias, false) || archive->EntryCount() != 6
            || notes->errors != std::vector<std::string>{"b.txt -38 Opening the source data stream failed"})
            return 11;
        return archive->Close() ? 0 : 12;
    });
    if (!status)
        GTEST_SKIP() << "cannot work as an ordinary user here";
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace qmdtest
