// Tests of WexFolderItem: the cached lstat view, links, deletion, permissions and item comparison.
#include "../platform/PlatformTestSupport.h"

#include "zip/platform/Exceptions.h"
#include "zip/streams/WexFolderItem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using qmdtest::TempFolder;

namespace {

// Uses lstat so a link's own mode is reported, not its target's.
mode_t ModeOf(const std::string& path)
{
    // The zero-initialised stat gives mode 0 when lstat fails.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

// A missing path reports ENOENT as its last error, a mode of 0 and no link, while UnixPath still
// returns the path.
TEST(WexFolderItemTest, NothingAtThePath)
{
    TempFolder temp;
    const WexFolderItem item(FolderItem(temp / "missing"));
    EXPECT_FALSE(item.Exists());
    EXPECT_EQ(item.LastErrorCode(), ENOENT);
    EXPECT_FALSE(item.IsSymlink());
    EXPECT_EQ(item.UnixStatMode(), 0);
    EXPECT_EQ(item.UnixPath(), temp / "missing");
}

// The order of queries matters here: Exists and IsSymlink first answer from the lstat view, which
// sees the link itself, and its type bits under the 0xF000 mask equal 0xA000, the symbolic-link
// type.
TEST(WexFolderItemTest, ADanglingLinkExistsUntilTheViewIsFresh)
{
    TempFolder temp;
    ASSERT_EQ(::symlink("gone", (temp / "link").c_str()), 0);
    const WexFolderItem item(FolderItem(temp / "link"));
    EXPECT_TRUE(item.Exists()); // stale view: lstat
    EXPECT_TRUE(item.IsSymlink());
    EXPECT_EQ(item.UnixStatMode() & 0xF000, 0xA000);
    // Length 4 is the length of the target text "gone".
    EXPECT_FALSE(item.Exists()); // fresh view: stat follows the link
    EXPECT_FALSE(item.IsMacAlias());
    EXPECT_EQ(item.Length(), 4u); // the target text
}

// UnixPermissions keeps the 0600 captured first even after a chmod to 0644, while Length shows the
// rewrite to 6 bytes.
TEST(WexFolderItemTest, AFreshViewKeepsReportingTheOldModeButLengthIsCurrent)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", "abc");
    ::chmod((temp / "f").c_str(), 0600);
    const WexFolderItem item(FolderItem(temp / "f"));
    EXPECT_EQ(item.UnixPermissions(), 0600);
    ::chmod((temp / "f").c_str(), 0644);
    qmdtest::WriteFile(temp / "f", "abcdef");
    EXPECT_EQ(item.UnixPermissions(), 0600);
    EXPECT_EQ(item.Length(), 6u);
}

// For a link to a file and a link to a folder alike, Delete removes only the link, and the target
// and the folder's content remain.
TEST(WexFolderItemTest, DeletingALinkLeavesItsTargetFileOrFolder)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "x");
    ASSERT_TRUE(FolderItem(temp / "folder").CreateAsFolder());
    qmdtest::WriteFile(temp / "folder/inside", "y");
    for (const char* target : {"file", "folder"}) {
        const std::string link = temp / (std::string("to-") + target);
        ASSERT_EQ(::symlink((temp / target).c_str(), link.c_str()), 0);
        WexFolderItem item{FolderItem(link)};
        EXPECT_TRUE(item.Delete());
        EXPECT_FALSE(item.Exists()) << target;
        EXPECT_TRUE(qmdtest::PathExists(temp / target)) << target;
    }
    EXPECT_EQ(qmdtest::ReadFile(temp / "folder/inside"), "y");
}

// Only the low twelve bits are applied: 0100755 gives 0755, 0104755 keeps setuid as 04755, and
// 0170600 gives 0600.
TEST(WexFolderItemTest, PermissionsDropTheFileTypeBits)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", "");
    WexFolderItem item{FolderItem(temp / "f")};
    const struct {
        std::uint16_t mode;
        mode_t expected;
    } cases[] = {{0100755, 0755}, {0104755, 04755}, {0644, 0644}, {0170600, 0600}};
    for (const auto& c : cases) {
        item.SetUnixPermissions(c.mode); // the first call works on a stale view
        EXPECT_EQ(item.LastErrorCode(), 0);
        EXPECT_EQ(ModeOf(temp / "f"), c.expected) << std::oct << c.mode;
        EXPECT_EQ(item.UnixPermissions(), c.expected);
    }
}

// Setting 0777 on a link reports no error and leaves the target at 0600, both on a stale view and
// again on a fresh one; for a missing path the error is ENOENT.
TEST(WexFolderItemTest, ALinkKeepsItsBitsAndItsTargetIsUntouched)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "target", "");
    ::chmod((temp / "target").c_str(), 0600);
    ASSERT_EQ(::symlink((temp / "target").c_str(), (temp / "link").c_str()), 0);
    WexFolderItem link{FolderItem(temp / "link")};
    link.SetUnixPermissions(0777);
    EXPECT_EQ(link.LastErrorCode(), 0);
    EXPECT_EQ(ModeOf(temp / "target"), 0600u);
    EXPECT_TRUE(link.IsSymlink()); // a fresh view this time
    link.SetUnixPermissions(0777);
    EXPECT_EQ(link.LastErrorCode(), 0);
    EXPECT_EQ(ModeOf(temp / "target"), 0600u);
    WexFolderItem missing{FolderItem(temp / "missing")};
    missing.SetUnixPermissions(0644);
    EXPECT_EQ(missing.LastErrorCode(), ENOENT);
}

// The target text is stored as given; an existing path gives EEXIST and keeps the file, and a
// target containing a NUL byte gives EINVAL and creates nothing.
TEST(WexFolderItemTest, CreateSymlink)
{
    TempFolder temp;
    WexFolderItem item{FolderItem(temp / "link")};
    item.CreateSymlink("../x");
    EXPECT_EQ(item.LastErrorCode(), 0);
    EXPECT_TRUE(item.IsSymlink());
    char target[16] = {};
    // readlink writes no terminator, so the zero-initialised buffer supplies the one EXPECT_STREQ
    // needs.
    EXPECT_EQ(::readlink((temp / "link").c_str(), target, sizeof target), 4);
    EXPECT_STREQ(target, "../x");

    qmdtest::WriteFile(temp / "file", "keep");
    WexFolderItem existing{FolderItem(temp / "file")};
    existing.CreateSymlink("elsewhere");
    EXPECT_EQ(existing.LastErrorCode(), EEXIST);
    EXPECT_EQ(qmdtest::ReadFile(temp / "file"), "keep");

    WexFolderItem zero{FolderItem(temp / "zero")};
    zero.CreateSymlink(std::string("a\0b", 3));
    EXPECT_EQ(zero.LastErrorCode(), EINVAL);
    EXPECT_FALSE(zero.Exists());
}

// Paths are compared case-sensitively; two nulls count as the same, but one null never matches an
// item.
TEST(WexFolderItemTest, SameFolderItem)
{
    const FolderItem a("/x/y");
    const FolderItem sameAsA("/x/y");
    const FolderItem upper("/x/Y");
    EXPECT_TRUE(WexFolderItem::SameFolderItem(nullptr, nullptr));
    EXPECT_TRUE(WexFolderItem::SameFolderItem(&a, &a));
    EXPECT_TRUE(WexFolderItem::SameFolderItem(&a, &sameAsA));
    EXPECT_FALSE(WexFolderItem::SameFolderItem(&a, &upper));
    EXPECT_FALSE(WexFolderItem::SameFolderItem(&a, nullptr));
    EXPECT_FALSE(WexFolderItem::SameFolderItem(nullptr, &a));
}

// The static helpers work on a plain FolderItem: the Mac type round-trips, FSRefOfFolderItem is
// empty for null or a missing path, and NativePath of null throws NilObjectException.
TEST(WexFolderItemTest, SharedOperationsOnItems)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "f", "");
    const FolderItem f(temp / "f");
    WexFolderItem::SetMacType(f, "TEXT");
    EXPECT_EQ(WexFolderItem::GetMacType(f), "TEXT");
    EXPECT_TRUE(WexFolderItem::FSRefOfFolderItem(&f).has_value());
    EXPECT_FALSE(WexFolderItem::FSRefOfFolderItem(nullptr).has_value());
    const FolderItem missing(temp / "missing");
    EXPECT_FALSE(WexFolderItem::FSRefOfFolderItem(&missing).has_value());
    EXPECT_EQ(WexFolderItem::NativePath(&f), temp / "f");
    EXPECT_THROW(WexFolderItem::NativePath(nullptr), NilObjectException);
}
