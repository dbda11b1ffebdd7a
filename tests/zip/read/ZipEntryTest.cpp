// Tests of ZipEntry and ZipEntryBase: name splitting, accessors and setters, DOS dates, the local extra field, MacBinary levels.
#include "ZipReadTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/streams/CRC16.h"
#include "zip/streams/ZipExtraField.h"

#include <gtest/gtest.h>

using namespace qmdtest;

namespace {

// Reaches the engine methods the tests look at directly.
class EntryProbe : public ZipEntry {
public:
    using ZipEntry::ZipEntry;
    using ZipEntryBase::z_MBHdrLevel;
    using ZipEntryBase::z_setError;
    using ZipEntryBase::z_ulongToDouble;
    using ZipEntryBase::z_unzipMBHdr;
};

// Each call gets its own ZipArchiveData unless one is passed in, so a test that checks the dirty
// flag must hand the same instance to the entry and then read it back.
std::shared_ptr<EntryProbe> MakeEntry(const std::string& name, std::optional<MemoryBlock> header = std::nullopt,
                                      std::shared_ptr<ZipArchiveData> data = std::make_shared<ZipArchiveData>())
{
    return std::make_shared<EntryProbe>(data, std::move(header), name, nullptr, "");
}

// One row of the name table: label names the test instance, name is the raw stored name, path the
// expected components, folder the expected IsDirectory, and ditto the expected z_hasDittoName.
struct Split {
    const char* label;
    std::string name;
    std::vector<std::string> path;
    bool folder;
    bool ditto;
};

// gtest prints a parameter with PrintTo when it reports a failure; printing only the label keeps
// rows with embedded zero bytes or very long names readable.
void PrintTo(const Split& row, std::ostream* os)
{
    *os << row.label;
}


class NameSplitTest : public testing::TestWithParam<Split> {};

TEST_P(NameSplitTest, PathComponents)
{
    const Split& row = GetParam();
    const std::shared_ptr<EntryProbe> entry = MakeEntry(row.name);
    // The vector starts with five stale strings, so the comparison shows that GetPath replaces the
    // contents rather than appending to them.
    std::vector<std::string> path(5, "stale");
    entry->GetPath(path);
    EXPECT_EQ(path, row.path);
    EXPECT_EQ(entry->IsDirectory(), row.folder);
    EXPECT_EQ(entry->z_hasDittoName, row.ditto);
    // Name is the last component, or empty when none remain: "../../.." gives no components and an
    // empty name.
    EXPECT_EQ(entry->Name(), row.path.empty() ? "" : row.path.back());
    EXPECT_EQ(entry->RawPath(), row.name);
}

// Rules the rows pin down: a leading or doubled slash yields an empty component, "." is dropped
// except at the end, ".." is dropped without removing the component before it ("../a/../b" gives
// a, b), a colon becomes a dash, a backslash is kept, "._" names and an exact-case "__MACOSX"
// folder set the ditto flag, and a trailing slash marks a folder without adding a component. The
// one exception is "/" alone, which gives one empty component.
INSTANTIATE_TEST_SUITE_P(
    Names, NameSplitTest,
    testing::Values(Split{"Plain", "a/b.txt", {"a", "b.txt"}, false, false},
                    Split{"Folder", "a/b/", {"a", "b"}, true, false},
                    Split{"EmptyComponents", "/a//b", {"", "a", "", "b"}, false, false},
                    Split{"Dots", "./a/./b", {"a", "b"}, false, false},
                    Split{"FinalDotStays", "a/.", {"a", "."}, false, false},
                    Split{"Climbing", "../a/../b", {"a", "b"}, false, false},
                    Split{"ClimbingOnly", "../../..", {}, false, false},
                    Split{"Colon", "x:y", {"x-y"}, false, false},
                    Split{"Backslash", "a\\b.txt", {"a\\b.txt"}, false, false},
                    Split{"AppleDouble", "a/._b", {"a", "._b"}, false, true},
                    Split{"MacOSXFolder", "__MACOSX/a/", {"__MACOSX", "a"}, true, true},
                    Split{"MacOSXOtherCase", "__macosx/a", {"__macosx", "a"}, false, false},
                    Split{"Slash", "/", {""}, true, false},
                    Split{"Empty", "", {}, false, false},
                    Split{"ZeroByte", std::string("a\0b/c", 5), {std::string("a\0b", 3), "c"}, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ZipEntryTest, ThousandsOfSlashesSplitFlat)
{
    // As "/" gives one empty component, each of the 65535 slashes gives one, and the trailing
    // slash still makes the entry a directory.
    const std::shared_ptr<EntryProbe> entry = MakeEntry(std::string(65535, '/'));
    std::vector<std::string> path;
    entry->GetPath(path);
    EXPECT_EQ(path.size(), 65535u);
    EXPECT_TRUE(entry->IsDirectory());
}

// A 46-byte header block with one value written at offset; width 1 writes a byte, 2 a 16-bit
// value, and any other width a 32-bit value.
MemoryBlock HeaderWith(std::size_t offset, std::uint32_t value, int width)
{
    MemoryBlock header(46);
    if (width == 1)
        header.SetUInt8Value(offset, static_cast<std::uint8_t>(value));
    else if (width == 2)
        header.SetUInt16Value(offset, static_cast<std::uint16_t>(value));
    else
        header.SetUInt32Value(offset, value);
    return header;
}

TEST(ZipEntryTest, AccessorsAndSetters)
{
    // Offsets follow the ZIP central directory header: 38 holds the external attributes and 10 the
    // compression method. Method 8 can be extracted, 12 cannot, flag bit 0 at offset 8 blocks
    // extraction, and a name ending in a slash is a folder.
    EXPECT_EQ(MakeEntry("x", HeaderWith(38, 0x81A40000, 4))->ExternalFileAttributes(), 0x81A40000u);
    EXPECT_FALSE(MakeEntry("x", HeaderWith(10, 12, 2))->CanExtract());
    EXPECT_TRUE(MakeEntry("x", HeaderWith(10, 8, 2))->CanExtract());
    EXPECT_FALSE(MakeEntry("x", HeaderWith(8, 1, 2))->CanExtract());
    EXPECT_FALSE(MakeEntry("x/")->CanExtract());

    auto data = std::make_shared<ZipArchiveData>();
    const std::shared_ptr<EntryProbe> entry = MakeEntry("x", HeaderWith(36, 0x0003, 2), data);
    // SetTextFileFlag(false) clears only bit 0 of the internal attributes at offset 36, so 0x0003
    // becomes 0x0002.
    entry->SetTextFileFlag(false);
    EXPECT_EQ(entry->z_Header().UInt16Value(36), 0x0002);
    // Only the low 32 bits are kept: 0x1_8000_0001 is stored as 0x80000001. In the same way,
    // SetOSMadeBy(259) keeps the low byte, 259 = 0x103, which reads back as 3.
    entry->SetExternalFileAttributes(0x1'8000'0001LL);
    EXPECT_EQ(entry->ExternalFileAttributes(), 0x80000001u);
    entry->SetOSMadeBy(259);
    EXPECT_EQ(entry->OSMadeBy(), 3);
    // The three setters above leave the archive clean, while replacing the central extra field
    // marks it dirty.
    EXPECT_FALSE(data->dirty);
    // A null extra field is replaced by an empty, locked one, and the header's extra-length field
    // at offset 30 is set to 0.
    entry->SetExtraFieldInCentralDir(nullptr);
    EXPECT_TRUE(entry->ExtraFieldInCentralDir()->IsLocked());
    EXPECT_EQ(entry->z_Header().UInt16Value(30), 0);
    EXPECT_TRUE(data->dirty);
    // The flag is reset here so that the check after SetComment reflects that call alone.
    data->dirty = false;
    entry->SetComment("note");
    EXPECT_EQ(entry->Comment(), "note");
    EXPECT_TRUE(data->dirty);

    // The argument is read as an unsigned 32-bit value, so -1 becomes 4294967295.
    EXPECT_EQ(entry->z_ulongToDouble(-1), 4294967295.0);
    EXPECT_EQ(entry->z_ulongToDouble(5), 5.0);
    const struct {
        std::int64_t code;
        const char* message;
    } errors[] = {{-1, "Incomplete"}, {-3, "Damaged"}, {-5, "Deflation error: -5"}, {2, "Deflation error: 2"}};
    // Code -1 is reported as incomplete and -3 as damaged; any other code, positive ones included,
    // gets the generic deflation message with the number appended.
    for (const auto& row : errors) {
        entry->z_setError(row.code);
        EXPECT_EQ(entry->ErrorMessage(), row.message);
    }
}

TEST(ZipEntryTest, DosDateAndTime)
{
    EXPECT_FALSE(MakeEntry("x")->Time().has_value());
    MemoryBlock header(46);
    // DOS date at offset 14: day in bits 0–4, month in bits 5–8, years since 1980 in bits 9–15. So
    // 0x0021 is day 1, month 1, year offset 0, which is 1980-01-01.
    header.SetUInt16Value(14, 0x0021);
    const std::optional<Date> date = MakeEntry("x", header)->Time();
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->LocalFields().year, 1980);
    EXPECT_EQ(date->LocalFields().month, 1);
    EXPECT_EQ(date->LocalFields().day, 1);
    EXPECT_EQ(date->LocalFields().hour, 0);
    // DOS time at offset 12 stores hours, minutes and seconds divided by two, so the field 29
    // means 58 seconds.
    header.SetUInt16Value(12, (23 << 11) | (59 << 5) | 29);
    const Date::Fields late = MakeEntry("x", header)->Time()->LocalFields();
    EXPECT_EQ(late.hour, 23);
    EXPECT_EQ(late.minute, 59);
    EXPECT_EQ(late.second, 58);
}

TEST(ZipEntryTest, UTCOffsetOfThePresentMoment)
{
    {
        // These are POSIX TZ strings, in which the sign means west of UTC: "IST-5:30" is 330
        // minutes east. The braces end the first zone before the second is made.
        TimeZone zone("IST-5:30");
        EXPECT_EQ(MakeEntry("x")->UTCOffsetInMinutes(), 330);
    }
    // The angle brackets quote a zone name; an offset of 3:30 west gives -210 minutes.
    TimeZone zone("<-0330>3:30");
    EXPECT_EQ(MakeEntry("x")->UTCOffsetInMinutes(), -210);
}

TEST(ZipEntryTest, LocalExtraField)
{
    // An extra field with tag 0x5855 and 8 data bytes holds two 32-bit times, 7 and then 9;
    // GetUnixTimes reports 9 as the modification time.
    Built b = BuildZip({{.name = "a", .data = "x", .extra = LE16(0x5855) + LE16(8) + LE32(7) + LE32(9)}});
    auto stream = std::make_shared<BinaryStream>(b.bytes);
    auto archive = std::make_unique<ZipArchive>();
    ASSERT_TRUE(archive->Open(stream, false, nullptr, false, true));
    // Only one member was built, and it is reached as Entry(1).
    const std::shared_ptr<ZipEntry> entry = archive->Entry(1);
    // The position is set beforehand and checked afterwards: reading the local extra field must
    // leave the stream where the caller had it.
    stream->SetPosition(5);
    const std::shared_ptr<ZipExtraField> local = entry->ExtraField();
    ASSERT_TRUE(local);
    EXPECT_EQ(stream->Position(), 5u);
    std::int64_t access = 0, modification = 0;
    EXPECT_TRUE(local->GetUnixTimes(access, modification));
    EXPECT_EQ(modification, 9);
    EXPECT_TRUE(local->IsLocked());
    // The entry outlives its closed archive through its shared pointer; it then returns no field
    // and records why.
    archive->Close();
    EXPECT_FALSE(entry->ExtraField());
    EXPECT_EQ(entry->ErrorMessage(), "Archive is closed");

    // Offset 42 of the central header is the local header offset. Pointing it at byte 1 makes the
    // local signature check fail, and the stream position is still restored.
    Put32(b.bytes, b.central[0] + 42, 1);
    stream = std::make_shared<BinaryStream>(b.bytes);
    archive = std::make_unique<ZipArchive>();
    ASSERT_TRUE(archive->Open(stream, false, nullptr, false, true));
    stream->SetPosition(7);
    EXPECT_FALSE(archive->Entry(1)->ExtraField());
    EXPECT_EQ(stream->Position(), 7u);
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(),
              "Invalid Local File Header signature (archive appears to be severely corrupted)");
}

TEST(ZipEntryTest, MacBinaryLevels)
{
    const std::shared_ptr<EntryProbe> entry = MakeEntry("x");
    // A default header, version 129 with a valid CRC, is level 2. The "mBIN" signature raises it
    // to 3, and to 4 only when the minimum version is 131, not 130. Name lengths 1–63 pass, while
    // 0 and 64 fail, as does a data length of 0x80000000.
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader()), 2);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(4, 10, 0, "mBIN")), 3);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(4, 10, 0, "mBIN", 131)), 4);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(4, 10, 0, "mBIN", 130)), 3);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(63)), 2);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(0)), 0);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(64)), 0);
    EXPECT_EQ(entry->z_MBHdrLevel(MacBinaryHeader(4, 0x80000000)), 0);
    MemoryBlock wrongCRC = MacBinaryHeader(31);
    wrongCRC.SetUInt16Value(124, wrongCRC.UInt16Value(124) ^ 1);
    EXPECT_EQ(entry->z_MBHdrLevel(wrongCRC), 0);
    entry->EnableMacBinary1Detection(true);
    EXPECT_EQ(entry->z_MBHdrLevel(wrongCRC), 1);
    MemoryBlock longName = MacBinaryHeader(32);
    longName.SetUInt16Value(124, longName.UInt16Value(124) ^ 1);
    EXPECT_EQ(entry->z_MBHdrLevel(longName), 0);
    // A nonzero value at offset 0, 82, 126 or 127 makes the header fail.
    for (const std::size_t zeroByte : {0, 82, 126, 127}) {
        MemoryBlock h = MacBinaryHeader();
        h.SetUInt8Value(zeroByte, 1);
        EXPECT_EQ(entry->z_MBHdrLevel(h), 0) << zeroByte;
    }

    // Where the resource fork begins: after the data fork, in 128-byte steps.
    for (const auto& [dataLength, offset] : {std::pair{1u, 256}, {128u, 256}, {129u, 384}, {0u, 128}}) {
        std::optional<MemoryBlock> header;
        std::int64_t rsrcOffset = 0;
        // The false argument selects MacBinary rather than AppleDouble input. The resource fork
        // starts at 128 plus the data length rounded up to 128: a length of 1 gives 256, 129 gives
        // 384, and 0 gives 128.
        EXPECT_TRUE(entry->z_unzipMBHdr(false, MacBinaryHeader(4, dataLength).View(), header, rsrcOffset));
        EXPECT_TRUE(header.has_value());
        EXPECT_EQ(rsrcOffset, offset) << dataLength;
    }
}

TEST(ZipEntryTest, AppleDoubleHeaders)
{
    const std::shared_ptr<EntryProbe> entry = MakeEntry("._x");
    const struct {
        const char* label;
        std::string bytes;
        const char* message;
    } failures[] = {
        {"Magic", std::string("\x00\x05\x16\x08", 4) + std::string(252, '\0'), "Invalid AppleDouble header"},
        {"ShortFinderInfo", AppleDoubleBytes({{9, 50, 31}}, 256), "Invalid AppleDouble FInfo entry"},
        {"FinderInfoPastRead", AppleDoubleBytes({{9, 240, 32}}, 256), "Inaccessible AppleDouble FInfo entry"},
        {"FinderInfoOffsetWraps", AppleDoubleBytes({{9, 0xFFFFFFF0, 32}}, 256), "Inaccessible AppleDouble FInfo entry"},
    };
    // The first row's magic differs from the one AppleDoubleBytes writes in its final byte. A
    // Finder info entry (id 9) shorter than 32 bytes is invalid, and one ending past the 256 bytes
    // given is inaccessible, including an offset whose 32-bit sum with the length would wrap.
    for (const auto& row : failures) {
        std::optional<MemoryBlock> header;
        std::int64_t rsrcOffset = 0;
        EXPECT_FALSE(entry->z_unzipMBHdr(true, row.bytes, header, rsrcOffset)) << row.label;
        EXPECT_EQ(entry->ErrorMessage(), row.message) << row.label;
        // A header block is produced even when the call fails.
        EXPECT_TRUE(header.has_value()) << row.label;
    }

    // The Finder info entry (id 9) sits at 50 with length 32, and the resource entry (id 2) at 82
    // with length 286. Its first 10 bytes are set to type, creator and two flag bytes, and its
    // bytes 24 and 25 are set to 7 and 8.
    std::string finder = AppleDoubleBytes({{9, 50, 32}, {2, 82, 286}}, 256);
    finder.replace(50, 10, "TYPECREA\x41\x42");
    finder[74] = 7;
    finder[75] = 8;
    std::optional<MemoryBlock> header;
    std::int64_t rsrcOffset = 0;
    ASSERT_TRUE(entry->z_unzipMBHdr(true, finder, header, rsrcOffset));
    // Type and creator land at 65–72, the two flag bytes at 73 and 101 with 74 left zero, and
    // Finder info bytes 24–25 at 106–107. The resource length goes to 87, and rsrcOffset is the
    // resource entry's offset.
    EXPECT_EQ(header->StringValue(65, 8), "TYPECREA");
    EXPECT_EQ(header->UInt8Value(73), 0x41);
    EXPECT_EQ(header->UInt8Value(74), 0);
    EXPECT_EQ(header->UInt8Value(101), 0x42);
    EXPECT_EQ(header->UInt8Value(106), 7);
    EXPECT_EQ(header->UInt8Value(107), 8);
    EXPECT_EQ(header->UInt32Value(87), 286u);
    EXPECT_EQ(rsrcOffset, 82);

    // Descriptors past the bytes given are not read: 19 fit in 256 bytes,
    // the 20th would be a bad Finder info entry.
    std::vector<std::array<std::uint32_t, 3>> many(19, {1, 0, 0});
    many.push_back({9, 0, 1});
    // The announced count is 100, and AppleDoubleBytes itself writes only the 19 descriptors that
    // fit. Success therefore shows the reader stops at the end of the buffer rather than at the
    // count.
    EXPECT_TRUE(entry->z_unzipMBHdr(true, AppleDoubleBytes(many, 256, 100), header, rsrcOffset));
}

TEST(ZipEntryTest, AppleDoubleDatesUseTheOffsetInForceThen)
{
    // Central European time: +1 hour in winter, +2 in summer, whatever the
    // date of the test run.
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t winter = 1578830400; // 2020-01-12 12:00 UTC
    const std::int64_t summer = 1594555200; // 2020-07-12 12:00 UTC
    for (const auto& [when, offset] : {std::pair{winter, 3600}, {summer, 7200}}) {
        auto data = std::make_shared<ZipArchiveData>();
        // Both the access time and the modification time in the extra field are set to when.
        std::string ux = LE16(0x5855) + LE16(8) + LE32(static_cast<std::uint32_t>(when))
                         + LE32(static_cast<std::uint32_t>(when));
        auto extra = std::make_shared<ZipExtraField>(data, ux);
        // The extra field is passed directly to the constructor, so the dates come from it and not
        // from an archive.
        EntryProbe entry(data, std::nullopt, "._x", extra, "");
        std::optional<MemoryBlock> header;
        std::int64_t rsrcOffset = 0;
        // 26 bytes with no descriptors: the AppleDouble header alone, so only the dates are filled
        // in.
        ASSERT_TRUE(entry.z_unzipMBHdr(true, AppleDoubleBytes({}, 26), header, rsrcOffset));
        // Both date fields, at 91 and 95, hold when plus 2082844800 plus the zone offset then in
        // force; in winter that is 1578830400 + 2082844800 + 3600.
        EXPECT_EQ(header->UInt32Value(91), static_cast<std::uint32_t>(when + 2082844800 + offset));
        EXPECT_EQ(header->UInt32Value(95), static_cast<std::uint32_t>(when + 2082844800 + offset));
        // Applied again it is that very moment.
        EXPECT_EQ(Date::FromSeconds1904(header->UInt32Value(95)).UnixSeconds(), when);
    }
}

} // namespace
