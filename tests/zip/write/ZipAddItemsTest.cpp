// Tests of adding items and of the Mac metadata made for storing: sizes, names, attributes, links, MacBinary and ZipIt records.
#include "ZipWriteTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/streams/RsrcForkWriter.h"
#include "zip/streams/ZipConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qmdtest {
namespace {

// Writes the bytes as the file's resource fork, so the data fork stays as written. An ASSERT
// failure here returns from this helper only; the calling test goes on, with the failure recorded.
void SetResourceFork(const std::string& path, const std::string& fork)
{
    RsrcForkWriter writer{FolderItem(path)};
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(fork));
    ASSERT_TRUE(writer.Close());
}

// A 1,000-byte file with a 300-byte resource fork, one without, a folder.
struct Items {
    // Declared before the paths so it exists when their initialisers run, because members are
    // built in declaration order.
    TempFolder folder;
    std::string forked = folder / "forked";
    std::string plain = folder / "plain";
    std::string sub = folder / "sub";

    Items()
    {
        WriteFile(forked, std::string(1000, 'f'));
        SetResourceFork(forked, std::string(300, 'r'));
        WriteFile(plain, std::string(1000, 'p'));
        ::mkdir(sub.c_str(), 0755);
    }
};

TEST(ZipAddItemsTest, CalcItemSizeByMacLevel)
{
    Items items;
    ZipArchive readOnly; // sizes need no writable archive, nor an open one
    const struct {
        std::string path;
        std::int64_t sizes[3];
    } rows[] = {{items.forked, {1000, 1536, 1536}}, {items.plain, {1000, 1000, 1152}}, {items.sub, {0, 0, 128}}};
    for (const auto& row : rows)
        for (int level = 0; level < 3; ++level) {
            const FolderItem item(row.path);
            EXPECT_EQ(readOnly.CalcItemSize(&item, level), row.sizes[level]) << row.path << " level " << level;
        }
    // A null item yields size 0 and leaves a message rather than failing hard.
    EXPECT_EQ(readOnly.CalcItemSize(nullptr, 0), 0);
    EXPECT_EQ(readOnly.ErrorMessage(), "no file reference given");
    const FolderItem item(items.plain);
    // Adding to an archive never opened writable returns 0, not an entry number.
    EXPECT_EQ(readOnly.AddItemToRoot(&item, 0, true), 0);
    EXPECT_EQ(readOnly.ErrorMessage(), "Archive was opened read-only");
}

TEST(ZipAddItemsTest, FilesFoldersAndTheirNames)
{
    Items items;
    WriteFile(items.folder / "a\\b", "back");
    const std::string path = items.folder / "a.zip";
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
    const FolderItem plain(items.plain);
    const FolderItem sub(items.sub);
    const FolderItem slash(items.folder / "a\\b");
    EXPECT_EQ(archive->AddItemToRoot(&plain, 0, true), 1);
    EXPECT_EQ(archive->AddItemToRoot(&sub, 0, true), 2);
    EXPECT_EQ(archive->AddItemToRoot(&slash, 0, false), 3); // cleaned: "\" becomes "-"
    // A folder given a raw path gets a trailing "/" when it lacks one ("x/y" becomes "x/y/"), and
    // one already there is not doubled.
    EXPECT_EQ(archive->AddItemWithRawPath(&sub, "x/y", 0, true), 4);
    EXPECT_EQ(archive->AddItemWithRawPath(&sub, "x/z/", 0, true), 5);
    // Only the file becomes an entry: the folders "deep/" and "deep/er/" are not added on the way.
    EXPECT_EQ(archive->AddItemWithRawPath(&plain, "deep/er/file", 0, false), 6);
    EXPECT_EQ(archive->AddItemToRoot(nullptr, 0, true), 0);
    EXPECT_EQ(archive->ErrorMessage(), "no file reference given");
    EXPECT_EQ(archive->AllEntriesAsRawPaths(),
              (std::vector<std::string>{"plain", "sub/", "a-b", "x/y/", "x/z/", "deep/er/file"}));
    // The file's data is deflated (method 8), while the folder is stored (method 0) and has no
    // data.
    EXPECT_EQ(archive->Entry(1)->CompressionMethod(), 8);
    EXPECT_EQ(archive->Entry(2)->CompressionMethod(), 0);
    EXPECT_TRUE(archive->Entry(2)->IsDirectory());
    ASSERT_TRUE(archive->Close());
    // Reopens the closed file and compares it with the listed names and contents. An empty result
    // is what the test takes as no disagreement.
    EXPECT_EQ(PeersAgree(path, {{"plain", std::string(1000, 'p')},
                                {"sub/", ""},
                                {"a-b", "back"},
                                {"x/y/", ""},
                                {"x/z/", ""},
                                {"deep/er/file", std::string(1000, 'p')}}),
              "");
}

// The item's mode goes into the high half of the attributes with the host
// Unix; hidden and read-only into the low half; other low bits a subclass
// sets on the way survive.
TEST(ZipAddItemsTest, AttributesFollowTheItem)
{
    // The hook runs after the library has filled in the attributes. OR-ing in 0x20 shows that the
    // bits set before the hook are kept and the hook's bits are not overwritten later.
    class MarkingArchive : public ZipArchive {
        void SetExternalAttributes(const WexFolderItem&, std::string_view, ZipEntry& entry) override
        {
            entry.SetExternalFileAttributes(entry.ExternalFileAttributes() | 0x20);
        }
    };
    TempFolder folder;
    WriteFile(folder / ".hidden", "h");
    ::chmod((folder / ".hidden").c_str(), 0444);
    WriteFile(folder / "shown", "s");
    ::chmod((folder / "shown").c_str(), 0640);
    ASSERT_EQ(::symlink("shown", (folder / "link").c_str()), 0);
    MarkingArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "a.zip"), true));
    // Host 7 is the fallback seen on entry 4, whose mode cannot be read; the others report host 3.
    archive.SetDefaultOSMadeBy(7);
    for (const char* name : {".hidden", "shown", "link"}) {
        const FolderItem item(folder / name);
        ASSERT_GT(archive.AddItemToRoot(&item, 0, true), 0) << archive.ErrorMessage();
    }
    // An item whose mode cannot be read (here: one that is gone) keeps the
    // archive's default host.
    const FolderItem gone(folder / "gone");
    // Adding an item that no longer exists still succeeds and returns the next entry number, 4.
    ASSERT_EQ(archive.AddItemToRoot(&gone, 0, true), 4);
    // ".hidden" at mode 0444 gets its Unix mode in the high half, plus read-only 0x01 and hidden
    // 0x02 in the low half next to the hook's 0x20. "shown" below gets neither low flag.
    EXPECT_EQ(archive.Entry(1)->ExternalFileAttributes(), 0100444u << 16 | 0x20 | 0x03);
    EXPECT_EQ(archive.Entry(1)->OSMadeBy(), 3);
    EXPECT_EQ(archive.Entry(2)->ExternalFileAttributes(), 0100640u << 16 | 0x20);
    // The link's own mode (type 0120000) is stored, not the mode of the file it points to.
    EXPECT_EQ(archive.Entry(3)->ExternalFileAttributes(), 0120777u << 16 | 0x20);
    EXPECT_EQ(MemberData(*archive.Entry(3)), "shown"); // a link holds its target
    EXPECT_EQ(archive.Entry(4)->OSMadeBy(), 7);
    EXPECT_EQ(archive.Entry(4)->ExternalFileAttributes() >> 16, 0u);
    ASSERT_TRUE(archive.Close());

    // Extraction makes the link again, and the modes.
    std::unique_ptr<ZipArchive> reopened = OpenArchiveFile(folder / "a.zip", false);
    TempFolder out;
    for (std::int64_t i = 1; i <= 3; ++i) {
        const std::shared_ptr<ZipEntry> entry = reopened->Entry(i);
        const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(out.Path()), false);
        ASSERT_TRUE(destination && entry->Extract(&*destination)) << entry->ErrorMessage();
    }
    EXPECT_EQ(LinkTarget(out / "link"), "shown");
    EXPECT_EQ(ModeOf(out / "shown") & 07777, 0640u);
}

TEST(ZipAddItemsTest, MacSpecificaAndMacBinary)
{
    Items items;
    ASSERT_TRUE(FolderItem(items.plain).SetMacType("TEXT"));
    ASSERT_TRUE(FolderItem(items.forked).SetMacCreator("ttxt"));
    WriteFile(items.folder / "mimetype", "application/epub+zip");
    ASSERT_TRUE(FolderItem(items.folder / "mimetype").SetMacType("TEXT"));
    const std::string path = items.folder / "a.zip";
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, true);
    // Mac metadata is only added once this is on. The level passed to each add then chooses
    // between a ZipIt record (0) and MacBinary (1 and 2).
    archive->SetAddMacSpecifica(true);
    EXPECT_TRUE(archive->AddMacSpecifica());
    auto add = [&](const std::string& p, std::int64_t level) {
        const FolderItem item(p);
        return archive->AddItemToRoot(&item, level, true);
    };
    ASSERT_EQ(add(items.plain, 0), 1);
    ASSERT_EQ(add(items.folder / "mimetype", 0), 2);
    ASSERT_EQ(add(items.sub, 0), 3);
    ASSERT_EQ(add(items.forked, 1), 4);
    const FolderItem mimetype(items.folder / "mimetype");
    ASSERT_EQ(archive->AddItemWithRawPath(&mimetype, "again/mimetype", 2, true), 5);
    std::string type;
    std::string creator;
    std::string name;
    // At level 0 a record without the name; none for "mimetype" or a folder.
    EXPECT_EQ(archive->Entry(1)->ExtraFieldInCentralDir()->AsData(),
              std::string("\x05\x27\x0C\0ZPITTEXT\0\0\0\0", 16));
    // "mimetype" has type TEXT and still gets no record at level 0. Entry 5 below shows that it
    // does get one inside MacBinary.
    EXPECT_EQ(archive->Entry(2)->ExtraFieldInCentralDir()->AsData(), "");
    EXPECT_EQ(archive->Entry(3)->ExtraFieldInCentralDir()->AsData(), "");
    // In MacBinary, with the name; "mimetype" too.
    ASSERT_TRUE(archive->Entry(4)->ExtraFieldInCentralDir()->GetTypeCreatorName(type, creator, name));
    EXPECT_EQ(name, "forked");
    EXPECT_EQ(creator, "ttxt");
    // 128-byte header + 1000 padded to 1024 + 300 padded to 384, matching the level-1 size
    // computed earlier.
    EXPECT_EQ(archive->Entry(4)->Size(), 128 + 1024 + 384u);
    ASSERT_TRUE(archive->Entry(5)->ExtraFieldInCentralDir()->GetTypeCreatorName(type, creator, name));
    EXPECT_EQ(name, "mimetype");
    ASSERT_TRUE(archive->Close());

    // Extracted with Mac metadata, the forked file gets its fork and
    // creator back; the local extra field equals the central one.
    std::unique_ptr<ZipArchive> reopened = OpenArchiveFile(path, false);
    const std::shared_ptr<ZipEntry> forked = reopened->Entry(4);
    // A record added by the library is written the same in the local header and the central
    // directory.
    EXPECT_EQ(forked->ExtraField()->AsData(), forked->ExtraFieldInCentralDir()->AsData());
    TempFolder out;
    const FolderItem destination(out / "forked");
    ASSERT_TRUE(forked->Extract(&destination, true, false, false, false)) << forked->ErrorMessage();
    EXPECT_EQ(ReadFile(out / "forked"), std::string(1000, 'f'));
    EXPECT_EQ(destination.MacCreator(), "ttxt");
    // The fork comes back at 300 bytes and the data at 1000, so the padding added when packing is
    // stripped on the way out.
    EXPECT_EQ(destination.ResourceForkLength(), 300u);
    EXPECT_EQ(PeersAgree(path, ReadBack(*reopened)), "");
}

TEST(ZipAddItemsTest, MacBinaryHeader)
{
    // Fixes the local zone so the date made from local fields maps to the same 1904-based seconds
    // on every host.
    TimeZone zone("UTC0");
    ZipArchive archive;
    const std::string longName(70, 'n');
    const Date created = Date::FromLocalFields({2001, 2, 3, 4, 5, 6});
    // The data length is given past 32 bits and the name is 70 bytes, to show how the header
    // narrows both.
    const MemoryBlock h = archive.MakeMacBinaryHeader((std::uint64_t{1} << 32) + 5, 300, longName, "TEXT", "ttxt",
                                                      created, std::nullopt);
    ASSERT_EQ(h.Size(), 128u);
    EXPECT_FALSE(h.LittleEndian());
    // The name is cut to the 63 bytes its field holds, and its length byte says 63.
    EXPECT_EQ(h.UInt8Value(1), 63);
    EXPECT_EQ(h.StringValue(2, 63), std::string(63, 'n'));
    EXPECT_EQ(h.StringValue(65, 8), "TEXTttxt");
    EXPECT_EQ(h.UInt8Value(73), 0); // no item: neither invisible
    EXPECT_EQ(h.UInt8Value(81), 0); // nor locked
    // Only the low 32 bits of (1 << 32) + 5 are kept, giving 5.
    EXPECT_EQ(h.UInt32Value(83), 5u);
    EXPECT_EQ(h.UInt32Value(87), 300u);
    EXPECT_EQ(h.UInt32Value(91), static_cast<std::uint32_t>(created.Seconds1904()));
    // The modification date was passed as nullopt and is written as 0.
    EXPECT_EQ(h.UInt32Value(95), 0u);
    EXPECT_EQ(h.StringValue(102, 4), "mBIN");
    EXPECT_EQ(h.UInt8Value(122), 130);
    EXPECT_EQ(h.UInt8Value(123), 129);
    // The stored CRC-16 covers bytes 0 to 123, the bytes before the CRC itself.
    EXPECT_EQ(h.UInt16Value(124), ZipConfig::CRC16(h, 124));
    // Flipping one bit at the first byte, inside the name, near the end and at the last covered
    // byte must each change the CRC. This shows those bytes are inside the checked range.
    for (std::size_t at : {0u, 64u, 100u, 123u}) {
        MemoryBlock changed = h;
        changed.SetUInt8Value(at, changed.UInt8Value(at) ^ 1);
        EXPECT_NE(ZipConfig::CRC16(changed, 124), h.UInt16Value(124)) << at;
    }
    // A call with zero lengths and an empty name, type and creator throws instead of returning a
    // header.
    EXPECT_THROW(archive.MakeMacBinaryHeader(0, 0, "", "", "", std::nullopt, std::nullopt), RuntimeException);

    // From an item that is locked and invisible.
    TempFolder folder;
    WriteFile(folder / ".f", "12345");
    ::chmod((folder / ".f").c_str(), 0444);
    // This overload reads everything from the item. The dot name sets the invisible flag 0x40 and
    // mode 0444 sets the locked byte.
    const MemoryBlock fromItem = archive.MakeMacBinaryHeader(FolderItem(folder / ".f"));
    EXPECT_EQ(fromItem.UInt8Value(73), 0x40);
    EXPECT_EQ(fromItem.UInt8Value(81), 1);
    EXPECT_EQ(fromItem.UInt32Value(83), 5u);
    EXPECT_EQ(fromItem.PStringValue(1), ".f");
}

TEST(ZipAddItemsTest, ZipItRecords)
{
    ZipArchive archive;
    EXPECT_EQ(archive.MakeZipExtraField("TEXT", "ttxt", "")->AsData(),
              std::string("\x05\x27\x0C\0ZPITTEXTttxt", 16));
    // A name adds its length byte and its bytes, so the record grows from 16 to 17 + 1 = 18.
    EXPECT_EQ(archive.MakeZipExtraField("TEXT", "ttxt", "a")->AsData(),
              std::string("\x05\x26\x0E\0ZPIT\x01" "aTEXTttxt", 18));
    // Type and creator each take exactly 4 bytes: a short type is zero-padded, a long creator cut.
    EXPECT_EQ(archive.MakeZipExtraField("TE", "ttxtxx", "")->AsData(),
              std::string("\x05\x27\x0C\0ZPITTE\0\0ttxt", 16));
    // A 300-byte name is capped at 255, giving 17 + 255 bytes.
    EXPECT_EQ(archive.MakeZipExtraField("", "", std::string(300, 'n'))->AsData().size(), 17 + 255u);

    TempFolder folder;
    ::mkdir((folder / "dir").c_str(), 0755);
    WriteFile(folder / "none", "");
    WriteFile(folder / "creator", "");
    ASSERT_TRUE(FolderItem(folder / "creator").SetMacCreator("ttxt"));
    // A folder with an empty name, and a file with neither type nor creator, get no record at all.
    EXPECT_EQ(archive.MakeZipExtraField(FolderItem(folder / "dir"), ""), nullptr);
    EXPECT_EQ(archive.MakeZipExtraField(FolderItem(folder / "none"), ""), nullptr);
    EXPECT_EQ(archive.MakeZipExtraField(FolderItem(folder / "creator"), "")->AsData(),
              std::string("\x05\x27\x0C\0ZPIT\0\0\0\0ttxt", 16));
    // Without a name argument the item's own name "dir" is written. The folder then gets a record
    // even though it has no type or creator.
    EXPECT_EQ(archive.MakeZipExtraField(FolderItem(folder / "dir"))->AsData(),
              std::string("\x05\x26\x10\0ZPIT\x03" "dir\0\0\0\0\0\0\0\0", 20));
}

} // namespace
} // namespace qmdtest
