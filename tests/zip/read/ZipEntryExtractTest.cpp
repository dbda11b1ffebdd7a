// Tests of extraction to the file system: the installer's road, conflicts, failures, permissions, Mac metadata and safety.
#include "ZipReadTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace qmdtest;

namespace {

// 2019-06-15 10:20:30 local time.
constexpr std::uint16_t kDosDate = (39 << 9) | (6 << 5) | 15;
constexpr std::uint16_t kDosTime = (10 << 11) | (20 << 5) | 15;

std::string ZipItRecord(const std::string& name, const std::string& typeCreator)
{
    const std::string body = "ZPIT" + std::string(1, static_cast<char>(name.size())) + name + typeCreator;
    return LE16(0x2605) + LE16(static_cast<std::uint16_t>(body.size())) + body;
}

class ExtractTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::umask(022);
        ::mkdir(base.c_str(), 0755);
    }

    // The installer's road: open the archive file read-only, take a member,
    // find its destination below base, extract it there, close.
    bool Extract(const Built& b, std::int64_t index = 1)
    {
        WriteFile(folder / "download.zip", b.bytes);
        ZipArchive archive;
        if (!archive.Open(FolderItem(folder / "download.zip"), false)) {
            message = "open: " + archive.ErrorMessage();
            return false;
        }
        const std::shared_ptr<ZipEntry> entry = archive.Entry(index);
        const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(base), false);
        const bool ok = entry->Extract(destination ? &*destination : nullptr);
        message = entry->ErrorMessage();
        EXPECT_TRUE(archive.Close());
        return ok;
    }

    bool ExtractAll(const Built& b)
    {
        WriteFile(folder / "download.zip", b.bytes);
        ZipArchive archive;
        if (!archive.Open(FolderItem(folder / "download.zip"), false))
            return false;
        bool all = true;
        messages.clear();
        for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
            const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
            const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(base), false);
            const bool ok = entry->Extract(destination ? &*destination : nullptr);
            messages.push_back(entry->ErrorMessage());
            all = all && ok;
        }
        return all;
    }

    std::string In(const std::string& relative) const { return base + "/" + relative; }

    TempFolder folder;
    const std::string base = folder / "base";
    std::string message;
    std::vector<std::string> messages;
};

TEST_F(ExtractTest, InstallersRoad)
{
    const std::string data(50000, 'q');
    const Built b = BuildZip({{.name = "dir/sub/file.txt", .data = data, .method = 8, .dosTime = kDosTime,
                               .dosDate = kDosDate}});
    ASSERT_TRUE(Extract(b)) << message;
    struct stat st {};
    ASSERT_EQ(::stat(In("dir/sub/file.txt").c_str(), &st), 0);
    EXPECT_EQ(ReadFile(In("dir/sub/file.txt")), data);
    Date::Fields when{2019, 6, 15, 10, 20, 30};
    EXPECT_EQ(st.st_mtime, Date::FromLocalFields(when).UnixSeconds());
    EXPECT_EQ(st.st_atime, st.st_mtime);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // No Mac metadata here: no AppleDouble file beside it.
    EXPECT_FALSE(PathExists(In("dir/sub/._file.txt")));
}

TEST_F(ExtractTest, Permissions)
{
    const struct {
        const char* label;
        std::string name;
        std::uint16_t madeBy;
        std::uint32_t attributes;
        std::uint16_t internal;
        mode_t expected;
    } rows[] = {
        {"UnixMode", "a", 0x0314, UnixMode(0100644), 0, 0644},
        {"DosNoModeGetsExecute", "b", 0x0014, 0x20, 0, 0755},
        {"TextKeepsItsBits", "c", 0x0014, 0x20, 1, 0644},
        {"UnknownHostIgnoresMode", "d", 0x0A14, UnixMode(0100600), 0, 0755},
        {"SetUserIDDropped", "e", 0x0314, UnixMode(0104755), 0, 0755},
        {"SetGroupIDDropped", "f", 0x0314, UnixMode(0102755), 0, 0755},
        {"StickyDropped", "g/", 0x0314, UnixMode(041777), 0, 0777},
        {"FolderMode", "h/", 0x0314, UnixMode(040700), 0, 0700},
        {"FolderNeverGetsExecuteAdded", "i/", 0x0014, 0x10, 0, 0755},
    };
    for (const auto& row : rows) {
        const Built b = BuildZip({{.name = row.name, .data = "", .madeBy = row.madeBy,
                                   .externalAttributes = row.attributes, .internalAttributes = row.internal}});
        ASSERT_TRUE(Extract(b)) << row.label << ": " << message;
        EXPECT_EQ(ModeOf(In(row.name)) & 07777, row.expected) << row.label;
    }
}

TEST_F(ExtractTest, HiddenAttribute)
{
    for (const auto& [madeBy, hidden] : {std::pair<std::uint16_t, bool>{0x0014, true}, {0x0314, true},
                                         {0x0B14, true}, {0x0714, false}}) {
        const Built b = BuildZip({{.name = "h", .data = "x", .madeBy = madeBy, .externalAttributes = 0x02}});
        ASSERT_TRUE(Extract(b)) << message;
        EXPECT_EQ(FolderItem(In("h")).Visible(), !hidden) << madeBy;
    }
}

TEST_F(ExtractTest, WhatStandsAtTheDestination)
{
    ::mkdir(In("folder").c_str(), 0755);
    WriteFile(In("folder/keep"), "keep");
    WriteFile(In("file"), "old");
    WriteFile(In("replaced"), "old contents");
    EXPECT_FALSE(Extract(BuildZip({{.name = "folder", .data = "x"}})));
    EXPECT_EQ(message, "Archive entry is a file but a folder exists at the destination already. Won't replace that.");
    EXPECT_FALSE(Extract(BuildZip({{.name = "file/", .data = ""}})));
    EXPECT_EQ(message, "Archive entry is a folder but a file exists at the destination already. Won't replace that.");
    EXPECT_EQ(ReadFile(In("file")), "old");
    EXPECT_TRUE(Extract(BuildZip({{.name = "replaced", .data = "new"}}))) << message;
    EXPECT_EQ(ReadFile(In("replaced")), "new");
    // An existing folder is used as it is, its contents kept; it takes the
    // member's permissions (a folder's mode, so that any user still reads it).
    EXPECT_TRUE(Extract(BuildZip({{.name = "folder/", .data = "", .externalAttributes = UnixMode(040700)}})))
        << message;
    EXPECT_EQ(ModeOf(In("folder")) & 07777, 0700u);
    EXPECT_EQ(ReadFile(In("folder/keep")), "keep");
    // A member without path components would be the base folder itself.
    EXPECT_FALSE(Extract(BuildZip({{.name = "..", .data = "x"}})));
    EXPECT_EQ(message, "Archive entry is a file but a folder exists at the destination already. Won't replace that.");
}

TEST_F(ExtractTest, NewFilesStartFromNothing)
{
    WriteFile(folder / "download.zip", BuildZip({{.name = "f", .data = "data"}}).bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "download.zip"), false));
    EXPECT_FALSE(archive.Entry(1)->Extract(FolderItem(In("missing/f"))));
    EXPECT_EQ(archive.Entry(1)->ErrorMessage(), "Creating destination file failed");

    // Finder information left beside the name by an earlier item does not
    // become the new file's.
    FolderItem::FinderInfo stale{};
    std::copy_n("OLDTolds", 8, stale.begin());
    WriteFile(In("f"), "");
    ASSERT_TRUE(FolderItem(In("f")).SetFinderInfo(stale));
    ::unlink(In("f").c_str());
    ASSERT_TRUE(PathExists(In("._f")));
    EXPECT_TRUE(archive.Entry(1)->Extract(FolderItem(In("f")))) << archive.Entry(1)->ErrorMessage();
    EXPECT_EQ(FolderItem(In("f")).MacType(), std::string(4, '\0'));
    EXPECT_EQ(FolderItem(In("f")).MacCreator(), std::string(4, '\0'));
}

TEST_F(ExtractTest, FileThatCannotBeDeleted)
{
    ::mkdir(In("locked").c_str(), 0755);
    WriteFile(In("locked/f"), "old");
    ::chmod(In("locked").c_str(), 0555);
    // The message goes back through a file: the extraction runs in a child.
    const std::optional<int> status = RunUnprivileged(folder.Path(), [&] {
        const bool ok = Extract(BuildZip({{.name = "locked/f", .data = "new"}}));
        WriteFile(folder / "message", message);
        return ok ? 1 : 0;
    });
    if (!status)
        GTEST_SKIP() << "no ordinary user to extract as (permissions do not bind the superuser)";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadFile(folder / "message"), "A file exists already at the destination which can't be deleted");
    EXPECT_EQ(ReadFile(In("locked/f")), "old");
}

TEST_F(ExtractTest, FailedFolderMemberRemovesOnlyAFolderItMade)
{
    // Both folder members' AppleDouble partners are damaged.
    ::mkdir(In("existing").c_str(), 0700);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(ZipReadData("folder-members-failing.zip")), false));
    for (std::int64_t i = 1; i <= 2; ++i) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
        SCOPED_TRACE(entry->RawPath());
        const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(base), false);
        ASSERT_TRUE(destination);
        EXPECT_FALSE(entry->Extract(*destination));
        EXPECT_EQ(entry->ErrorMessage(), "Mac meta data is damaged: Invalid AppleDouble header");
    }
    EXPECT_EQ(ModeOf(In("existing")), static_cast<mode_t>(S_IFDIR | 0700));
    EXPECT_FALSE(PathExists(In("new")));
}

TEST_F(ExtractTest, FailedReadsLeaveNothingUnlessAsked)
{
    const Built damaged = BuildZip({{.name = "bad", .data = std::string(1000, 'd'), .dosTime = kDosTime,
                                     .dosDate = kDosDate, .crc = 7}});
    EXPECT_FALSE(Extract(damaged));
    EXPECT_EQ(message, "Checksum error");
    EXPECT_FALSE(PathExists(In("bad")));

    WriteFile(folder / "download.zip", damaged.bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "download.zip"), false));
    const std::shared_ptr<ZipEntry> entry = archive.Entry(1);
    const FolderItem destination(In("bad"));
    EXPECT_FALSE(entry->Extract(&destination, true, true, true, false));
    EXPECT_EQ(ReadFile(In("bad")), std::string(1000, 'd'));
    EXPECT_EQ(FolderItem(In("bad")).ModificationDate()->LocalFields().year, 2019);

    EXPECT_FALSE(entry->Extract(nullptr));
    EXPECT_EQ(entry->ErrorMessage(), "No destination given");
    EXPECT_FALSE(entry->Extract(nullptr, true, true, true, false));
    EXPECT_EQ(entry->ErrorMessage(), "Checksum error");
}

TEST_F(ExtractTest, AbortAndRuntimeErrorsRemoveThePartialFile)
{
    std::string data;
    for (int i = 0; data.size() < 300000; ++i)
        data += std::to_string(i * 7919 % 10007) + ",";
    const Built b = BuildZip({{.name = "big", .data = data, .method = 8}});
    WriteFile(folder / "download.zip", b.bytes);
    for (const bool aborting : {false, true}) {
        ZipArchive archive;
        // Once data has come: an abort, or a runtime error.
        archive.SetProgressMonitor(std::make_shared<ProgressRecorder>(
            [aborting](std::size_t, std::int64_t done, bool& abort) {
                if (done > 0 && aborting)
                    abort = true;
                else if (done > 0)
                    throw RuntimeException("stop");
            }));
        ASSERT_TRUE(archive.Open(FolderItem(folder / "download.zip"), false));
        const FolderItem destination(In("big"));
        // Kept only after a failure that was neither an abort nor an error.
        EXPECT_FALSE(archive.Entry(1)->Extract(&destination, true, true, true, false));
        EXPECT_EQ(archive.Entry(1)->ErrorMessage(), aborting ? "Aborted" : "Internal error (exception)");
        EXPECT_FALSE(PathExists(In("big")));
    }
}

TEST_F(ExtractTest, NamesStayInsideTheBase)
{
    const struct {
        std::string name;
        std::string lands;
    } rows[] = {{"../../outside.txt", "outside.txt"},
                {"/etc/abs.txt", "etc/abs.txt"},
                {"a/../../../b.txt", "a/b.txt"},
                {"..//..//c.txt", "c.txt"},
                {"x:y/z", "x-y/z"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(Extract(BuildZip({{.name = row.name, .data = "inside"}}))) << row.name << ": " << message;
        EXPECT_EQ(ReadFile(In(row.lands)), "inside") << row.name;
    }
    EXPECT_FALSE(PathExists(folder / "outside.txt"));
    EXPECT_FALSE(PathExists(folder.Path() + "/../outside.txt"));
}

TEST_F(ExtractTest, ZeroByteInANameIsRefused)
{
    const Built b = BuildZip({{.name = std::string("dir\0/x", 6), .data = "x"}});
    EXPECT_FALSE(Extract(b));
    EXPECT_EQ(message, "No destination given");
    EXPECT_FALSE(PathExists(In("dir")));
}

TEST_F(ExtractTest, NeverThroughASymbolicLink)
{
    const std::string outside = folder / "outside";
    ::mkdir(outside.c_str(), 0755);
    WriteFile(outside + "/victim", "untouched");

    // A link planted beforehand, and one an earlier member makes.
    ::symlink(outside.c_str(), In("planted").c_str());
    const Built b = BuildZip({{.name = "planted/victim", .data = "overwritten"},
                              {.name = "sub/", .data = ""},
                              {.name = "made", .data = "sub", .externalAttributes = UnixMode(0120777)},
                              {.name = "made/x", .data = "through the link"}});
    EXPECT_FALSE(ExtractAll(b));
    EXPECT_EQ(messages[0], "No destination given");
    EXPECT_EQ(messages[1], "");
    EXPECT_EQ(messages[2], "");
    EXPECT_EQ(messages[3], "No destination given");
    EXPECT_EQ(ReadFile(outside + "/victim"), "untouched");
    EXPECT_FALSE(PathExists(In("sub/x")));

    // A link at the destination itself is replaced, not written through.
    ::symlink((outside + "/victim").c_str(), In("file").c_str());
    ASSERT_TRUE(Extract(BuildZip({{.name = "file", .data = "new"}}))) << message;
    EXPECT_FALSE(IsLink(In("file")));
    EXPECT_EQ(ReadFile(In("file")), "new");
    EXPECT_EQ(ReadFile(outside + "/victim"), "untouched");

    // A folder member does not take a link to a folder for its folder.
    ::chmod(outside.c_str(), 0755);
    EXPECT_FALSE(Extract(BuildZip({{.name = "planted/", .data = "", .externalAttributes = UnixMode(040777)}})));
    EXPECT_EQ(message, "Archive entry is a folder but a file exists at the destination already. Won't replace that.");
    EXPECT_EQ(ModeOf(outside) & 07777, 0755u);
}

// Members mostly come folder by folder, so the folders on the way to the
// previous member's folder are not looked at again: only whether that folder
// is still the very same one. Whatever happens to it between two members, the
// next destination is found as if looked at from the base down.
TEST_F(ExtractTest, FoldersLookedAtOnceAreCheckedAgainWhenChanged)
{
    const std::string outside = folder / "outside";
    ::mkdir(outside.c_str(), 0755);
    ::mkdir((outside + "/f").c_str(), 0755);
    WriteFile(folder / "download.zip", BuildZip({{.name = "d/a", .data = "1"},
                                                 {.name = "d/b", .data = "2"},
                                                 {.name = "d/c", .data = "3"},
                                                 {.name = "e/f/a", .data = "4"},
                                                 {.name = "e/f/b", .data = "5"},
                                                 {.name = "e/f/c", .data = "6"}})
                                           .bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "download.zip"), false));
    auto extract = [&](std::int64_t index) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(index);
        const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(base), false);
        return destination && entry->Extract(*destination);
    };

    // The folder removed: made again.
    ASSERT_TRUE(extract(1));
    std::filesystem::remove_all(In("d"));
    ASSERT_TRUE(extract(2));
    EXPECT_EQ(ReadFile(In("d/b")), "2");
    // The folder made a link to a folder outside: refused.
    std::filesystem::rename(In("d"), In("d-moved"));
    ::symlink(outside.c_str(), In("d").c_str());
    EXPECT_FALSE(extract(3));
    EXPECT_FALSE(PathExists(outside + "/c"));
    // A folder above it made a link to another folder with a folder of that
    // name: refused too.
    ASSERT_TRUE(extract(4));
    std::filesystem::rename(In("e"), In("e-moved"));
    ::symlink(outside.c_str(), In("e").c_str());
    EXPECT_FALSE(extract(5));
    EXPECT_FALSE(PathExists(outside + "/f/b"));
    // And back to a real folder: extracted.
    ::unlink(In("e").c_str());
    std::filesystem::rename(In("e-moved"), In("e"));
    ASSERT_TRUE(extract(6));
    EXPECT_EQ(ReadFile(In("e/f/c")), "6");
    EXPECT_TRUE(archive.Close());
}

TEST_F(ExtractTest, LinkTargets)
{
    ::mkdir(In("d").c_str(), 0755);
    ::symlink("d", In("dlink").c_str());
    ::symlink("real", In("lib.so.1").c_str());
    const struct {
        const char* name;
        const char* target;
        bool made;
    } rows[] = {
        {"l1", "x", true},
        {"l2", "../x", false},
        {"l3", "d/../x", true},
        {"l4", "d/../../x", false},
        {"d/l5", "../x", true},
        {"d/l6", "../../x", false},
        {"l7", "/etc/passwd", false},
        {"l8", "dlink/x", false},
        {"l9", "dlink/../..", false},
        {"l10", "lib.so.1", true},
        {"l11", "./x", true},
        {"l12", "", false},
    };
    for (const auto& row : rows) {
        const bool ok = Extract(BuildZip({{.name = row.name, .data = row.target, .externalAttributes = UnixMode(0120777)}}));
        EXPECT_EQ(ok, row.made) << row.name << " -> " << row.target << ": " << message;
        EXPECT_EQ(IsLink(In(row.name)), row.made) << row.name;
        if (row.made)
            EXPECT_EQ(LinkTarget(In(row.name)), row.target);
        else if (std::string(row.target).empty())
            EXPECT_EQ(message, "Creating the symbolic link failed");
        else
            EXPECT_EQ(message, "Symbolic link target lies outside the extraction folder") << row.name;
    }

    // A folder member is a folder, whatever its mode says.
    EXPECT_TRUE(Extract(BuildZip({{.name = "l13/", .data = "", .externalAttributes = UnixMode(0120777)}}))) << message;
    EXPECT_TRUE(S_ISDIR(ModeOf(In("l13"))));

    // A destination not found by MakeDestination: the link's own folder is the limit.
    WriteFile(folder / "download.zip",
              BuildZip({{.name = "l", .data = "../x", .externalAttributes = UnixMode(0120777)}}).bytes);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(folder / "download.zip"), false));
    EXPECT_FALSE(archive.Entry(1)->Extract(FolderItem(In("d/l"))));
    EXPECT_EQ(archive.Entry(1)->ErrorMessage(), "Symbolic link target lies outside the extraction folder");
}

TEST_F(ExtractTest, LinkMembersThatCannotBeMade)
{
    EXPECT_FALSE(Extract(BuildZip({{.name = "long", .data = std::string(5000, 'a'),
                                    .externalAttributes = UnixMode(0120777)}})));
    EXPECT_EQ(message, "Symbolic link target is too long");
    EXPECT_FALSE(Extract(BuildZip({{.name = "nul", .data = std::string("a\0b", 3),
                                    .externalAttributes = UnixMode(0120777)}})));
    EXPECT_EQ(message, "Creating the symbolic link failed");
    EXPECT_FALSE(PathExists(In("nul")));
}

TEST_F(ExtractTest, MemoryExtractionIsCapped)
{
    Built b = BuildZip({{.name = "a", .data = "abc"}});
    Put32(b.bytes, b.central[0] + Central::Size, ZipEntry::kMaxMemoryExtraction + 1);
    std::unique_ptr<ZipArchive> archive = OpenBytes(b.bytes);
    EXPECT_FALSE(archive->Entry(1)->Extract(false));
    EXPECT_EQ(archive->Entry(1)->ErrorMessage(), "Archive entry is too large to be extracted into memory");
}

TEST_F(ExtractTest, TheBaseFolderItselfIsNotChanged)
{
    ::chmod(base.c_str(), 0700);
    EXPECT_TRUE(Extract(BuildZip({{.name = "/", .data = "", .externalAttributes = UnixMode(040777) | 0x02}})))
        << message;
    EXPECT_EQ(ModeOf(base) & 07777, 0700u);
    EXPECT_TRUE(FolderItem(base).Visible());
}

TEST_F(ExtractTest, DeepNamesEndWithoutHarm)
{
    std::string name;
    for (int i = 0; i < 3000; ++i)
        name += "abcdefgh/";
    name += "f";
    EXPECT_FALSE(Extract(BuildZip({{.name = name, .data = "x"}})));
    EXPECT_EQ(message, "No destination given");
}

TEST_F(ExtractTest, MacBinaryMember)
{
    MemoryBlock header = MacBinaryHeader(4, 11, 6, "mBIN");
    header.SetUInt8Value(73, 0x41); // invisible, and a flag that is dropped
    const std::int64_t macDate = Date::FromLocalFields({2001, 2, 3, 4, 5, 6}).Seconds1904();
    header.SetUInt32Value(91, static_cast<std::uint32_t>(macDate));
    header.SetUInt32Value(95, static_cast<std::uint32_t>(macDate));
    header.SetUInt16Value(124, CRC16::CCITT(header, 0, 124));
    const Built b = BuildZip({{.name = "m", .data = MacBinaryData(header, "data fork", "rsrc!!"), .method = 8,
                               .dosTime = kDosTime, .dosDate = kDosDate}});
    ASSERT_TRUE(Extract(b)) << message;
    FolderItem item(In("m"));
    EXPECT_EQ(ReadFile(In("m")), std::string("data fork\0\0", 11));
    EXPECT_EQ(item.ResourceForkLength(), 6u);
    EXPECT_EQ(item.MacType(), "TEXT");
    EXPECT_EQ(item.MacCreator(), "ttxt");
    EXPECT_FALSE(item.Visible());
    FolderItem::FinderInfo info{};
    ASSERT_TRUE(item.GetFinderInfo(info));
    EXPECT_EQ(info[8], 0x40);
    EXPECT_EQ(item.ModificationDate()->LocalFields().year, 2001);
}

TEST_F(ExtractTest, AppleDoublePairMember)
{
    std::string partner = AppleDoubleBytes({{9, 50, 32}, {2, 82, 5}}, 87);
    partner.replace(50, 8, "APPLappl");
    partner.replace(82, 5, "fork!");
    const Built b = BuildZip({{.name = "dir/f", .data = "data", .method = 8},
                              {.name = "__MACOSX/", .data = ""},
                              {.name = "__MACOSX/dir/", .data = ""},
                              {.name = "__MACOSX/dir/._f", .data = partner, .method = 8}});
    ASSERT_TRUE(ExtractAll(b)) << messages[0];
    EXPECT_EQ(messages.size(), 1u);
    FolderItem item(In("dir/f"));
    EXPECT_EQ(ReadFile(In("dir/f")), "data");
    EXPECT_EQ(item.MacType(), "APPL");
    EXPECT_EQ(item.ResourceForkLength(), 5u);
    EXPECT_FALSE(PathExists(In("__MACOSX")));
}

// Every stored name reads as a text of its own in every archive encoding,
// finds its entry again and gets a file of its own: undefined bytes of code
// page 1252 and the letters of code page 437 that code page 1252 lacks
// included.
TEST_F(ExtractTest, SingleByteNamesNeverShareAFile)
{
    const struct {
        const char* label;
        const TextEncoding* encoding;
    } encodings[] = {{"UTF-8", ZipArchive::EncodedAsUnicode()},
                     {"CP1252", ZipArchive::EncodedAsWinLatin1()},
                     {"CP437", ZipArchive::EncodedAsDOSLatinUS()},
                     {"MacRoman", ZipArchive::EncodedAsMacDefault()}};
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.label);
        const std::string into = folder / e.label;
        ::mkdir(into.c_str(), 0755);
        const FolderItem file(ZipReadData("single-byte-names.zip"));
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(&file, false, e.encoding, false, true));
        ASSERT_EQ(archive.EntryCount(), 11);
        for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
            const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
            SCOPED_TRACE(Hex(std::string(entry->z_origEncodedName())));
            // Finding a name by its raw path goes by way of code page 1252
            // for code page 437 archives, as storing does, and loses the
            // letters code page 1252 lacks.
            if (e.encoding != ZipArchive::EncodedAsDOSLatinUS()) {
                EXPECT_EQ(archive.EntryIdxByRawPath(entry->RawPath(), 1), i);
                EXPECT_TRUE(entry->SameRawPath(entry->RawPath()));
            }
            const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(into), false);
            ASSERT_TRUE(destination);
            EXPECT_EQ(destination->Name(), entry->RawPath());
            EXPECT_TRUE(entry->Extract(*destination)) << entry->ErrorMessage();
            EXPECT_EQ(ReadFile(destination->NativePath()), "member " + std::string(entry->z_origEncodedName()) + "\n");
        }
        EXPECT_EQ(FolderItem(into).Children().size(), 11u);
    }
}

// A name of 254 or 255 bytes leaves no room for the "._" of its AppleDouble
// file, where its resource fork and Finder information would go. The file
// is extracted all the same, and the extraction says what was lost when
// there was anything to lose.
TEST_F(ExtractTest, LongNamesKeepTheirDataWhenTheirMacMetadataCannotBeKept)
{
    const std::string lost = "Mac meta data could not be kept: the name is too long for its AppleDouble \"._\" file";
    const std::optional<Date> macBinaryDate = Date::FromSeconds1904(3700000000);
    const struct {
        std::string name;
        bool ok;
        std::uint64_t fork;
        bool macBinary;
        const char* type; // the Mac type kept; none: not looked at
    } rows[] = {
        {std::string(249, 'a') + ".txt", true, 600, false, "TEXT"}, // the partner's fork and Finder information
        {std::string(250, 'b') + ".txt", false, 0, false, nullptr},
        {std::string(251, 'c') + ".bin", false, 0, true, nullptr},
        {std::string(250, 'd') + ".txt", false, 0, false, nullptr},  // Finder information alone
        {std::string(251, 'e') + ".txt", true, 0, false, nullptr},   // a partner that holds nothing
        {std::string(250, 'f') + ".txt", false, 0, false, nullptr},  // type and creator of the extra field
        {std::string(251, 'g') + ".txt", true, 0, false, nullptr},   // no Mac metadata at all
        {std::string(250, 'h') + ".txt", false, 0, false, nullptr},  // an MS-DOS hidden file: invisible
    };
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(ZipReadData("long-names-mac.zip")), false));
    ASSERT_EQ(archive.EntryCount(), static_cast<std::int64_t>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(static_cast<std::int64_t>(i + 1));
        ASSERT_EQ(entry->RawPath(), rows[i].name);
        SCOPED_TRACE(rows[i].name);
        const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(base), false);
        ASSERT_TRUE(destination);
        EXPECT_EQ(entry->Extract(*destination), rows[i].ok);
        EXPECT_EQ(entry->ErrorMessage(), rows[i].ok ? "" : lost);
        EXPECT_EQ(ReadFile(In(rows[i].name)), "data fork\n");
        EXPECT_EQ(FolderItem(In(rows[i].name)).ResourceForkLength(), rows[i].fork);
        if (rows[i].type) {
            EXPECT_EQ(FolderItem(In(rows[i].name)).MacType(), rows[i].type);
        }
        // The file is finished all the same: its date is the member's.
        EXPECT_EQ(FolderItem(In(rows[i].name)).ModificationDate(), rows[i].macBinary ? macBinaryDate : entry->Time());
    }
    // Nothing but the files: no "._" file of another name stands in.
    EXPECT_EQ(FolderItem(base).Children().size(), std::size(rows) + 1);

    // Without Mac metadata asked for, nothing is lost and nothing is said
    // (the MacBinary member is then taken as it stands).
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(static_cast<std::int64_t>(i + 1));
        SCOPED_TRACE(rows[i].name);
        const FolderItem destination(In(rows[i].name));
        EXPECT_TRUE(entry->Extract(&destination, false, true, false, false)) << entry->ErrorMessage();
        EXPECT_EQ(ReadFile(In(rows[i].name)).ends_with("data fork\n"), !rows[i].macBinary);
    }
}

TEST_F(ExtractTest, MacNameRenamesOnlyWithinTheFolder)
{
    // "a\b" cleaned is "a-b": the file gets its Mac name back.
    ASSERT_TRUE(Extract(BuildZip({{.name = "a-b", .data = "x", .extra = ZipItRecord("a\\b", "TEXTttxt")}})))
        << message;
    EXPECT_TRUE(PathExists(In("a\\b")));
    EXPECT_EQ(FolderItem(In("a\\b")).MacType(), "TEXT");
    // "sub/evil" cleaned is "sub-evil", but a "/" would move it into sub.
    ::mkdir(In("sub").c_str(), 0755);
    ASSERT_TRUE(Extract(BuildZip({{.name = "sub-evil", .data = "x", .extra = ZipItRecord("sub/evil", "TEXTttxt")}})))
        << message;
    EXPECT_TRUE(PathExists(In("sub-evil")));
    EXPECT_FALSE(PathExists(In("sub/evil")));
}

} // namespace
