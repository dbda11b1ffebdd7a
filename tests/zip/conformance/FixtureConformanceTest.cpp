// The reader against the fixture archives of public zip projects: open outcome, entries as MANIFEST.tsv lists them, extraction, pairing.
#include "ConformanceSupport.h"
#include "ReaderSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"
#include "zip/platform/FolderItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <sys/stat.h>

namespace qmdtest {
namespace {

const char* const kNotZip = "File does not appear to be a Zip file ('PK' header missing)";
const char* const kNoDirectory = "Central Directory not found; probably a damaged Zip file";
const char* const kMultiSegment =
    "This is part of a multi-segment archive, which is not supported by the ZipArchive class";
const char* const kSizeTooSmall = "Central Directory is corrupted.";
const char* const kBadRecord = "Central Directory is corrupted";
const char* const kNewer =
    "Archive was written in a newer format than what this software supports (it supports up to v2.0 archives)";

// What opening each fixture read-only without pairing gives, worked out from
// the directory reader's rules: the signature at byte 0, the backward search
// for the end record, the disk and count checks, the size check, records read
// by position and the whole 16-bit version-needed value compared with 20.
struct FixtureOpen {
    const char* fixture;
    const char* message; // "" when it opens
    bool corrupted;
    int entries;
};

void PrintTo(const FixtureOpen& f, std::ostream* os)
{
    *os << f.fixture;
}

const FixtureOpen kFixtures[] = {
    {"infozip/test_mac_attr_rsrc.zip", "", false, 8},
    {"infozip/testmake.zip", "", false, 2},
    {"libarchive/test_read_format_zip.zip", "", false, 3},
    {"libarchive/test_read_format_zip_7075_utf8_paths.zip", "", false, 4},
    {"libarchive/test_read_format_zip_bzip2.zipx", kNewer, false, 0},
    {"libarchive/test_read_format_zip_extra_padding.zip", kNoDirectory, true, 0},
    {"libarchive/test_read_format_zip_length_at_end.zip", "", false, 1},
    {"libarchive/test_read_format_zip_lzma.zipx", kNewer, false, 0},
    {"libarchive/test_read_format_zip_mac_metadata.zip", "", false, 3},
    {"libarchive/test_read_format_zip_msdos.zip", "", false, 6},
    {"libarchive/test_read_format_zip_nofiletype.zip", "", false, 2},
    {"libarchive/test_read_format_zip_padded1.zip", kNotZip, false, 0},
    {"libarchive/test_read_format_zip_symlink.zip", "", false, 2},
    {"libarchive/test_read_format_zip_traditional_encryption_data.zip", "", false, 2},
    {"libarchive/test_read_format_zip_xz_multi.zipx", "", false, 3},
    {"libarchive/test_read_format_zip_zip64a.zip", kNewer, false, 0},
    {"libarchive/test_write_disk_appledouble_zip.zip", "", false, 5},
    {"libzip/bogus.zip", kNotZip, false, 0},
    {"libzip/broken.zip", "", false, 6},
    {"libzip/encrypt.zip", "", false, 2},
    {"libzip/filename_duplicate.zip", "", false, 2},
    {"libzip/filename_empty.zip", "", false, 1},
    {"libzip/firstsecond.zip", "", false, 2},
    {"libzip/incons-archive-comment-longer.zip", "", false, 1},
    // The directory offset lies past the end of the file: the record read
    // there has no signature.
    {"libzip/incons-cdoffset.zip", kBadRecord, true, 0},
    {"libzip/incons-cdsize-large.zip", kBadRecord, true, 0},
    {"libzip/incons-central-magic-bad.zip", kBadRecord, true, 0},
    {"libzip/incons-data.zip", "", false, 1},
    {"libzip/incons-eocd-magic-bad.zip", kNoDirectory, true, 0},
    {"libzip/incons-file-count-high.zip", kSizeTooSmall, true, 0},
    {"libzip/incons-file-count-low.zip", "", true, 3},
    {"libzip/incons-local-compression-method.zip", "", false, 1},
    {"libzip/incons-local-crc.zip", "", false, 1},
    {"libzip/incons-local-magic-bad.zip", kNotZip, false, 0},
    {"libzip/incons-stored-size.zip", "", false, 1},
    {"libzip/junk-at-end.zip", "", false, 3},
    {"libzip/junk-at-start.zip", kNotZip, false, 0},
    {"libzip/multidisk.zip", kMultiSegment, false, 0},
    {"libzip/streamed.zip", kNewer, false, 0},
    {"libzip/test-cp437.zip", "", false, 16},
    {"libzip/test-utf8-unmarked.zip", "", false, 1},
    {"libzip/test-utf8.zip", "", false, 1},
    {"libzip/test.zip", "", false, 3},
    {"libzip/test_open_multiple.zip", kNewer, false, 0},
    {"libzip/testbzip2.zip", "", false, 1},
    {"libzip/testcomment.zip", "", false, 4},
    {"libzip/testdeflated.zip", "", false, 1},
    {"libzip/testdir.zip", "", false, 2},
    {"libzip/testempty.zip", "", false, 0},
    {"libzip/testfile-truncated.zip", kNoDirectory, true, 0},
    // The backward search finds the end record of the archive inside the
    // comment, whose directory offset does not point at a central record.
    {"libzip/zip-in-archive-comment.zip", kBadRecord, true, 0},
    // Zip64 records in front of an end record whose real size and offset
    // lead to the directory: read by those, its record then asks for 4.5.
    {"libzip/zip64.zip", kNewer, false, 0},
    {"minizip-ng/dot_dot_backslash_name.zip", "", false, 1},
    {"minizip-ng/gh_739.zip", kNoDirectory, true, 0},
    {"minizip-ng/incorrect_number_entries.zip", kMultiSegment, false, 0},
    {"minizip-ng/infozip_symlinks.zip", "", false, 2},
    {"minizip-ng/large_cd_comment.zip", "", false, 1},
    {"minizip-ng/permissions.zip", "", false, 3},
    {"minizip-ng/unsupported_permissions.zip", "", false, 1},
};

// Extractions that fail by design, and the message each gives. Every other
// entry of an opened fixture extracts, and its bytes have the MANIFEST's MD5.
struct ExpectedFailure {
    const char* fixture;
    int entry;
    const char* message;
};

const char* const kEncrypted = "Unsupported format (encrypted)";
const char* const kChecksum = "Checksum error";
const char* const kMismatch = "File Headers mismatch";

const ExpectedFailure kFailures[] = {
    // A stored member is CRC-checked like a deflated one.
    {"libzip/broken.zip", 2, kChecksum},
    {"libzip/broken.zip", 4, kChecksum},
    // A broken deflate stream gives fewer bytes than asked for.
    {"libzip/broken.zip", 5, "Incomplete"},
    {"libzip/broken.zip", 6, kEncrypted},
    {"libzip/encrypt.zip", 1, kEncrypted},
    // An empty name has no components: its destination is the base folder.
    {"libzip/filename_empty.zip", 1,
     "Archive entry is a file but a folder exists at the destination already. Won't replace that."},
    {"libzip/incons-data.zip", 1, kChecksum},
    {"libzip/incons-local-compression-method.zip", 1, kMismatch},
    {"libzip/incons-local-crc.zip", 1, kMismatch},
    // Stored with 4 bytes but an uncompressed size of 3: the 3 bytes read do
    // not have the recorded CRC.
    {"libzip/incons-stored-size.zip", 1, kChecksum},
    {"libzip/testbzip2.zip", 1, "Unsupported compression method (12)"},
    {"libarchive/test_read_format_zip.zip", 3, kChecksum},
    {"libarchive/test_read_format_zip_traditional_encryption_data.zip", 1, kEncrypted},
    {"libarchive/test_read_format_zip_traditional_encryption_data.zip", 2, kEncrypted},
    {"libarchive/test_read_format_zip_xz_multi.zipx", 1, "Unsupported compression method (95)"},
    {"libarchive/test_read_format_zip_xz_multi.zipx", 2, "Unsupported compression method (95)"},
    {"libarchive/test_read_format_zip_xz_multi.zipx", 3, "Unsupported compression method (95)"},
};

// Python refuses these because their local names differ from the central
// ones; the reader does not compare names, and the data is that of entry 1.
const char* const kSameDataAsEntry1 = "libarchive/test_read_format_zip_7075_utf8_paths.zip";

const ExpectedFailure* FailureFor(const std::string& fixture, int entry)
{
    for (const ExpectedFailure& f : kFailures)
        if (fixture == f.fixture && entry == f.entry)
            return &f;
    return nullptr;
}

std::string RowName(const testing::TestParamInfo<FixtureOpen>& info)
{
    std::string name = info.param.fixture;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class FixtureTest : public testing::TestWithParam<FixtureOpen> {
protected:
    const std::vector<ManifestRow>& Rows() const
    {
        static const std::vector<ManifestRow> none;
        const auto found = FixtureManifest().find(GetParam().fixture);
        return found == FixtureManifest().end() ? none : found->second;
    }
};

TEST(FixtureTable, NamesEveryFixtureOnDiskAndNoOther)
{
    std::set<std::string> listed;
    for (const FixtureOpen& f : kFixtures)
        listed.insert(f.fixture);
    const std::vector<std::string> onDisk = FixtureFilesOnDisk();
    EXPECT_EQ(std::set<std::string>(onDisk.begin(), onDisk.end()), listed);
    for (const auto& [fixture, rows] : FixtureManifest())
        EXPECT_TRUE(listed.count(fixture)) << fixture << " is in MANIFEST.tsv but not in the table";
}

TEST_P(FixtureTest, OpensOrFailsAsTheDirectoryReaderRulesSay)
{
    const FixtureOpen& expected = GetParam();
    const OpenedArchive a = OpenArchive(FixtureZip(expected.fixture), false, false);
    EXPECT_EQ(a.message, expected.message);
    EXPECT_EQ(a.opened, std::string(expected.message).empty());
    EXPECT_EQ(a.corrupted, expected.corrupted);
    if (a.opened) {
        EXPECT_EQ(a.archive->EntryCount(), expected.entries);
        // Records are read by position, as Python reads them.
        EXPECT_EQ(a.archive->EntryCount(), static_cast<std::int64_t>(Rows().size()));
    } else {
        EXPECT_THROW(a.archive->EntryCount(), std::exception);
    }
}

// The entry checks run on the fixtures that open.
class OpenedFixtureTest : public FixtureTest {};

std::vector<FixtureOpen> OpeningFixtures()
{
    std::vector<FixtureOpen> opening;
    for (const FixtureOpen& f : kFixtures)
        if (std::string(f.message).empty())
            opening.push_back(f);
    return opening;
}

TEST_P(OpenedFixtureTest, EntriesAreTheCentralRecordsOfTheManifest)
{
    const OpenedArchive a = OpenArchive(FixtureZip(GetParam().fixture), false, false);
    ASSERT_TRUE(a.opened) << a.message;
    ASSERT_EQ(a.archive->EntryCount(), static_cast<std::int64_t>(Rows().size()));
    for (const ManifestRow& row : Rows()) {
        SCOPED_TRACE("entry " + std::to_string(row.entry) + " " + Hex(row.name));
        const EntryFacts facts = FactsOf(*a.archive->Entry(row.entry));
        // Names are the stored bytes, whatever the UTF-8 flag says.
        EXPECT_EQ(Hex(facts.rawPath), Hex(row.name));
        EXPECT_EQ(facts.method, row.method);
        EXPECT_EQ(facts.compressedSize, row.compressedSize);
        EXPECT_EQ(facts.size, row.size);
        EXPECT_EQ(facts.crc, row.crc);
        EXPECT_EQ(facts.externalAttributes, row.externalAttributes);
        EXPECT_EQ(facts.host, row.host);
        EXPECT_EQ(facts.encrypted, (row.flags & 1) != 0);
        EXPECT_EQ(facts.folder, !row.name.empty() && row.name.back() == '/');
    }
}

TEST_P(OpenedFixtureTest, ExtractsEveryEntryAsTheManifestSaysOrFailsWithTheDesignedMessage)
{
    const std::string fixture = GetParam().fixture;
    const OpenedArchive a = OpenArchive(FixtureZip(fixture), false, false);
    ASSERT_TRUE(a.opened) << a.message;
    TempFolder folder;
    for (const ManifestRow& row : Rows()) {
        SCOPED_TRACE("entry " + std::to_string(row.entry) + " " + Hex(row.name));
        // Each entry below a folder of its own, so that duplicates, a file
        // "def" beside a folder "def/", and "._" partners never meet.
        const std::string base = folder / std::to_string(row.entry);
        ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
        const Extraction x = ExtractBelow(*a.archive->Entry(row.entry), base);

        if (const ExpectedFailure* failure = FailureFor(fixture, row.entry)) {
            EXPECT_FALSE(x.ok);
            EXPECT_EQ(x.message, failure->message);
            // A failed member leaves nothing behind but the folders on its way.
            for (const auto& [path, item] : Snapshot(base))
                EXPECT_EQ(item.type, 'd') << path;
            continue;
        }
        ASSERT_TRUE(x.ok) << x.message;
        std::string md5 = row.md5;
        if (fixture == kSameDataAsEntry1)
            md5 = Rows().front().md5;
        ASSERT_NE(md5, "-") << "the manifest has no data for an entry expected to extract";

        struct stat st {};
        ASSERT_EQ(::lstat(x.destination.c_str(), &st), 0) << x.destination;
        const unsigned mode = row.externalAttributes >> 16;
        const Tree below = Snapshot(base);
        if (row.name.ends_with("/")) {
            EXPECT_TRUE(S_ISDIR(st.st_mode));
        } else if ((mode & 0xF000) == 0xA000) {
            ASSERT_TRUE(S_ISLNK(st.st_mode));
            std::string target(4096, '\0');
            target.resize(static_cast<std::size_t>(::readlink(x.destination.c_str(), target.data(), target.size())));
            EXPECT_EQ(Md5Hex(target), md5);
        } else {
            ASSERT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(Md5Hex(ReadFile(x.destination)), md5);
        }
        // Unix permissions from a Unix host, never with set-ID or sticky bits.
        if (row.host == 3 && (mode & 0xFFF) != 0 && !S_ISLNK(st.st_mode)) {
            EXPECT_EQ(st.st_mode & 07777, mode & 0777);
        }
        EXPECT_EQ(st.st_mode & 07000, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, testing::ValuesIn(kFixtures), RowName);
INSTANTIATE_TEST_SUITE_P(Fixtures, OpenedFixtureTest, testing::ValuesIn(OpeningFixtures()), RowName);

// --- AppleDouble pairing, the way the installer opens archives -------------

TEST(FixturePairing, MacosxPartnerGivesItsMetadataToTheDataMember)
{
    const OpenedArchive a = OpenArchive(FixtureZip("libarchive/test_read_format_zip_mac_metadata.zip"));
    ASSERT_TRUE(a.opened) << a.message;
    ASSERT_EQ(a.archive->EntryCount(), 1);
    EXPECT_TRUE(a.archive->UsesAppleDittoFormat());
    ZipEntry& entry = *a.archive->Entry(1);
    EXPECT_EQ(entry.RawPath(), "file3");
    TempFolder folder;
    const Extraction x = ExtractBelow(entry, folder.Path());
    ASSERT_TRUE(x.ok) << x.message;
    EXPECT_EQ(Md5Hex(ReadFile(folder / "file3")), "020861c8c3fe177da19a7e9539a5dbac");
    EXPECT_FALSE(PathExists(folder / "__MACOSX"));
    EXPECT_EQ(ResourceForkOf(folder / "file3"), "");
}

TEST(FixturePairing, SmallResourceForkInTheFirstReadIsKept)
{
    // The partner's 14-byte fork lies within the first 256 bytes read.
    const OpenedArchive a = OpenArchive(FixtureZip("libarchive/test_write_disk_appledouble_zip.zip"));
    ASSERT_TRUE(a.opened) << a.message;
    std::vector<std::string> paths;
    for (std::int64_t i = 1; i <= a.archive->EntryCount(); ++i)
        paths.push_back(a.archive->Entry(i)->RawPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"apple_double_dir/", "apple_double_dir/apple_double_dir_test/",
                                               "apple_double_dir/test_file"}));
    TempFolder folder;
    for (const Extraction& x : ExtractAll(*a.archive, folder.Path()))
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    const std::string file = folder / "apple_double_dir/test_file";
    EXPECT_EQ(Md5Hex(ReadFile(file)), "d8e8fca2dc0f896fd7cb4cb0031ba249");
    EXPECT_EQ(ResourceForkOf(file), "resource fork\n");
    EXPECT_TRUE(FolderItem(folder / "apple_double_dir/apple_double_dir_test").IsFolder());
}

TEST(FixturePairing, PartnersInTheSameFolderAndAForkOutsideItsPartner)
{
    // In ._attr_rsrc.txt and ._none_rsrc.txt the resource fork entry points
    // at the partner's end. ._none_rsrc.txt is shorter than the 256 bytes of
    // the first read, so it is read whole and passes; ._attr_rsrc.txt is
    // longer, so reading stops after the header while its deflate data runs
    // on: the metadata is damaged and the data member is not kept.
    const OpenedArchive a = OpenArchive(FixtureZip("infozip/test_mac_attr_rsrc.zip"));
    ASSERT_TRUE(a.opened) << a.message;
    ASSERT_EQ(a.archive->EntryCount(), 5);
    TempFolder folder;
    const std::vector<Extraction> results = ExtractAll(*a.archive, folder.Path());
    const char* const damaged = "Mac meta data is damaged: Compressed stream overflow";
    const struct {
        const char* path;
        bool ok;
    } expected[] = {{"test_mac_attr/", true},
                    {"test_mac_attr/attr.txt", true},
                    {"test_mac_attr/attr_rsrc.txt", false},
                    {"test_mac_attr/none.txt", true},
                    {"test_mac_attr/none_rsrc.txt", true}};
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(a.archive->Entry(static_cast<std::int64_t>(i + 1))->RawPath(), expected[i].path);
        EXPECT_EQ(results[i].ok, expected[i].ok);
        if (!expected[i].ok) {
            EXPECT_EQ(results[i].message, damaged);
            EXPECT_FALSE(PathExists(results[i].destination));
        }
    }
    EXPECT_EQ(Md5Hex(ReadFile(folder / "test_mac_attr/attr.txt")), "0106557d4f621cacd664571fd8b0bff9");
    // The same archive without pairing extracts every member as it is.
    const OpenedArchive plain = OpenArchive(FixtureZip("infozip/test_mac_attr_rsrc.zip"), false, false);
    ASSERT_EQ(plain.archive->EntryCount(), 8);
    EXPECT_FALSE(plain.archive->UsesAppleDittoFormat());
}

TEST(FixtureInstallerRoad, FirstEntryOfEachOpenedFixtureExtractsOrSaysWhy)
{
    // What the update engine does with a downloaded archive: open read-only
    // with pairing, entry 1 below a base folder, extract, close. A failure
    // always carries a message.
    for (const FixtureOpen& f : kFixtures) {
        SCOPED_TRACE(f.fixture);
        OpenedArchive a = OpenArchive(FixtureZip(f.fixture));
        if (!a.opened) {
            EXPECT_FALSE(a.message.empty());
            continue;
        }
        if (a.archive->EntryCount() == 0) {
            EXPECT_THROW(a.archive->Entry(1), std::exception);
            continue;
        }
        TempFolder folder;
        const Extraction x = ExtractBelow(*a.archive->Entry(1), folder.Path());
        EXPECT_TRUE(x.ok || Refused(x));
        EXPECT_TRUE(a.archive->Close());
        EXPECT_FALSE(a.archive->IsOpen());
    }
}

} // namespace
} // namespace qmdtest
