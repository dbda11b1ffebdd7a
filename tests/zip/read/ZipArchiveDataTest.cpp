// Tests of ZipArchiveData: AppleDouble pairing, lookups by raw path, name cleaning, fake duplicates and the shift functions.
#include "ZipReadTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchiveData.h"

#include <gtest/gtest.h>

using namespace qmdtest;

namespace {

// Builds BuildZip member specs from names. Folders (names ending in '/') get no data; every other
// member gets "data of " plus its name, padded with dots to at least 40 bytes, e.g. "a/b" gives 11
// bytes padded to 40.
std::vector<Member> Named(const std::vector<std::string>& names)
{
    std::vector<Member> members;
    for (const std::string& name : names) {
        // Long enough for an AppleDouble header, but not one.
        std::string data = name.ends_with('/') ? "" : "data of " + name;
        if (!data.empty())
            data.resize(std::max<std::size_t>(data.size(), 40), '.');
        members.push_back({.name = name, .data = data});
    }
    return members;
}

// One AppleDouble pairing case: members is what the zip holds, remaining is AllEntriesAsRawPaths
// after opening with pairing, pairs gives each data member with the partner expected to merge into
// it, and ditto is the expected UsesAppleDittoFormat.
struct Pairing {
    const char* name;
    std::vector<std::string> members;
    std::vector<std::string> remaining;
    // data member -> its AppleDouble member
    std::vector<std::pair<std::string, std::string>> pairs;
    bool ditto;
};

void PrintTo(const Pairing& row, std::ostream* os)
{
    *os << row.name;
}


std::vector<Pairing> Pairings()
{
    // The rows fix the pairing rules. A partner carries "._" before a path component, either
    // beside its data member or under a mirrored __MACOSX/ tree, and once paired it leaves the
    // entries. Matching is case-sensitive and a folder is never a partner. __MACOSX folder entries
    // are dropped, while plain files under __MACOSX stay. When two partners fit one member, the
    // later wins and the earlier stays as a plain member. Ditto is true only when some pair was
    // made.
    return {
        {"MacOSXTree", {"foo.txt", "__MACOSX/", "__MACOSX/._foo.txt"}, {"foo.txt"}, {{"foo.txt", "__MACOSX/._foo.txt"}},
         true},
        {"SameFolder", {"a/", "a/b", "a/._b"}, {"a/", "a/b"}, {{"a/b", "a/._b"}}, true},
        {"FolderDataMember", {"a/b/", "a/._b"}, {"a/b/"}, {{"a/b/", "a/._b"}}, true},
        {"MacOSXFoldersOnly", {"x/", "__MACOSX/x/"}, {"x/"}, {}, false},
        {"LonelyPartner", {"._lonely"}, {"._lonely"}, {}, false},
        {"LastPartnerWins", {"f", "._f", "__MACOSX/._f"}, {"f", "._f"}, {{"f", "__MACOSX/._f"}}, true},
        {"NotAFile", {"._dir/"}, {"._dir/"}, {}, false},
        {"CaseCounts", {"foo", "._Foo"}, {"foo", "._Foo"}, {}, false},
        {"MacOSXPlainMember", {"__MACOSX/a/readme"}, {"__MACOSX/a/readme"}, {}, false},
        {"MarkInAnyComponent", {"a/b", "__MACOSX/._a/b"}, {"a/b"}, {{"a/b", "__MACOSX/._a/b"}}, true},
        {"PartnerOfAPartner", {"b", "._b", "__MACOSX/._._b"}, {"b"}, {{"b", "._b"}}, true},
    };
}

class PairingTest : public testing::TestWithParam<Pairing> {};

TEST_P(PairingTest, EntriesAfterOpening)
{
    const Pairing& row = GetParam();
    // OpenBytes with its default arguments pairs AppleDouble members; the second open below passes
    // false and keeps every member.
    std::unique_ptr<ZipArchive> archive = OpenBytes(BuildZip(Named(row.members)).bytes);
    ASSERT_TRUE(archive->IsOpen()) << archive->ErrorMessage();
    EXPECT_EQ(archive->AllEntriesAsRawPaths(), row.remaining);
    EXPECT_EQ(archive->UsesAppleDittoFormat(), row.ditto);
    for (const auto& [dataMember, partner] : row.pairs) {
        // Entries are numbered from 1, and 0 means not found.
        const std::int64_t index = archive->EntryIdxByRawPath(dataMember, 1);
        ASSERT_GT(index, 0) << dataMember;
        // The partner's Finder information reaches the data member: its
        // data is no AppleDouble header, so reading it with metadata fails.
        std::optional<MemoryBlock> header;
        // This fails because the merged partner's data is Named's 40-byte filler, not a valid
        // header.
        EXPECT_FALSE(archive->Entry(index)->GetMacBinaryHeader(header)) << dataMember;
        EXPECT_EQ(archive->Entry(index)->ErrorMessage(), "Mac meta data is damaged: Invalid AppleDouble header");
    }
    // Without pairing every member stays.
    archive = OpenBytes(BuildZip(Named(row.members)).bytes, false);
    EXPECT_EQ(archive->EntryCount(), static_cast<std::int64_t>(row.members.size()));
    EXPECT_FALSE(archive->UsesAppleDittoFormat());
}

INSTANTIATE_TEST_SUITE_P(AppleDouble, PairingTest, testing::ValuesIn(Pairings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZipArchiveDataTest, FindingEntriesByRawPath)
{
    std::unique_ptr<ZipArchive> archive =
        OpenBytes(BuildZip(Named({"docs/", "a.txt", "docs/readme.txt", "x", "a.txt"})).bytes);
    // Indexes run docs/=1, a.txt=2, docs/readme.txt=3, x=4, a.txt=5. A leading slash is ignored, a
    // folder matches only with its trailing slash, and the second argument is the index the search
    // starts at, so starting at 3 finds the second a.txt at 5.
    EXPECT_EQ(archive->EntryIdxByRawPath("docs/readme.txt", 1), 3);
    EXPECT_EQ(archive->EntryIdxByRawPath("/docs/readme.txt", 1), 3);
    EXPECT_EQ(archive->EntryIdxByRawPath("docs", 1), 0);
    EXPECT_EQ(archive->EntryIdxByRawPath("docs/", 1), 1);
    EXPECT_EQ(archive->EntryIdxByRawPath("a.txt", 1), 2);
    EXPECT_EQ(archive->EntryIdxByRawPath("a.txt", 3), 5);
    // Starting at count+1 (here 6) is allowed and finds nothing; 0 or anything above 6 throws.
    EXPECT_EQ(archive->EntryIdxByRawPath("a.txt", 6), 0);
    EXPECT_THROW(archive->EntryIdxByRawPath("a.txt", 7), OutOfBoundsException);
    EXPECT_THROW(archive->EntryIdxByRawPath("a.txt", 0), OutOfBoundsException);
    EXPECT_EQ(archive->IndexOfEntry(archive->Entry(4)), 4);
    // IndexOfEntry answers 0 for nullptr rather than throwing.
    EXPECT_EQ(archive->IndexOfEntry(nullptr), 0);
    archive->Close();
    // After Close the lookup throws instead of returning 0.
    EXPECT_THROW(archive->EntryIdxByRawPath("a.txt", 1), RuntimeException);
}

TEST(ZipArchiveDataTest, NamesAndRawPaths)
{
    ZipArchive archive;
    // CleanName turns both kinds of slash into '-'; IsValidName accepts any name with no slash of
    // either kind, the empty name included.
    EXPECT_EQ(archive.CleanName("a/b\\c"), "a-b-c");
    EXPECT_TRUE(archive.IsValidName("a-b"));
    EXPECT_TRUE(archive.IsValidName(""));
    EXPECT_FALSE(archive.IsValidName("a/b"));
    EXPECT_FALSE(archive.IsValidName("a\\b"));
    // RawPath joins the components with '/' after cleaning each one, so a slash inside a component
    // becomes '-'.
    EXPECT_EQ(archive.RawPath(std::vector<std::string>{"a", "b/c"}), "a/b-c");
    EXPECT_EQ(archive.RawPath(std::vector<std::string>{}), "");

    TempFolder folder;
    ::mkdir((folder / "x").c_str(), 0755);
    WriteFile(folder / "x/y.txt", "");
    const FolderItem base(folder.Path());
    // The two-item RawPath gives the second item's path relative to the first. It is empty for the
    // base itself, for an item outside the base, and when the base is a file.
    EXPECT_EQ(archive.RawPath(base, FolderItem(folder / "x/y.txt")), "x/y.txt");
    EXPECT_EQ(archive.RawPath(base, FolderItem(folder / "x")), "x");
    EXPECT_EQ(archive.RawPath(base, base), "");
    EXPECT_EQ(archive.RawPath(base, FolderItem("/etc/hostname")), "");
    EXPECT_EQ(archive.RawPath(FolderItem(folder / "x/y.txt"), FolderItem(folder / "x/y.txt")), "");
}

TEST(ZipArchiveDataTest, SmallFunctions)
{
    // lastInStr returns the 1-based position of the last match, or 0 when there is none; in "aaa"
    // the overlapping match at 2 counts.
    EXPECT_EQ(ZipArchiveData::lastInStr("/a/._b", "/._"), 3);
    EXPECT_EQ(ZipArchiveData::lastInStr("abc", "/._"), 0);
    EXPECT_EQ(ZipArchiveData::lastInStr("aaa", "aa"), 2);
    // 0100644 is 0x81A4, which shifted left by 16 becomes 0x81A40000; its top bit makes the signed
    // result negative. 040755 is 0x41ED and stays positive, and ShiftRight16 gets 0x81A4 back.
    EXPECT_LT(ZipArchiveData::ShiftLeft16(0100644), 0);
    EXPECT_GT(ZipArchiveData::ShiftLeft16(040755), 0);
    EXPECT_EQ(ZipArchiveData::ShiftRight16(0x81A40000u), 0100644);
    EXPECT_EQ(ZipArchiveData::NameKey("a/b/"), "a/b");
    EXPECT_EQ(ZipArchiveData::NameKey("a/b"), "a/b");

    auto data = std::make_shared<ZipArchiveData>();
    // 46 bytes is the fixed part of a central directory header, and its flags sit at offset 8. A
    // non-negative second argument to isFakeEntry is taken as the local header's flags.
    MemoryBlock header(46);
    const struct {
        std::uint16_t central;
        std::int64_t local;
        bool fake;
    } rows[] = {{0x0000, 0x0000, false}, {0x0008, 0x0000, true}, {0x0008, 0x0008, false}, {0x0808, 0x0800, true},
                {0x0808, 0x0000, false}};
    for (const auto& row : rows) {
        header.SetUInt16Value(8, row.central);
        EXPECT_EQ(data->isFakeEntry(header, row.local), row.fake) << row.central << " " << row.local;
    }
    // Reading the local flags needs the archive.
    EXPECT_THROW(data->isFakeEntry(header, -1), NilObjectException);
}

TEST(ZipArchiveDataTest, EncodingForDOSLatinUSGoesByWayOfWindowsLatin1)
{
    ZipArchiveData data;
    // With DOS Latin US set, encodeForZip goes by way of Windows Latin 1. So e-acute reaches 0x82,
    // but alpha, which code page 437 has, becomes '?'. decodeFromZip still reads 0xE0 directly as
    // alpha.
    data.setArchiveEncoding(ZipArchive::EncodedAsDOSLatinUS());
    EXPECT_EQ(data.encodeForZip("\xC3\xA9"), "\x82");
    EXPECT_EQ(data.encodeForZip("\xCE\xB1"), "?");
    EXPECT_EQ(data.decodeFromZip("\xE0"), "\xCE\xB1");
    // With no encoding set, decodeFromZip returns the bytes unchanged.
    data.setArchiveEncoding(nullptr);
    EXPECT_EQ(data.decodeFromZip("caf\xC3\xA9"), "caf\xC3\xA9");
}

} // namespace
