// Tests of the recovery scan: entries rebuilt from local headers, data descriptors searched for, previous-entry repair.
#include "ZipReadTestSupport.h"


#include <gtest/gtest.h>

using namespace qmdtest;

namespace {

std::string LocalHeader(const std::string& name, std::uint16_t flags, std::uint32_t crc, std::uint32_t size,
                        std::uint16_t version = 20)
{
    return LE32(0x04034B50) + LE16(version) + LE16(flags) + LE16(0) + LE32(0) + LE32(crc) + LE32(size) + LE32(size)
           + LE16(static_cast<std::uint16_t>(name.size())) + LE16(0) + name;
}

std::string Descriptor(const std::string& data)
{
    const auto size = static_cast<std::uint32_t>(data.size());
    return LE32(0x08074B50) + LE32(ZipConfig::CRC32(0, data)) + LE32(size) + LE32(size);
}

// A stored member whose sizes follow its data.
std::string Streamed(const std::string& name, const std::string& data)
{
    return LocalHeader(name, 8, 0, 0) + data + Descriptor(data);
}

std::unique_ptr<ZipArchive> Scan(const std::string& bytes)
{
    return OpenBytes(bytes, true, true);
}

TEST(ZipArchiveScanTest, ArchiveWithoutItsDirectory)
{
    const std::string text(5000, 't');
    const Built b = BuildZip({{.name = "stored", .data = "plain"}, {.name = "deflated", .data = text, .method = 8}});
    const std::string cut = b.bytes.substr(0, b.directory);
    EXPECT_FALSE(OpenBytes(cut)->IsOpen());
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(cut), true, nullptr, true, true));
    EXPECT_TRUE(archive.IsCorrupted());
    EXPECT_FALSE(archive.IsWritable());
    EXPECT_EQ(archive.AllEntriesAsRawPaths(), (std::vector<std::string>{"stored", "deflated"}));
    EXPECT_EQ(MemberData(*archive.Entry(1)), "plain");
    EXPECT_EQ(MemberData(*archive.Entry(2)), text);
    EXPECT_EQ(archive.Entry(2)->Size(), 5000u);
    EXPECT_EQ(archive.ErrorMessage(), "");
}

TEST(ZipArchiveScanTest, DataDescriptors)
{
    // Signed descriptors, then the next header.
    std::unique_ptr<ZipArchive> archive = Scan(Streamed("a", "first") + Streamed("b", "second") + LocalHeader("c", 0, ZipConfig::CRC32(0, "x"), 1) + "x");
    ASSERT_EQ(archive->AllEntriesAsRawPaths(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(MemberData(*archive->Entry(2)), "second");
    EXPECT_EQ(archive->Entry(1)->CompressedSize(), 5u);

    // The bytes 50 4B 07 08 inside the data, not followed by a header, are passed over.
    const std::string chance = std::string("abc") + "PK\x07\x08" + std::string(12, 'z') + "nope" + "tail";
    archive = Scan(Streamed("a", chance) + Streamed("b", "bee"));
    ASSERT_EQ(archive->EntryCount(), 2);
    EXPECT_EQ(MemberData(*archive->Entry(1)), chance);

    // A descriptor that straddles two search chunks, and one that ends the archive.
    const std::string big(262130, 'q');
    archive = Scan(Streamed("big", big) + Streamed("end", "last"));
    ASSERT_EQ(archive->EntryCount(), 2);
    EXPECT_EQ(MemberData(*archive->Entry(1)), big);
    EXPECT_EQ(MemberData(*archive->Entry(2)), "last");
}

TEST(ZipArchiveScanTest, MemberWithoutAFittingDescriptorRunsToTheEnd)
{
    // An unsigned descriptor is not recognised.
    const std::string data = "some data";
    const std::string bytes = LocalHeader("a", 8, 0, 0) + data + Descriptor(data).substr(4)
                              + LocalHeader("b", 0, ZipConfig::CRC32(0, "x"), 1) + "x";
    std::unique_ptr<ZipArchive> archive = Scan(bytes);
    ASSERT_EQ(archive->EntryCount(), 1);
    const std::shared_ptr<ZipEntry> entry = archive->Entry(1);
    EXPECT_EQ(entry->Size(), 0xFFFFFFFFu);
    EXPECT_EQ(entry->CompressedSize(), bytes.size() - 31);
    EXPECT_FALSE(entry->Verify());
    // Reading it tells its size, even though the read fails its check.
    EXPECT_EQ(entry->Size(), bytes.size() - 31);
}

TEST(ZipArchiveScanTest, DescriptorOfAnEarlierMemberRepairsIt)
{
    // A's data holds a chance descriptor with a wrong size, followed by what
    // looks like B's local header; B's search finds A's real descriptor.
    const std::string inner = LocalHeader("b", 8, 0, 0) + "bbbb";
    const std::string dataA = "prefix" + LE32(0x08074B50) + LE32(0) + LE32(1) + LE32(1) + inner + "suffix";
    const std::string bytes = Streamed("a", dataA) + LocalHeader("c", 0, ZipConfig::CRC32(0, "cc"), 2) + "cc";
    std::unique_ptr<ZipArchive> archive = Scan(bytes);
    ASSERT_EQ(archive->AllEntriesAsRawPaths(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(archive->Entry(1)->Size(), dataA.size());
    EXPECT_EQ(MemberData(*archive->Entry(1)), dataA);
    EXPECT_EQ(MemberData(*archive->Entry(2)), "cc");
}

TEST(ZipArchiveScanTest, WhereTheWalkEnds)
{
    // A descriptor after a member whose local header has its sizes: read as
    // the next header, it ends the walk.
    const std::string data = "data";
    std::string withSizes = LocalHeader("a", 8, ZipConfig::CRC32(0, data), 4) + data + Descriptor(data);
    std::unique_ptr<ZipArchive> archive = Scan(withSizes + LocalHeader("b", 0, 0, 0));
    EXPECT_EQ(archive->AllEntriesAsRawPaths(), std::vector<std::string>{"a"});

    // A member needing a later version ends it; members before it stay.
    archive = Scan(LocalHeader("a", 0, ZipConfig::CRC32(0, data), 4) + data + LocalHeader("b", 0, 0, 0, 45)
                   + LocalHeader("c", 0, 0, 0));
    EXPECT_EQ(archive->AllEntriesAsRawPaths(), std::vector<std::string>{"a"});
    EXPECT_EQ(archive->ErrorMessage(), "");

    // A name of length 0 is an empty name.
    archive = Scan(LocalHeader("a", 0, 0, 0) + LocalHeader("", 0, 0, 0) + std::string(8, '\0'));
    EXPECT_EQ(archive->AllEntriesAsRawPaths(), (std::vector<std::string>{"a", ""}));

    // An empty archive opens without entries.
    archive = Scan(BuildZip({}).bytes);
    ASSERT_TRUE(archive->IsOpen());
    EXPECT_EQ(archive->EntryCount(), 0);
}

TEST(ZipArchiveScanTest, PairsAndReportsProgress)
{
    const Built b = BuildZip({{.name = "f", .data = "x"}, {.name = "._f", .data = AppleDoubleBytes({}, 26)}});
    const std::string cut = b.bytes.substr(0, b.directory);
    ZipArchive archive;
    auto progress = std::make_shared<ProgressRecorder>([](std::size_t, std::int64_t, bool& abort) { abort = true; });
    archive.SetProgressMonitor(progress);
    // The monitor's abort does not stop the scan, but the opening fails.
    EXPECT_FALSE(archive.Open(std::make_shared<BinaryStream>(cut), false, nullptr, true, true));
    ASSERT_FALSE(progress->calls.empty());
    EXPECT_EQ(progress->entries.front(), nullptr);
    EXPECT_EQ(progress->calls.front(), std::make_pair(static_cast<std::int64_t>(cut.size()), std::int64_t{0}));
    EXPECT_EQ(progress->calls.back().second, static_cast<std::int64_t>(cut.size()));

    archive.SetProgressMonitor(nullptr);
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(cut), false, nullptr, true, true));
    EXPECT_EQ(archive.EntryCount(), 1);
    EXPECT_TRUE(archive.UsesAppleDittoFormat());
}

TEST(ZipArchiveScanTest, ProgressNeverPassesTheArchivesLength)
{
    // The first member's compressed size runs far past the end.
    Built b = BuildZip({{.name = "f", .data = "data"}, {.name = "g", .data = "more"}});
    Put32(b.bytes, b.local[0] + Local::CompressedSize, 100000);
    ZipArchive archive;
    auto progress = std::make_shared<ProgressRecorder>();
    archive.SetProgressMonitor(progress);
    ASSERT_TRUE(archive.Open(std::make_shared<BinaryStream>(b.bytes), false, nullptr, true, false));
    EXPECT_EQ(archive.EntryCount(), 1);
    ASSERT_FALSE(progress->calls.empty());
    for (const auto& [total, done] : progress->calls) {
        EXPECT_EQ(total, static_cast<std::int64_t>(b.bytes.size()));
        EXPECT_LE(done, total);
    }
}

} // namespace
