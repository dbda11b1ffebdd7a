// Tests of TemporaryFolder: private, unique names, removed whole without following links.
#include "update/TemporaryFolder.h"

#include "UpdateTestSupport.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace UpdateTest;

TEST(TemporaryFolder, IsPrivateAndGivesNamesNoOtherFileOfTheRunHad)
{
    QTemporaryDir base;
    TemporaryFolder folder(base.path());
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(folder.path().startsWith(base.path() + u'/'));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder.path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const auto first = folder.newFilePath(QStringLiteral("manifest.xml.zip"));
    const auto second = folder.newFilePath(QStringLiteral("manifest.xml.zip"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(exists(*first));

    const auto sub1 = folder.newFolder(QStringLiteral("manifest"));
    const auto sub2 = folder.newFolder(QStringLiteral("manifest"));
    ASSERT_TRUE(sub1 && sub2);
    EXPECT_NE(*sub1, *sub2);
    ASSERT_EQ(::lstat(QFile::encodeName(*sub1).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Removes a folder tree like one an archive extracts (a read-only folder
// among them) with a link out of it; true when the tree is gone and what the
// link points to is untouched.
bool removesExtractedTree(const QString& base, const QString& outside)
{
    const QString kept = outside + QStringLiteral("/keep/me.txt");
    QString path;
    {
        TemporaryFolder folder(base);
        path = folder.path();
        writeFile(path, QStringLiteral("a/b/c.txt"), "x");
        writeFile(path, QStringLiteral("locked/d.txt"), "y");
        if (::chmod(QFile::encodeName(path + QStringLiteral("/locked")).constData(), 0500) != 0
            || ::symlink(QFile::encodeName(outside + QStringLiteral("/keep")).constData(),
                         QFile::encodeName(path + QStringLiteral("/a/link")).constData())
                != 0
            || ::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(path + QStringLiteral("/f")).constData())
                != 0)
            return false;
    }
    return !exists(path) && exists(kept);
}

TEST(TemporaryFolder, IsRemovedWholeAndNeverThroughALink)
{
    QTemporaryDir base;
    QTemporaryDir outside;
    writeFile(outside.path(), QStringLiteral("keep/me.txt"), "mine");
    // Root may delete below a read-only folder; an ordinary user may not.
    for (QTemporaryDir* dir : {&base, &outside})
        ASSERT_EQ(::chmod(QFile::encodeName(dir->path()).constData(), 0777), 0);
    EXPECT_TRUE(asUnprivilegedUser([&] { return removesExtractedTree(base.path(), outside.path()); }));
    EXPECT_TRUE(removesExtractedTree(base.path(), outside.path()));
    EXPECT_EQ(readFile(outside.path() + QStringLiteral("/keep/me.txt")), "mine");
}

TEST(TemporaryFolder, WithoutAFolderGivesNoPaths)
{
    TemporaryFolder folder(QStringLiteral("/nonexistent/qmd-no-such-base"));
    EXPECT_FALSE(folder.isValid());
    EXPECT_FALSE(folder.newFilePath(QStringLiteral("x")));
    EXPECT_FALSE(folder.newFolder(QStringLiteral("x")));
}

} // namespace
