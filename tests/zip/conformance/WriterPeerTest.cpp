// The zip writer against its peers: archives written every way, read back by unzip, Python's zipfile, bsdtar and our reader.
#include "ConformanceSupport.h"
#include "ReaderSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/StringReader.h"
#include "zip/streams/ZipSeqOutputStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmdtest {
namespace {

// The tree every archive is made of: text and noise, deflated well and
// badly, an empty file and folder, a link, names beyond ASCII.
void MakeSourceTree(const std::string& root)
{
    for (const char* dir : {"", "/sub", "/sub/deeper", "/emptydir", "/caf\xC3\xA9"})
        ::mkdir((root + dir).c_str(), 0755);
    const std::string text = SampleText(200'000);
    std::string noise(70'000, '\0');
    std::uint32_t x = 1;
    for (char& c : noise)
        c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    WriteFile(root + "/a.txt", text.substr(0, 1000));
    WriteFile(root + "/empty.txt", "");
    WriteFile(root + "/one.bin", "\x01");
    WriteFile(root + "/sub/noise.bin", noise);
    WriteFile(root + "/sub/deeper/words.txt", text);
    WriteFile(root + "/caf\xC3\xA9/na\xC3\xAFve.txt", text.substr(0, 300));
    ::chmod((root + "/one.bin").c_str(), 0755);
    ::symlink("a.txt", (root + "/link").c_str());
}

// A ZipArchive whose folder walk can also store (AddFolderContents always
// deflates).
class Archive : public ZipArchive {
public:
    bool AddTree(const std::string& root, bool compress, std::int64_t macLevel = 0)
    {
        const FolderItem folder(root);
        if (AddItemToRoot(&folder, macLevel, compress) < 1)
            return false;
        if (compress)
            return AddFolderContents(&folder, "tree", macLevel, StoreAlias, false);
        return z_addFolderContents(&folder, "tree/", StoreAlias, macLevel, false, false, false) == 0;
    }
};

struct Check {
    TempFolder folder;
    std::string source = folder / "tree";
    std::string archive = folder / "a.zip";

    Check() { MakeSourceTree(source); }
};

// The tree as an archive extracted from it should hold it: below "tree/".
Tree Expected(const std::string& source)
{
    Tree tree;
    tree["tree"].type = 'd';
    for (const auto& [path, item] : Snapshot(source))
        tree["tree/" + path] = item;
    return tree;
}

void ExpectSameTrees(const Tree& got, const Tree& expected, const std::string& who)
{
    for (const std::string& difference : CompareTrees(got, expected))
        ADD_FAILURE() << who << ": " << difference;
}

std::string Python()
{
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Every way a peer reads the archive: unzip tests and extracts it, Python
// tests it and reads every member, bsdtar lists and extracts it, and so
// does our reader. With expected, the extracted trees must equal it.
void PeersRead(const std::string& archive, const std::string& folder, const std::optional<Tree>& expected)
{
    EXPECT_TRUE(RunCommand("unzip -tqq '" + archive + "' >/dev/null 2>&1")) << "unzip -t";
    const std::optional<std::string> python = RunCommand(
        Python() + " -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                   "print(sum(len(z.read(i)) for i in z.infolist()))\" '" + archive + "'");
    EXPECT_TRUE(python) << "Python's zipfile";
    EXPECT_TRUE(RunCommand("bsdtar -tvf '" + archive + "' >/dev/null")) << "bsdtar -t";
    if (!expected)
        return;
    ASSERT_EQ(RunUnzip(archive, folder + "/unzip"), 0);
    ExpectSameTrees(Snapshot(folder + "/unzip"), *expected, "unzip");
    ::mkdir((folder + "/bsdtar").c_str(), 0755);
    EXPECT_TRUE(RunCommand("bsdtar -xf '" + archive + "' -C '" + folder + "/bsdtar'"));
    ExpectSameTrees(Snapshot(folder + "/bsdtar"), *expected, "bsdtar");
    ::mkdir((folder + "/ours").c_str(), 0755);
    const OpenedArchive opened = OpenArchive(archive);
    ASSERT_TRUE(opened.opened) << opened.message;
    for (const Extraction& x : ExtractAll(*opened.archive, folder + "/ours"))
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    ExpectSameTrees(Snapshot(folder + "/ours"), *expected, "our reader");
}

class WrittenTree : public testing::TestWithParam<bool> {};

TEST_P(WrittenTree, PeersReadItBack)
{
    Check c;
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(FolderItem(c.archive), true));
        ASSERT_TRUE(archive.AddTree(c.source, GetParam())) << archive.ErrorMessage();
        ASSERT_TRUE(archive.Close()) << archive.ErrorMessage();
    }
    PeersRead(c.archive, c.folder.Path(), Expected(c.source));
    // Permissions and link survive unzip too.
    const Tree unzipped = Snapshot(c.folder / "unzip");
    EXPECT_EQ(unzipped.at("tree/one.bin").permissions, 0755u);
    EXPECT_EQ(unzipped.at("tree/link").type, 'l');
}

INSTANTIATE_TEST_SUITE_P(Writer, WrittenTree, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Deflated" : "Stored"; });

// Every item in a MacBinary envelope: peers see the envelopes, which they
// read without complaint; our reader takes them apart into the same tree.
TEST(WriterPeers, MacBinaryMembers)
{
    Check c;
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(FolderItem(c.archive), true));
        ASSERT_TRUE(archive.AddTree(c.source, true, 2)) << archive.ErrorMessage();
        ASSERT_TRUE(archive.Close()) << archive.ErrorMessage();
    }
    PeersRead(c.archive, c.folder.Path(), std::nullopt);
    const OpenedArchive opened = OpenArchive(c.archive);
    ASSERT_TRUE(opened.opened);
    ::mkdir((c.folder / "ours").c_str(), 0755);
    for (std::int64_t i = 1; i <= opened.archive->EntryCount(); ++i) {
        const std::shared_ptr<ZipEntry> entry = opened.archive->Entry(i);
        const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(c.folder / "ours"), false);
        ASSERT_TRUE(destination);
        EXPECT_TRUE(entry->Extract(&*destination, true, true, false, false)) << entry->ErrorMessage();
    }
    ExpectSameTrees(Snapshot(c.folder / "ours"), Expected(c.source), "our reader");
}

// An archive Info-ZIP made, edited here: members removed, one added and
// rolled back, another added, compacted; peers read the result.
TEST(WriterPeers, AnEditedInfoZipArchive)
{
    Check c;
    ASSERT_TRUE(RunCommand("cd '" + c.folder.Path() + "' && zip -q -r -y a.zip tree"));
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(FolderItem(c.archive), true));
        for (const char* gone : {"tree/sub/noise.bin", "tree/empty.txt", "tree/caf\xC3\xA9/"})
            ASSERT_TRUE(archive.RemoveEntry(archive.EntryIdxByRawPath(gone, 1))) << gone;
        archive.Mark();
        StringReader added("added\n");
        ASSERT_GT(archive.AddItemByStreams(&added, 6, nullptr, 0, nullptr, "tree/rolled-back.txt", nullptr,
                                           std::nullopt, true),
                  0);
        ASSERT_TRUE(archive.Rollback());
        StringReader kept("kept\n");
        ASSERT_GT(archive.AddItemByStreams(&kept, 5, nullptr, 0, nullptr, "tree/added.txt", nullptr, std::nullopt,
                                           true),
                  0);
        ASSERT_TRUE(archive.Compact()) << archive.ErrorMessage();
        ASSERT_TRUE(archive.Close()) << archive.ErrorMessage();
    }
    Tree expected = Expected(c.source);
    expected.erase("tree/sub/noise.bin");
    expected.erase("tree/empty.txt");
    expected["tree/added.txt"] = TreeItem{'f', "kept\n", 0, 0};
    // The folder's entry is gone, not its file: extraction makes the folder.
    PeersRead(c.archive, c.folder.Path(), expected);
    EXPECT_LT(FolderItem(c.archive).Length(), 70'000u); // the noise's bytes went
}

// Sequential output read by streaming readers that never see the directory:
// bsdtar from a pipe, and Python from the whole.
TEST(WriterPeers, SequentialOutputThroughAPipe)
{
    Check c;
    std::string bytes;
    {
        auto output = std::make_shared<ZipSeqOutputStream>();
        output->SetWriteHandler([&bytes](const MemoryBlock& block, bool&) { bytes += block.View(); });
        Archive archive;
        ASSERT_TRUE(archive.OpenForSequentialWriting(output, nullptr));
        ASSERT_TRUE(archive.AddTree(c.source, true)) << archive.ErrorMessage();
        ASSERT_TRUE(archive.Close()) << archive.ErrorMessage();
    }
    WriteFile(c.archive, bytes);
    PeersRead(c.archive, c.folder.Path(), Expected(c.source));
    ::mkdir((c.folder / "streamed").c_str(), 0755);
    ASSERT_TRUE(RunCommand("cat '" + c.archive + "' | bsdtar -xf - -C '" + (c.folder / "streamed") + "'"));
    // A streaming reader knows no modes or links (they are in the
    // directory): a link arrives as a file holding its target.
    Tree expected = Expected(c.source);
    expected["tree/link"] = TreeItem{'f', "a.txt", 0, 0};
    ExpectSameTrees(Snapshot(c.folder / "streamed"), expected, "bsdtar from a pipe");
}

// zip-create writes to standard output; bsdtar takes it from the pipe.
TEST(WriterPeers, ZipCreateToAPipe)
{
#ifndef QMD_ZIP_CREATE
    GTEST_SKIP() << "zip-create is not built here";
#else
    Check c;
    ::mkdir((c.folder / "streamed").c_str(), 0755);
    for (const char* store : {"", "-0 "}) {
        SCOPED_TRACE(store);
        ASSERT_TRUE(RunCommand("cd '" + c.folder.Path() + "' && '" QMD_ZIP_CREATE "' " + store
                               + "- tree | bsdtar -xf - -C streamed"));
        Tree expected = Expected(c.source);
        expected["tree/link"] = TreeItem{'f', "a.txt", 0, 0};
        ExpectSameTrees(Snapshot(c.folder / "streamed"), expected, "bsdtar from zip-create");
    }
    // A reader that goes away early is a failure, not success.
    const std::optional<std::string> status =
        RunCommand("cd '" + c.folder.Path() + "' && ( '" QMD_ZIP_CREATE "' - tree 2>/dev/null; echo $? >status ) "
                   "| head -c 100 >/dev/null; cat status");
    EXPECT_EQ(status, "1\n");
#endif
}

} // namespace
} // namespace qmdtest
