// Tests of FolderItem: paths, lstat-based queries, deletion and renaming with the AppleDouble file, dates, Finder stand-ins.
#include "PlatformTestSupport.h"

#include "zip/platform/AppleDoubleFile.h"
#include "zip/platform/FolderItem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using qmdtest::TempFolder;

// A path with the Name and the parent path expected of it.
struct PathCase {
    const char* path;
    const char* name;
    const char* parent;
};

// Lets gtest print a case by its path alone.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.path;
}

class FolderItemPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(FolderItemPaths, NameAndParent)
{
    const FolderItem item(GetParam().path);
    EXPECT_EQ(item.Name(), GetParam().name);
    EXPECT_EQ(item.Parent().NativePath(), GetParam().parent);
}

// A trailing slash is ignored; the root has an empty name and an empty parent, and a bare relative
// name has an empty parent.
INSTANTIATE_TEST_SUITE_P(Paths, FolderItemPaths,
                         ::testing::Values(PathCase{"/a/b/c.txt", "c.txt", "/a/b"}, PathCase{"/a/b/", "b", "/a"},
                                           PathCase{"/top", "top", "/"}, PathCase{"/", "", ""},
                                           PathCase{"relative", "relative", ""},
                                           PathCase{"dir/file", "file", "dir"}));

TEST(FolderItemTest, ChildJoinsWithOneSlash)
{
    // Child never doubles a slash, whether the folder is "/" or ends in one.
    EXPECT_EQ(FolderItem("/a").Child("b").NativePath(), "/a/b");
    EXPECT_EQ(FolderItem("/").Child("b").NativePath(), "/b");
    EXPECT_EQ(FolderItem("/a/").TrueChild("b").NativePath(), "/a/b");
}

TEST(FolderItemTest, LinksAreSeenThemselves)
{
    TempFolder temp;
    ASSERT_EQ(::symlink("no/such/target", (temp / "dangling").c_str()), 0);
    ASSERT_EQ(::symlink(temp.Path().c_str(), (temp / "to-folder").c_str()), 0);
    const FolderItem dangling(temp / "dangling");
    // A dangling link exists as itself, is a link and not a folder, and its Length is its own
    // size, the 14 characters of its target text.
    EXPECT_TRUE(dangling.Exists());
    EXPECT_TRUE(dangling.IsSymbolicLink());
    EXPECT_FALSE(dangling.IsFolder());
    EXPECT_EQ(dangling.Length(), std::string("no/such/target").size());
    // IsFolder still answers true for a link that points to a folder.
    EXPECT_TRUE(FolderItem(temp / "to-folder").IsFolder());
    const FolderItem missing(temp / "missing");
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.LastErrorCode(), ENOENT);
    // A missing item keeps ENOENT and has a Length of 0.
    EXPECT_EQ(missing.Length(), 0u);
}

TEST(FolderItemTest, CreateListAndDeleteFolders)
{
    TempFolder temp;
    const FolderItem folder(temp / "f");
    EXPECT_TRUE(folder.CreateAsFolder());
    // Creating an existing folder again fails with EEXIST.
    EXPECT_FALSE(folder.CreateAsFolder());
    EXPECT_EQ(folder.LastErrorCode(), EEXIST);
    qmdtest::WriteFile(temp / "f/b", "");
    qmdtest::WriteFile(temp / "f/a", "");
    // Children come sorted by name, though "b" was made before "a".
    const auto children = folder.Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].Name(), "a");
    EXPECT_EQ(children[1].Name(), "b");
    FolderItem copy = folder;
    // A copy keeps its own error code; deleting a folder that still holds files fails with
    // ENOTEMPTY.
    EXPECT_FALSE(copy.Delete());
    EXPECT_EQ(copy.LastErrorCode(), ENOTEMPTY);
}

TEST(FolderItemTest, DeletingALinkLeavesItsTarget)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "target", "data");
    ASSERT_EQ(::symlink((temp / "target").c_str(), (temp / "link").c_str()), 0);
    FolderItem link(temp / "link");
    // Delete removes the link itself and leaves what it points to.
    EXPECT_TRUE(link.Delete());
    EXPECT_FALSE(qmdtest::PathExists(temp / "link"));
    EXPECT_EQ(qmdtest::ReadFile(temp / "target"), "data");
}

TEST(FolderItemTest, DeleteAndRenameTakeTheAppleDoubleFileAlong)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "data");
    qmdtest::WriteFile(temp / "._other", "not AppleDouble data");
    FolderItem item(temp / "file");
    // A non-zero Mac type needs somewhere to live, so the "._file" appears.
    ASSERT_TRUE(item.SetMacType("TEXT"));
    ASSERT_TRUE(qmdtest::PathExists(temp / "._file"));

    // Rename moves the "._" file along with the item and updates NativePath, and the type is then
    // read from the moved file.
    EXPECT_TRUE(item.Rename("renamed"));
    EXPECT_EQ(item.NativePath(), temp / "renamed");
    EXPECT_FALSE(qmdtest::PathExists(temp / "._file"));
    EXPECT_EQ(item.MacType(), "TEXT");

    qmdtest::WriteFile(temp / "other", "");
    // Rename refuses an existing name with EEXIST and a name holding a slash with EINVAL.
    EXPECT_FALSE(item.Rename("other")); // never replaces
    EXPECT_EQ(item.LastErrorCode(), EEXIST);
    EXPECT_FALSE(item.Rename("a/b"));
    EXPECT_EQ(item.LastErrorCode(), EINVAL);

    EXPECT_TRUE(item.Delete());
    // Deleting the item deletes its AppleDouble file too.
    EXPECT_FALSE(qmdtest::PathExists(temp / "._renamed"));
    // A "._" file that is not AppleDouble data is left alone.
    FolderItem other(temp / "other");
    EXPECT_TRUE(other.Delete());
    EXPECT_TRUE(qmdtest::PathExists(temp / "._other"));
}

TEST(FolderItemTest, ModificationDateIsSetOnTheItemItself)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "target", "");
    ASSERT_EQ(::symlink((temp / "target").c_str(), (temp / "link").c_str()), 0);
    const Date date = Date::FromLocalFields({1999, 12, 31, 23, 59, 58});
    const FolderItem link(temp / "link");
    // The date goes on the link itself, so the target's date must differ.
    ASSERT_TRUE(link.SetModificationDate(date));
    EXPECT_EQ(link.ModificationDate(), date);
    EXPECT_NE(FolderItem(temp / "target").ModificationDate(), date);
    // Creation dates cannot be set here and fail with ENOTSUP.
    EXPECT_FALSE(link.SetCreationDate(date));
    EXPECT_EQ(link.LastErrorCode(), ENOTSUP);
}

TEST(FolderItemTest, FinderInformationLivesBesideTheItemOnlyWhenItHoldsSomething)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "data");
    const FolderItem item(temp / "file");
    // Without a "._" file the type reads as four zero bytes.
    EXPECT_EQ(item.MacType(), std::string(4, '\0'));
    // Zero type and creator, as extraction sets them on every file: no file.
    ASSERT_TRUE(item.SetMacType(std::string(4, '\0')));
    ASSERT_TRUE(item.SetMacCreator(std::string(4, '\0')));
    EXPECT_FALSE(qmdtest::PathExists(temp / "._file"));

    // Creator and type are stored separately, and setting one keeps the other.
    ASSERT_TRUE(item.SetMacCreator("ttxt"));
    ASSERT_TRUE(item.SetMacType("TEXT"));
    EXPECT_EQ(item.MacType(), "TEXT");
    EXPECT_EQ(item.MacCreator(), "ttxt");
    EXPECT_TRUE(item.Visible());
    ASSERT_TRUE(item.SetVisible(false));
    EXPECT_FALSE(item.Visible());
    FolderItem::FinderInfo info{};
    ASSERT_TRUE(item.GetFinderInfo(info));
    EXPECT_EQ(info[8], 0x40); // kIsInvisible, big-endian

    // Cleared again, the AppleDouble file goes away.
    ASSERT_TRUE(item.SetFinderInfo(FolderItem::FinderInfo{}));
    EXPECT_FALSE(qmdtest::PathExists(temp / "._file"));
    // A name hidden by its leading "." needs no Finder flag to stay so.
    qmdtest::WriteFile(temp / ".hidden", "data");
    // A leading "." already hides the name, so setting it invisible stores nothing.
    EXPECT_FALSE(FolderItem(temp / ".hidden").Visible());
    ASSERT_TRUE(FolderItem(temp / ".hidden").SetVisible(false));
    EXPECT_FALSE(qmdtest::PathExists(temp / "._.hidden"));
    // Setting a type on a missing item fails.
    EXPECT_FALSE(FolderItem(temp / "missing").SetMacType("TEXT"));
}

TEST(FolderItemTest, LockingTakesWritePermissionAway)
{
    TempFolder temp;
    qmdtest::WriteFile(temp / "file", "data");
    ::chmod((temp / "file").c_str(), 0644);
    const FolderItem item(temp / "file");
    EXPECT_FALSE(item.Locked());
    ASSERT_TRUE(item.SetLocked(true));
    EXPECT_TRUE(item.Locked());
    struct stat st {};
    ::stat((temp / "file").c_str(), &st);
    // Locking clears every write bit: 0644 becomes 0444.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ASSERT_TRUE(item.SetLocked(false));
    EXPECT_FALSE(item.Locked());
}

TEST(FolderItemTest, ReferenceOnlyForAnExistingItem)
{
    TempFolder temp;
    EXPECT_TRUE(FolderItem(temp.Path()).Reference().has_value());
    // Reference has a value only for an item that exists.
    EXPECT_FALSE(FolderItem(temp / "missing").Reference().has_value());
}
