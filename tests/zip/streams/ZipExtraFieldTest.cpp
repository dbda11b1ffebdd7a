// Tests of ZipExtraField: the record walk, Macintosh and Unix records, bounds, and extra fields real tools write.
#include "ZipTestArchive.h"

#include "zip/platform/TextEncoding.h"
#include "zip/streams/ZipExtraField.h"
#include "zip/streams/ZipNameDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

// What the archive's shared state does: names stored in code page 437.
class CP437Names : public ZipNameDecoder {
public:
    // Maps each stored byte through the DOS Latin US table into UTF-8, so the byte 0x82 becomes
    // "\xC3\xA9", as the NameInTheArchivesEncoding case expects.
    std::string decodeFromZip(std::string_view bytes) const override
    {
        return TextEncoding::DOSLatinUS().ToUTF8(bytes);
    }
};

// Low byte first, so LE16(0x2605) is "\x05\x26".
std::string LE16(std::uint16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// Builds one record: its id, then the data's size as a 16-bit value, both little-endian, then the
// data. Record(0x1234, "") is the four bytes "\x34\x12\0\0".
std::string Record(std::uint16_t id, const std::string& data)
{
    return LE16(id) + LE16(static_cast<std::uint16_t>(data.size())) + data;
}

// The data is "ZPIT", one byte holding name.size(), the name, then four bytes of type and four of
// creator.
std::string MacNamed(const std::string& name, const std::string& type = "TEXT", const std::string& creator = "ttxt")
{
    return Record(0x2605, "ZPIT" + std::string(1, static_cast<char>(name.size())) + name + type + creator);
}

// Same layout under id 0x2705 with no length byte and no name, so the data is exactly 12 bytes.
std::string MacUnnamed(const std::string& type = "APPL", const std::string& creator = "QMDI")
{
    return Record(0x2705, "ZPIT" + type + creator);
}

// Eight data bytes: access, then modification, each as a 32-bit little-endian value. The cast to
// uint32 stores negatives in two's complement, so -1 becomes four 0xFF bytes.
std::string UnixType1(std::int32_t access, std::int32_t modification)
{
    std::string data(8, '\0');
    for (int i = 0; i < 4; ++i) {
        data[i] = static_cast<char>(static_cast<std::uint32_t>(access) >> (8 * i));
        data[4 + i] = static_cast<char>(static_cast<std::uint32_t>(modification) >> (8 * i));
    }
    return Record(0x5855, data);
}

// The cases compare type, creator and name against "" when nothing is found, so they count on
// those strings coming back empty then.
struct Found {
    bool mac = false;
    std::string type, creator, name;
    bool times = false;
    std::int64_t access = 0, modification = 0;
    bool unixOnly = false;
};

// Besides running all three queries, checks that AsData hands back the block unchanged. Without a
// decoder, the name stays in its stored bytes.
Found Parse(const std::string& block, std::shared_ptr<const ZipNameDecoder> decoder = nullptr)
{
    const ZipExtraField field(decoder, block);
    EXPECT_EQ(field.AsData(), block);
    Found f;
    f.mac = field.GetTypeCreatorName(f.type, f.creator, f.name);
    f.times = field.GetUnixTimes(f.access, f.modification);
    f.unixOnly = field.IsUnixType1Only();
    return f;
}

} // namespace

TEST(ZipExtraFieldTest, EmptyAndShortBlocksHoldNothing)
{
    // An empty block, three bytes (too few for a record header), and a header declaring 0x10 data
    // bytes with none behind it. The last literal takes an explicit length because it holds NUL
    // bytes.
    for (const std::string& block : {std::string(), std::string("\x05\x26\x00"), std::string("\x05\x27\x10\x00", 4)}) {
        const Found f = Parse(block);
        EXPECT_FALSE(f.mac);
        EXPECT_FALSE(f.times);
        EXPECT_FALSE(f.unixOnly);
    }
}

// SizeZeroFirstEndsTheWalk expects a zero-size record to stop the walk, hiding the Mac record
// after it. RecordRunningPastTheBlock expects records read before the overrun to still count.
TEST(ZipExtraFieldTest, MacintoshRecords)
{
    const auto decoder = std::make_shared<CP437Names>();
    const struct {
        const char* name;
        std::string block;
        bool found;
        const char* type;
        const char* creator;
        const char* macName;
    } cases[] = {
        {"Named", MacNamed("Read Me"), true, "TEXT", "ttxt", "Read Me"},
        {"NameInTheArchivesEncoding", MacNamed("caf\x82"), true, "TEXT", "ttxt", "caf\xC3\xA9"},
        {"Unnamed", MacUnnamed(), true, "APPL", "QMDI", ""},
        {"AfterOtherRecords", Record(0x5455, "\x03\x01\x02\x03\x04") + MacUnnamed(), true, "APPL", "QMDI", ""},
        {"TheLaterOfTwoWins", MacNamed("first") + MacUnnamed("SECD", "ond!"), true, "SECD", "ond!", ""},
        {"NamedButOnly12Bytes", Record(0x2605, "ZPITTEXTttxt"), false, "", "", ""},
        {"WithoutZPIT", Record(0x2705, "ZPAXTEXTttxt"), false, "", "", ""},
        {"SizeZeroFirstEndsTheWalk", Record(0x1234, "") + MacUnnamed(), false, "", "", ""},
        {"RecordRunningPastTheBlockEndsTheWalk", MacUnnamed() + LE16(0x2705) + LE16(40) + "ZPIT", true, "APPL",
         "QMDI", ""},
        // A name length byte that runs past its record: refused, never read past.
        {"NameLengthPastTheRecord", Record(0x2605, "ZPIT\xF0" "abcdTEXTttxt"), false, "", "", ""},
        {"NameLengthPastTheRecordIntoTheNext", Record(0x2605, "ZPIT\x0A" "abTEXTttxt") + Record(0x9999, "zzzzzz"),
         false, "", "", ""},
    };
    // Every case here also expects no Unix times, since no block holds a 0x5855 record.
    for (const auto& c : cases) {
        const Found f = Parse(c.block, decoder);
        EXPECT_EQ(f.mac, c.found) << c.name;
        EXPECT_EQ(f.type, c.type) << c.name;
        EXPECT_EQ(f.creator, c.creator) << c.name;
        EXPECT_EQ(f.name, c.macName) << c.name;
        EXPECT_FALSE(f.times) << c.name;
    }
}

TEST(ZipExtraFieldTest, WithoutItsArchiveTheNameKeepsItsStoredBytes)
{
    std::shared_ptr<const ZipNameDecoder> decoder = std::make_shared<CP437Names>();
    // The field is built while the decoder is alive, and only the local shared_ptr is dropped
    // before the name is read.
    const ZipExtraField field(decoder, MacNamed("caf\x82"));
    decoder.reset();
    std::string type, creator, name;
    ASSERT_TRUE(field.GetTypeCreatorName(type, creator, name));
    // The stored byte 0x82 comes back undecoded, so the field must not be what keeps the decoder
    // alive.
    EXPECT_EQ(name, "caf\x82");
}

// AccessTimeZero expects IsUnixType1Only to hold while GetUnixTimes fails, so an access time of
// zero alone refuses the times. BeforeTheEpoch shows negative times are accepted.
TEST(ZipExtraFieldTest, TheOldUnixRecordOnlyWhenItIsTheWholeBlock)
{
    const struct {
        const char* name;
        std::string block;
        bool times;
        bool unixOnly;
    } cases[] = {
        {"Alone", UnixType1(1'600'000'000, 1'500'000'000), true, true},
        {"FollowedByAnother", UnixType1(1'600'000'000, 1'500'000'000) + Record(0x7875, "\x01"), false, false},
        {"AccessTimeZero", UnixType1(0, 1'500'000'000), false, true},
        {"BeforeTheEpoch", UnixType1(-86400, -1), true, true},
        {"BesideAMacRecord", UnixType1(5, 6) + MacUnnamed(), false, false},
    };
    for (const auto& c : cases) {
        const Found f = Parse(c.block);
        EXPECT_EQ(f.times, c.times) << c.name;
        EXPECT_EQ(f.unixOnly, c.unixOnly) << c.name;
    }
    // Checks sign extension: the modification time -1, stored as 0xFFFFFFFF, must read back as -1,
    // not 4294967295.
    const Found alone = Parse(UnixType1(1'600'000'000, -1));
    EXPECT_EQ(alone.access, 1'600'000'000);
    EXPECT_EQ(alone.modification, -1);
}

TEST(ZipExtraFieldTest, LockIsSetOnce)
{
    ZipExtraField field({}, "");
    EXPECT_FALSE(field.IsLocked());
    field.Lock();
    EXPECT_TRUE(field.IsLocked());
}

// The extra fields of every fixture and of archives Info-ZIP zip writes are
// kept byte for byte and hold no record of the kinds read here.
TEST(ZipExtraFieldTest, RealToolsExtraFieldsAreKeptAndIgnored)
{
    std::vector<std::string> archives;
    for (const char* fixture : {"infozip/test_mac_attr_rsrc.zip", "infozip/testmake.zip",
                                "libarchive/test_read_format_zip_7075_utf8_paths.zip",
                                "libzip/zip64.zip",
                                "minizip-ng/large_cd_comment.zip"})
        archives.push_back(qmdtest::FixtureZip(fixture));
    qmdtest::TempFolder temp;
    // The archive made by the zip tool is added only where the tool exists; the fixtures are
    // checked either way.
    if (qmdtest::HaveTool("zip")) {
        qmdtest::WriteFile(temp / "file", "data");
        ASSERT_TRUE(qmdtest::RunCommand("cd " + temp.Path() + " && zip -q made.zip file"));
        archives.push_back(temp / "made.zip");
    }
    int withExtra = 0;
    for (const std::string& path : archives) {
        const auto archive = qmdtest::ReadTestArchive(path);
        ASSERT_TRUE(archive) << path;
        for (const auto& r : archive->records) {
            // Counts members whose extra field is non-empty.
            withExtra += !r.extra.empty();
            const Found f = Parse(r.extra);
            EXPECT_FALSE(f.mac) << path;
            EXPECT_FALSE(f.times) << path;
        }
    }
    // More than five such members are required, so the checks above cannot pass on archives
    // without extra fields.
    EXPECT_GT(withExtra, 5);
}

// macOS's own archiver writes the old Unix record alone: its modification
// time is the member's DOS time (local time where it was written) shifted by
// that place's time zone.
TEST(ZipExtraFieldTest, TheUnixRecordMacOSWrites)
{
    const auto archive = qmdtest::ReadTestArchive(qmdtest::FixtureZip("libarchive/test_read_format_zip_mac_metadata.zip"));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->records.size(), 3u);
    for (const auto& r : archive->records) {
        const ZipExtraField field({}, r.extra);
        std::int64_t access = 0;
        std::int64_t modification = 0;
        ASSERT_TRUE(field.GetUnixTimes(access, modification)) << r.name;
        EXPECT_TRUE(field.IsUnixType1Only());
        // DOS date bits: year from 1980 in bits 9 to 15, one-based month in bits 5 to 8, day in
        // bits 0 to 4. The time keeps seconds halved. tm_year counts from 1900, hence +80, and
        // tm_mon is zero-based, hence -1.
        std::tm dos{};
        dos.tm_year = (r.header.dosDate >> 9) + 80;
        dos.tm_mon = ((r.header.dosDate >> 5) & 15) - 1;
        dos.tm_mday = r.header.dosDate & 31;
        dos.tm_hour = r.header.dosTime >> 11;
        dos.tm_min = (r.header.dosTime >> 5) & 63;
        dos.tm_sec = (r.header.dosTime & 31) * 2;
        // timegm reads the local DOS fields as if they were UTC, so subtracting the record's true
        // modification time leaves the writer's zone offset in seconds.
        const std::int64_t zone = static_cast<std::int64_t>(::timegm(&dos)) - modification;
        EXPECT_EQ(zone % 900, 0) << r.name; // whole quarter hours
        // No zone offset lies further than 14 hours from UTC.
        EXPECT_LE(std::abs(zone), 14 * 3600) << r.name;
        EXPECT_GE(access, modification) << r.name;
    }
}
