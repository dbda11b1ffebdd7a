// Tests of AppleDoubleFile: macOS's own AppleDouble files, the layout rewrite, and links or foreign files under "._" names.
#include "PlatformTestSupport.h"

#include "zip/platform/AppleDoubleFile.h"
#include "zip/platform/ByteOrder.h"
#include "zip/platform/FolderItem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include <vector>

using qmdtest::TempFolder;

namespace {

// One manifest row's expectations: the Finder information and the fork as lowercase hex, the form
// Hex gives, and the fork's length in bytes.
struct Expected {
    std::string finderInfoHex;
    std::uint64_t forkLength = 0;
    std::string forkHex;
};

// A row of appledouble-manifest.tsv, which make-fixtures.py parsed with
// Python from the same files.
Expected ManifestRow(const std::string& name)
{
    std::ifstream in(qmdtest::StreamsData("appledouble-manifest.tsv"));
    std::string file, finder, length, fork;
    std::string line;
    // Each row holds four tab-separated fields: file name, Finder information hex, fork length in
    // decimal, fork hex. The first row with a matching name is used, and std::stoull throws on a
    // length that is not a number.
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::getline(row, file, '\t');
        std::getline(row, finder, '\t');
        std::getline(row, length, '\t');
        std::getline(row, fork, '\t');
        if (file == name)
            return {finder, std::stoull(length), fork};
    }
    // A name with no row throws, so a missing fixture fails the test rather than comparing against
    // empty fields.
    throw std::runtime_error("no manifest row " + name);
}

// Builds an AppleDouble image: a 26-byte header with the magic at 0, the version at 4 and the
// big-endian entry count at 24, then 12 bytes per entry (id, offset, length), then body. Offsets
// are from the start of the file, so with three entries the body begins at 26 + 3 × 12 = 62. Bytes
// 8 to 23 stay zero.
std::string Image(const std::vector<std::array<std::uint32_t, 3>>& entries, const std::string& body)
{
    std::string image(26 + 12 * entries.size(), '\0');
    ByteOrder::StoreBE32(image.data(), AppleDoubleFile::kMagic);
    ByteOrder::StoreBE32(image.data() + 4, AppleDoubleFile::kVersion);
    ByteOrder::StoreBE16(image.data() + 24, static_cast<std::uint16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (int j = 0; j < 3; ++j)
            ByteOrder::StoreBE32(image.data() + 26 + 12 * i + 4 * j, entries[i][j]);
    return image + body;
}

} // namespace

TEST(AppleDoubleFileTest, SidecarPaths)
{
    // The "._" name goes on the last component in the same folder, with a trailing slash ignored;
    // the root and ".." have no such name and answer empty.
    EXPECT_EQ(AppleDoubleFile::SidecarPath("/a/b/file.txt"), "/a/b/._file.txt");
    EXPECT_EQ(AppleDoubleFile::SidecarPath("/a/folder/"), "/a/._folder");
    EXPECT_EQ(AppleDoubleFile::SidecarPath("name"), "._name");
    EXPECT_EQ(AppleDoubleFile::SidecarPath("/"), "");
    EXPECT_EQ(AppleDoubleFile::SidecarPath("/a/.."), "");
}

TEST(AppleDoubleFileTest, ReadsFilesMacOSWrote)
{
    for (const std::string name : {"appledouble-rsrc", "appledouble-xattr"}) {
        TempFolder temp;
        // The item and its "._" file are copied side by side, since Open looks for the AppleDouble
        // file beside the item it is given.
        qmdtest::WriteFile(temp / name, qmdtest::ReadFile(qmdtest::StreamsData(name)));
        qmdtest::WriteFile(temp / ("._" + name), qmdtest::ReadFile(qmdtest::StreamsData("._" + name)));
        const Expected expected = ManifestRow(name);

        std::unique_ptr<AppleDoubleFile> file;
        ASSERT_EQ(AppleDoubleFile::Open(temp / name, false, file), 0) << name;
        const auto info = file->GetFinderInfo();
        EXPECT_EQ(qmdtest::Hex(std::string(info.begin(), info.end())), expected.finderInfoHex) << name;
        ASSERT_EQ(file->ForkLength(), expected.forkLength) << name;
        std::string fork(expected.forkLength, '\0');
        std::size_t done = 0;
        // Only the done bytes are compared, so a short read shows up as a mismatch in the hex.
        EXPECT_EQ(file->ReadFork(0, fork.data(), fork.size(), done), 0);
        EXPECT_EQ(qmdtest::Hex(fork.substr(0, done)), expected.forkHex) << name;
        // FolderItem has to report the same fork length as the AppleDouble file.
        EXPECT_EQ(FolderItem(temp / name).ResourceForkLength(), expected.forkLength) << name;
    }
}

TEST(AppleDoubleFileTest, WritingTheForkKeepsTheOtherEntries)
{
    TempFolder temp;
    const std::string name = "appledouble-xattr";
    qmdtest::WriteFile(temp / name, "x");
    const std::string original = qmdtest::ReadFile(qmdtest::StreamsData("._" + name));
    qmdtest::WriteFile(temp / ("._" + name), original);
    {
        std::unique_ptr<AppleDoubleFile> file;
        ASSERT_EQ(AppleDoubleFile::Open(temp / name, true, file), 0);
        // Eight bytes written at offset 0 replace the fork; Close is checked before the file is
        // read back, and the scope ends this writer before the second Open.
        ASSERT_EQ(file->WriteFork(0, "new fork", 8), 0);
        ASSERT_EQ(file->Close(), 0);
    }
    const std::string after = qmdtest::ReadFile(temp / ("._" + name));
    // The 235 bytes of Finder information and extended attributes stay.
    EXPECT_EQ(after.substr(50, 235), original.substr(50, 235));
    std::unique_ptr<AppleDoubleFile> file;
    ASSERT_EQ(AppleDoubleFile::Open(temp / name, false, file), 0);
    std::string fork(8, '\0');
    std::size_t done = 0;
    file->ReadFork(0, fork.data(), 8, done);
    EXPECT_EQ(fork, "new fork");
}

TEST(AppleDoubleFileTest, AForkThatIsNotLastIsMovedToTheEnd)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "item", "");
    // Fork first (5 bytes), then Finder information, then a real name entry.
    const std::string info(32, '\x11');
    // Entry ids 2, 9 and 3 sit at 62 (5 bytes "FORK!"), 67 (32 bytes of 0x11) and 99 ("NAME"); the
    // Finder information right after the fork leaves it no room to grow in place.
    qmdtest::WriteFile(temp / "._item", Image({{2, 62, 5}, {9, 67, 32}, {3, 99, 4}}, "FORK!" + info + "NAME"));
    std::unique_ptr<AppleDoubleFile> file;
    ASSERT_EQ(AppleDoubleFile::Open(temp / "item", true, file), 0);
    EXPECT_EQ(file->ForkLength(), 5u);
    // Writing at offset 5, the fork's end, appends, so the fork grows from 5 to 5 + 9 = 14 bytes.
    ASSERT_EQ(file->WriteFork(5, " and more", 9), 0);
    ASSERT_EQ(file->Close(), 0);

    const std::string after = qmdtest::ReadFile(temp / "._item");
    // The rewrite keeps all three entries.
    ASSERT_EQ(ByteOrder::LoadBE16(after.data() + 24), 3u);
    // Finder information and name keep their bytes; the fork comes last.
    EXPECT_NE(after.find(info + "NAME"), std::string::npos);
    EXPECT_EQ(after.substr(after.size() - 14), "FORK! and more");
    EXPECT_EQ(FolderItem(temp / "item").ResourceForkLength(), 14u);
}

TEST(AppleDoubleFileTest, EntriesPointingPastTheEndAreCutToTheFile)
{
    TempFolder temp;
    // The body begins at 50 (26 + 2 × 12); the 32 bytes of Finder information run to 82 and "abc"
    // ends the file at 85.
    const std::string body = std::string(32, '\0') + "abc"; // the file ends at 85
    for (const auto& [offset, length, expected] :
         {std::tuple<std::uint32_t, std::uint32_t, std::string>{82, 19, "abc"}, {90, 19, ""}}) {
        qmdtest::WriteFile(temp / "item", "");
        qmdtest::WriteFile(temp / "._item", Image({{9, 50, 32}, {2, offset, length}}, body));
        std::unique_ptr<AppleDoubleFile> file;
        ASSERT_EQ(AppleDoubleFile::Open(temp / "item", false, file), 0);
        ASSERT_EQ(file->ForkLength(), expected.size());
        // The buffer asks for the full 19 bytes claimed; done shows how much the file really held.
        std::string fork(19, '\0');
        std::size_t done = 0;
        EXPECT_EQ(file->ReadFork(0, fork.data(), fork.size(), done), 0);
        EXPECT_EQ(fork.substr(0, done), expected);
    }
}

TEST(AppleDoubleFileTest, LinksAndForeignFilesUnderTheNameAreNeverWritten)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "item", "");
    qmdtest::WriteFile(temp / "elsewhere", "precious");
    // "._item" is a link to an ordinary file, not an AppleDouble file of its own.
    ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "._item").c_str()), 0);
    std::unique_ptr<AppleDoubleFile> file;
    // A writable open refuses the link with ELOOP and leaves file empty.
    EXPECT_EQ(AppleDoubleFile::Open(temp / "item", true, file), ELOOP);
    EXPECT_FALSE(file);
    // A non-zero first byte means something would have to be stored, so the write cannot pass by
    // storing nothing.
    EXPECT_NE(AppleDoubleFile::WriteFinderInfo(temp / "item", AppleDoubleFile::FinderInfo{1}), 0);
    EXPECT_EQ(qmdtest::ReadFile(temp / "elsewhere"), "precious");

    qmdtest::WriteFile(temp / "other", "");
    qmdtest::WriteFile(temp / "._other", "someone else's notes");
    // A "._" file without the AppleDouble header is refused with EINVAL rather than overwritten.
    EXPECT_EQ(AppleDoubleFile::Open(temp / "other", true, file), EINVAL);
    EXPECT_EQ(qmdtest::ReadFile(temp / "._other"), "someone else's notes");
}

TEST(AppleDoubleFileTest, AFileLeftHoldingNothingIsRemoved)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "item", "");
    std::unique_ptr<AppleDoubleFile> file;
    // A writable open makes the "._" file, and Close removes it again when nothing was put in it.
    ASSERT_EQ(AppleDoubleFile::Open(temp / "item", true, file), 0);
    EXPECT_TRUE(qmdtest::PathExists(temp / "._item"));
    ASSERT_EQ(file->Close(), 0);
    EXPECT_FALSE(qmdtest::PathExists(temp / "._item"));
}
