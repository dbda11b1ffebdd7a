// Tests of ZipDeferredFolders: read-only folders take their members, folders keep their dates, deepest first, as an ordinary user.
#include "ZipReadTestSupport.h"

#include "zip/platform/Date.h"
#include "zip/read/ZipDeferredFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qmdtest;

namespace {

// The date every member of the test data's byte-built archives carries.
std::int64_t MemberDate()
{
    return Date::FromLocalFields(Date::Fields{2021, 6, 15, 12, 30, 44}).UnixSeconds();
}

struct Facts {
    unsigned permissions = 0;
    std::int64_t modified = 0;
};

Facts FactsOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    return {static_cast<unsigned>(st.st_mode & 07777), static_cast<std::int64_t>(st.st_mtime)};
}

class DeferredFoldersTest : public testing::Test {
protected:
    // Extracts every member of the archive below out, through one
    // ZipDeferredFolders, as an ordinary user; answers the members that
    // failed, one "name: message" line each, or nothing when no ordinary
    // user could be had.
    std::optional<std::string> ExtractAllUnprivileged(const std::string& archivePath)
    {
        ::mkdir(out.c_str(), 0755);
        const std::string copy = folder / "archive.zip";
        const std::string failures = folder / "failures";
        WriteFile(copy, ReadFile(archivePath));
        const std::optional<int> status = RunUnprivileged(folder.Path(), [&] {
            ZipArchive archive;
            if (!archive.Open(FolderItem(copy), false))
                return 1;
            std::string lines;
            ZipDeferredFolders folders;
            for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
                const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
                const std::optional<FolderItem> destination = entry->MakeDestination(FolderItem(out), false);
                if (!destination || !folders.Extract(*entry, *destination))
                    lines += entry->RawPath() + ": " + entry->ErrorMessage() + "\n";
            }
            folders.Finish();
            WriteFile(failures, lines);
            return 0;
        });
        if (!status)
            return std::nullopt;
        EXPECT_EQ(*status, 0);
        return ReadFile(failures);
    }

    TempFolder folder;
    const std::string out = folder / "out";
};

TEST_F(DeferredFoldersTest, ReadOnlyFoldersTakeTheirMembersAndKeepTheirDates)
{
    // Twice: the second time over the read-only folders the first one left.
    // A folder opens when its member comes, so a file listed before its
    // folder's member meets the mode of the first pass (unzip fails on many
    // more of them).
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const std::optional<std::string> failures = ExtractAllUnprivileged(ZipReadData("readonly-folders.zip"));
        if (!failures)
            GTEST_SKIP() << "no ordinary user to extract as (permissions do not bind the superuser)";
        EXPECT_EQ(*failures, pass == 1 ? ""
                                       : "late/a.txt: A file exists already at the destination which can't be "
                                         "deleted\n");

        const std::int64_t date = MemberDate();
        const struct {
            const char* path;
            unsigned permissions;
        } folders[] = {{"locked", 0555}, {"locked/inner", 0500}, {"dated", 0755}, {"late", 0555}, {"sealed", 0400}};
        for (const auto& f : folders) {
            SCOPED_TRACE(f.path);
            const Facts facts = FactsOf(out + "/" + f.path);
            EXPECT_EQ(facts.permissions, f.permissions);
            EXPECT_EQ(facts.modified, date);
        }
        EXPECT_EQ(ReadFile(out + "/locked/f.txt"), "in a read-only folder\n");
        EXPECT_EQ(ReadFile(out + "/locked/inner/g.txt"), "two read-only folders down\n");
        EXPECT_EQ(ReadFile(out + "/dated/h.txt"), "written after its folder\n");
        EXPECT_EQ(ReadFile(out + "/late/a.txt"), "before its folder\n");

        // The folder inside "sealed" had its mode before "sealed" lost its
        // search permission (looked at through a search permission given
        // back for the look).
        ASSERT_EQ(::chmod((out + "/sealed").c_str(), 0700), 0);
        const Facts inner = FactsOf(out + "/sealed/inner");
        EXPECT_EQ(inner.permissions, 0500u);
        EXPECT_EQ(inner.modified, date);
        EXPECT_EQ(ReadFile(out + "/sealed/inner/i.txt"), "behind a folder nobody may search\n");
        ASSERT_EQ(::chmod((out + "/sealed").c_str(), 0400), 0);
    }
}

TEST_F(DeferredFoldersTest, FoldersWaitUntilFinish)
{
    ::mkdir(out.c_str(), 0755);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(FolderItem(ZipReadData("readonly-folders.zip")), false));
    const std::shared_ptr<ZipEntry> locked = archive.Entry(1);
    ASSERT_EQ(locked->RawPath(), "locked/");
    const std::optional<FolderItem> destination = locked->MakeDestination(FolderItem(out), false);
    ASSERT_TRUE(destination);
    {
        ZipDeferredFolders folders;
        ASSERT_TRUE(folders.Extract(*locked, *destination)) << locked->ErrorMessage();
        // Open to its owner until the end.
        EXPECT_EQ(FactsOf(out + "/locked").permissions, 0755u);
        folders.Finish();
        EXPECT_EQ(FactsOf(out + "/locked").permissions, 0555u);
        EXPECT_EQ(FactsOf(out + "/locked").modified, MemberDate());

        // What waits when the object goes is finished then.
        ASSERT_TRUE(folders.Extract(*locked, *destination));
        EXPECT_EQ(FactsOf(out + "/locked").permissions, 0755u);
    }
    EXPECT_EQ(FactsOf(out + "/locked").permissions, 0555u);

    // Extracted by itself, a folder member gets its mode at once.
    ::chmod((out + "/locked").c_str(), 0700);
    EXPECT_TRUE(locked->Extract(*destination));
    EXPECT_EQ(FactsOf(out + "/locked").permissions, 0555u);
}

} // namespace
