// Tests of FileReplacement: a file is replaced whole or not at all, never written through a link.
#include "update/FileReplacement.h"
#include "update/NoFollowFolder.h"

#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

using namespace UpdateTest;

class FileReplacementTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root);
        int error = 0;
        folder = NoFollowFolder::open(root, {}, false, error);
        ASSERT_TRUE(folder);
    }

    QTemporaryDir work;
    QString root = work.path() + QStringLiteral("/product");
    std::optional<NoFollowFolder> folder;
};

TEST_F(FileReplacementTest, TheOldCopyStandsUntilTheNewOneIsWholeThenItIsReplacedInOneStep)
{
    const QString file = writeFile(root, QStringLiteral("library.txt"), "old");
    {
        FileReplacement replacement(folder->fd(), QStringLiteral("library.txt"));
        ASSERT_EQ(replacement.error(), 0);
        EXPECT_TRUE(replacement.write("new "));
        EXPECT_TRUE(replacement.write("text"));
        // Written beside it, under a name the scan passes over.
        const QStringList entries = entriesBelow(root);
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(entries[0].startsWith(QStringLiteral("/.library.txt.new-"))) << qPrintable(entries[0]);
        EXPECT_EQ(readFile(file), QByteArray("old"));
        EXPECT_TRUE(replacement.commit(true));
    }
    EXPECT_EQ(readFile(file), QByteArray("new text"));
    EXPECT_EQ(entriesBelow(root), QStringList{"/library.txt"});

    // Dropped without commit: the old copy is all there is.
    {
        FileReplacement replacement(folder->fd(), QStringLiteral("library.txt"));
        replacement.write("never seen");
    }
    EXPECT_EQ(readFile(file), QByteArray("new text"));
    EXPECT_EQ(entriesBelow(root), QStringList{"/library.txt"});
}

TEST_F(FileReplacementTest, ALinkIsReplacedNotFollowedAndAFolderIsNotReplaced)
{
    const QString outside = writeFile(work.path(), QStringLiteral("outside.obj"), "outside");
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/oak.obj")));
    FileReplacement overLink(folder->fd(), QStringLiteral("oak.obj"));
    EXPECT_TRUE(overLink.write("oak"));
    EXPECT_TRUE(overLink.commit(false));
    EXPECT_EQ(readFile(outside), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/oak.obj")).isSymLink());
    EXPECT_EQ(readFile(root + QStringLiteral("/oak.obj")), QByteArray("oak"));

    QDir().mkpath(root + QStringLiteral("/objects"));
    FileReplacement overFolder(folder->fd(), QStringLiteral("objects"));
    EXPECT_TRUE(overFolder.write("a file"));
    EXPECT_FALSE(overFolder.commit(false));
    EXPECT_EQ(overFolder.error(), EISDIR);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/objects")).isDir());
    EXPECT_EQ(entriesBelow(root), (QStringList{"/oak.obj", "/objects/"}));
}

TEST_F(FileReplacementTest, AFolderThatCannotBeWrittenKeepsTheOldCopyAndSaysWhy)
{
    const QString file = writeFile(root, QStringLiteral("library.txt"), "old");
    ::chmod(QFile::encodeName(root).constData(), 0555);
    const bool refused = asUnprivilegedUser([&] {
        FileReplacement replacement(folder->fd(), QStringLiteral("library.txt"));
        return !replacement.write("new") && !replacement.commit(true) && replacement.error() == EACCES;
    });
    ::chmod(QFile::encodeName(root).constData(), 0755);
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFile(file), QByteArray("old"));
    EXPECT_EQ(entriesBelow(root), QStringList{"/library.txt"});
}

} // namespace
