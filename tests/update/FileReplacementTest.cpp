// Tests of FileReplacement: a file is replaced whole or not at all, never written through a link.
#include "update/FileReplacement.h"
#include "update/NoFollowFolder.h"

#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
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

// The names of new copies, made by the class itself: for an ordinary name
// and for one too long to take its own beside the suffix.
TEST_F(FileReplacementTest, TheNamesOfItsNewCopiesAreKnownAsSuch)
{
    for (const QString& name : {QStringLiteral("house.obj"), QString(250, u'n')}) {
        FileReplacement replacement(folder->fd(), name);
        ASSERT_EQ(replacement.error(), 0);
        const QStringList entries = entriesBelow(root);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_TRUE(FileReplacement::isNewCopyName(QFile::encodeName(entries[0].mid(1)))) << qPrintable(entries[0]);
    }
    for (const char* name : {".house.obj.new-a1b2c", ".house.obj.new-a1b2c3d", ".house.obj.new-A1B2C3",
                             "house.obj.new-a1b2c3", "..new-a1b2c3", ".house.obj.old-a1b2c3", ".new-a1b2c", ""})
        EXPECT_FALSE(FileReplacement::isNewCopyName(name)) << name;
}

struct LeftoverCase {
    const char* path; // below the product folder; a folder ends in "/"
    enum Kind { File, LinkOut, Folder } kind;
    bool removed;
};

// What killed runs left is removed below the product folder (itself reached
// through a link here): regular files of the new copies' names, and nothing
// else, never through a link.
TEST_F(FileReplacementTest, TheNewCopiesKilledRunsLeftAreRemovedAndNothingElse)
{
    const QString outside = work.path() + QStringLiteral("/outside");
    writeFile(outside, QStringLiteral(".a.obj.new-a1b2c3"), "not the library's");
    const LeftoverCase cases[] = {
        {"/.library.txt.new-a1b2c3", LeftoverCase::File, true},
        {"/objects/town/.house.png.new-zz9900", LeftoverCase::File, true},
        {"/objects/.new-0abcde", LeftoverCase::File, true},
        {"/objects/town/house.obj", LeftoverCase::File, false},
        {"/.DS_Store", LeftoverCase::File, false},
        {"/objects/.house.obj.new-a1b2c", LeftoverCase::File, false},
        {"/objects/.house.obj.new-A1B2C3", LeftoverCase::File, false},
        {"/objects/house.obj.new-a1b2c3", LeftoverCase::File, false},
        {"/objects/.link.obj.new-a1b2c3", LeftoverCase::LinkOut, false},
        {"/objects/.folder.new-a1b2c3/", LeftoverCase::Folder, false},
        {"/objects/.folder.new-a1b2c3/.a.obj.new-a1b2c3", LeftoverCase::File, false},
        {"/.hidden/.a.obj.new-a1b2c3", LeftoverCase::File, false},
        {"/linked", LeftoverCase::LinkOut, false},
    };
    QStringList expected;
    for (const LeftoverCase& c : cases) {
        const QString path = root + QLatin1String(c.path);
        switch (c.kind) {
        case LeftoverCase::File:
            writeFile(root, QString::fromLatin1(c.path).mid(1), "x");
            break;
        case LeftoverCase::LinkOut:
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(QFile::link(outside, path));
            break;
        case LeftoverCase::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        }
        if (!c.removed)
            expected.append(QLatin1String(c.path));
    }
    for (const QString& path : entriesBelow(root)) {
        if (path.endsWith(u'/') && !expected.contains(path))
            expected.append(path);
    }
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    const QString linkToRoot = work.path() + QStringLiteral("/Quillmandrel");
    ASSERT_TRUE(QFile::link(root, linkToRoot));

    FileReplacement::removeAbandonedCopies(linkToRoot);
    EXPECT_EQ(entriesBelow(root), expected);
    EXPECT_EQ(readFile(outside + QStringLiteral("/.a.obj.new-a1b2c3")), QByteArray("not the library's"));
}

} // namespace
