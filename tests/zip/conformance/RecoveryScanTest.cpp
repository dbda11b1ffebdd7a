// The recovery scan over damaged fixtures and over archives whose central directory was cut off.
#include "ConformanceSupport.h"
#include "ReaderSupport.h"

#include "tests/zip/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qmdtest {
namespace {

// Names in entry order 1..EntryCount, so one vector comparison checks both the names and their
// order.
std::vector<std::string> RawPaths(ZipArchive& archive)
{
    std::vector<std::string> paths;
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i)
        paths.push_back(archive.Entry(i)->RawPath());
    return paths;
}

struct ScanRow {
    const char* fixture;
    std::vector<std::string> names;
    const char* firstMd5; // MD5 of entry 1's extracted bytes; nullptr: not checked here
};

// Each fixture is opened with scan on and mergeDitto off. Open must succeed with an empty message,
// yet still mark the archive corrupted and not writable, and list exactly the expected names.
TEST(RecoveryScan, RebuildsDamagedFixturesFromTheirLocalHeaders)
{
    const ScanRow rows[] = {
        {"libzip/incons-eocd-magic-bad.zip", {"a"}, "0cc175b9c0f1b6a831c399e269772661"},
        {"libzip/incons-central-magic-bad.zip", {"a"}, "0cc175b9c0f1b6a831c399e269772661"},
        {"libzip/incons-cdoffset.zip", {"a"}, "0cc175b9c0f1b6a831c399e269772661"},
        {"libzip/incons-file-count-high.zip", {"a"}, "0cc175b9c0f1b6a831c399e269772661"},
        {"libzip/testfile-truncated.zip", {"testfile.txt"}, "d41d8cd98f00b204e9800998ecf8427e"},
        // The walk stops at the outer directory; the archive in the comment is never reached.
        {"libzip/zip-in-archive-comment.zip", {"test"}, "d8e8fca2dc0f896fd7cb4cb0031ba249"},
        {"libarchive/test_read_format_zip_extra_padding.zip", {"a"}, nullptr},
        // Its local header needs version 4.5: the walk ends before it.
        {"libzip/streamed.zip", {}, nullptr},
    };
    for (const ScanRow& row : rows) {
        SCOPED_TRACE(row.fixture);
        const OpenedArchive a = OpenArchive(FixtureZip(row.fixture), true, false);
        ASSERT_TRUE(a.opened) << a.message;
        EXPECT_EQ(a.message, "");
        EXPECT_TRUE(a.corrupted);
        EXPECT_FALSE(a.archive->IsWritable());
        EXPECT_EQ(RawPaths(*a.archive), row.names);
        // With no names there is no entry 1 to extract.
        if (row.names.empty())
            continue;
        TempFolder folder;
        // Extraction still runs when firstMd5 is null; only its result goes unchecked.
        const Extraction x = ExtractBelow(*a.archive->Entry(1), folder.Path());
        if (row.firstMd5 != nullptr) {
            ASSERT_TRUE(x.ok) << x.message;
            EXPECT_EQ(Md5Hex(ReadFile(x.destination)), row.firstMd5);
        }
    }
}

TEST(RecoveryScan, ExtraPaddingMemberReadsItsTwoBytes)
{
    // The same padded fixture, here with mergeDitto left at its default. Verify must pass and the
    // recovered size must be 2.
    const OpenedArchive a = OpenArchive(FixtureZip("libarchive/test_read_format_zip_extra_padding.zip"), true);
    ASSERT_TRUE(a.opened) << a.message;
    ASSERT_EQ(a.archive->EntryCount(), 1);
    EXPECT_TRUE(a.archive->Entry(1)->Verify()) << a.archive->Entry(1)->ErrorMessage();
    EXPECT_EQ(a.archive->Entry(1)->Size(), 2u);
}

TEST(RecoveryScan, StillRefusesWhatIsNotAZipFileAndSurvivesGarbage)
{
    // The scan does not make a file without the 'PK' header openable, and the exact refusal text
    // is checked.
    const OpenedArchive bogus = OpenArchive(FixtureZip("libzip/bogus.zip"), true);
    EXPECT_FALSE(bogus.opened);
    EXPECT_EQ(bogus.message, "File does not appear to be a Zip file ('PK' header missing)");

    // A garbage local header whose name climbs and whose sizes are huge.
    const OpenedArchive garbage = OpenArchive(FixtureZip("minizip-ng/gh_739.zip"), true);
    ASSERT_TRUE(garbage.opened) << garbage.message;
    ASSERT_EQ(garbage.archive->EntryCount(), 1);
    TempFolder folder;
    const std::string out = folder / "out";
    ::mkdir(out.c_str(), 0755);
    // Its name holds a zero byte: no destination is made for it.
    EXPECT_TRUE(Refused(ExtractBelow(*garbage.archive->Entry(1), out)));
    // "out" must still exist, and every path in the snapshot must be "out" or below it. This shows
    // the refused entry wrote nothing beside or above the base.
    EXPECT_EQ(Snapshot(folder.Path()).count("out"), 1u);
    for (const auto& [path, item] : Snapshot(folder.Path()))
        EXPECT_TRUE(path == "out" || path.starts_with("out/")) << path;
}

TEST(RecoveryScan, CutArchiveGivesTheSameMembersAsTheWholeOne)
{
    // Stored and deflated members with their sizes in the local header, and
    // two with data descriptors that the scan has to search for.
    TempFolder folder;
    const OpenedArchive whole = OpenArchive(MakeCaseArchive("recovery-intact", folder.Path()));
    // The intact copy is read through its directory and the cut one only by the scan. Per entry,
    // method, both sizes and CRC must match, including for the members whose sizes sit in data
    // descriptors.
    const OpenedArchive cut = OpenArchive(MakeCaseArchive("recovery-cut", folder.Path()), true);
    ASSERT_TRUE(whole.opened) << whole.message;
    ASSERT_TRUE(cut.opened) << cut.message;
    EXPECT_TRUE(cut.corrupted);
    ASSERT_EQ(RawPaths(*cut.archive), RawPaths(*whole.archive));
    for (std::int64_t i = 1; i <= whole.archive->EntryCount(); ++i) {
        SCOPED_TRACE(whole.archive->Entry(i)->RawPath());
        const EntryFacts w = FactsOf(*whole.archive->Entry(i));
        const EntryFacts c = FactsOf(*cut.archive->Entry(i));
        EXPECT_EQ(c.method, w.method);
        EXPECT_EQ(c.compressedSize, w.compressedSize);
        EXPECT_EQ(c.size, w.size);
        EXPECT_EQ(c.crc, w.crc);
    }
    for (const char* name : {"whole", "cut"})
        ::mkdir((folder / name).c_str(), 0755);
    // Both archives are extracted into fresh sibling folders, and any difference between the two
    // trees fails the test.
    for (const Extraction& x : ExtractAll(*whole.archive, folder / "whole"))
        EXPECT_TRUE(x.ok) << x.message;
    for (const Extraction& x : ExtractAll(*cut.archive, folder / "cut"))
        EXPECT_TRUE(x.ok) << x.message;
    for (const std::string& difference : CompareTrees(Snapshot(folder / "cut"), Snapshot(folder / "whole")))
        ADD_FAILURE() << difference;
}

TEST(RecoveryScan, DescriptorSignatureInsideTheDataIsPassedOver)
{
    TempFolder folder;
    const OpenedArchive a = OpenArchive(MakeCaseArchive("recovery-chance-match", folder.Path()), true);
    ASSERT_TRUE(a.opened) << a.message;
    ASSERT_EQ(RawPaths(*a.archive), (std::vector<std::string>{"tricky.txt", "next.txt"}));
    // Entry 1's data holds the descriptor signature followed by 16 bytes. The expected size
    // reaches past them, so the scan must not end the member at that chance match. Verify on entry
    // 2 shows the next member was still found in its place.
    const std::string tricky = std::string("before PK\x07\x08") + "0123456789abcdef";
    EXPECT_EQ(a.archive->Entry(1)->Size(), tricky.size() + 7 * 40);
    auto data = a.archive->Entry(1)->Extract(false);
    ASSERT_TRUE(data) << a.archive->Entry(1)->ErrorMessage();
    EXPECT_TRUE(a.archive->Entry(2)->Verify()) << a.archive->Entry(2)->ErrorMessage();
}

TEST(RecoveryScan, StreamedInfoZipArchiveWithoutItsDirectoryExtractsAsUnzipExtractsTheWhole)
{
    TempFolder folder;
    const std::string whole = MakeCaseArchive("infozip-streamed", folder.Path());
    // The reference is unzip extracting the whole archive, while our side reads only the cut one
    // through the scan.
    const OpenedArchive cut = OpenArchive(MakeCaseArchive("recovery-infozip-streamed", folder.Path()), true);
    ASSERT_TRUE(cut.opened) << cut.message;
    ::mkdir((folder / "ours").c_str(), 0755);
    for (const Extraction& x : ExtractAll(*cut.archive, folder / "ours"))
        EXPECT_TRUE(x.ok) << x.destination << ": " << x.message;
    // unzip must exit with 0 before its tree is worth comparing.
    ASSERT_EQ(RunUnzip(whole, folder / "unzip"), 0);
    for (const std::string& difference : CompareTrees(Snapshot(folder / "ours"), Snapshot(folder / "unzip")))
        ADD_FAILURE() << difference;
}

} // namespace
} // namespace qmdtest
