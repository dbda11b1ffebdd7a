// Tests of TemporaryFolder: private, unique names, removed whole without following links.
#include "update/TemporaryFolder.h"

#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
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

// A run's folder and a partial download in it, made in a process of its own
// that is then killed or kept alive.
QByteArray runWithADownload(const QString& base)
{
    auto* folder = new TemporaryFolder(base);
    const QByteArray download = QFile::encodeName(folder->path() + QStringLiteral("/file-1"));
    const int fd = ::open(download.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::write(fd, "PK\3\4", 4) != 4)
        return {};
    ::close(fd);
    return QFile::encodeName(folder->path());
}

TEST(TemporaryFolder, TheFoldersOfRunsThatHaveEndedAreRemovedAndNoLiveRunsOne)
{
    QTemporaryDir base;
    QTemporaryDir outside;
    writeFile(outside.path(), QStringLiteral("keep/me.txt"), "mine");
    TemporaryFolder own(base.path());
    ASSERT_TRUE(own.isValid());
    const auto at = [&](const char* name) { return base.path() + u'/' + QLatin1String(name); };

    KilledRun killed([&] { return runWithADownload(base.path()); });
    KilledRun live([&] { return runWithADownload(base.path()); });
    ASSERT_FALSE(killed.text().isEmpty());
    ASSERT_FALSE(live.text().isEmpty());
    killed.kill();
    // Left by a run that locked nothing, with a folder an archive made
    // read-only.
    writeFile(at("quillmandrel-installer-Old123"), QStringLiteral("locked/file-2"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(at("quillmandrel-installer-Old123/locked")).constData(), 0500), 0);
    // Names that only look alike, and what is not a folder of this user's.
    for (const char* name : {"quillmandrel-installer-abc12", "quillmandrel-installer-abc1234",
                             "quillmandrel-installer-", "quillmandrel-installer-ab.123", "other-installer-abc123"})
        writeFile(at(name), QStringLiteral("file-1"), "x");
    writeFile(base.path(), QStringLiteral("quillmandrel-installer-File12"), "a file");
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/keep"), at("quillmandrel-installer-Link12")));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        writeFile(at("quillmandrel-installer-Other1"), QStringLiteral("file-1"), "x");
        ASSERT_EQ(::chown(QFile::encodeName(at("quillmandrel-installer-Other1")).constData(), 65534, 65534), 0);
    }
    const QStringList before = QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    EXPECT_TRUE(TemporaryFolder::removeStaleFolders(own.path()));
    QStringList left = before;
    left.removeOne(QFileInfo(QFile::decodeName(killed.text())).fileName());
    left.removeOne(QStringLiteral("quillmandrel-installer-Old123"));
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), left);
    EXPECT_TRUE(exists(QFile::decodeName(live.text()) + QStringLiteral("/file-1")));
    EXPECT_EQ(readFile(outside.path() + QStringLiteral("/keep/me.txt")), QByteArray("mine"));
    EXPECT_TRUE(own.newFolder(QStringLiteral("still-mine")));

    // Once that run is killed, its folder goes too, and no other run lives.
    live.kill();
    EXPECT_FALSE(TemporaryFolder::removeStaleFolders(own.path()));
    left.removeOne(QFileInfo(QFile::decodeName(live.text())).fileName());
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), left);
    EXPECT_TRUE(left.contains(QFileInfo(own.path()).fileName()));
    EXPECT_EQ(left.contains(QStringLiteral("quillmandrel-installer-Other1")), asRoot);
}

// As an ordinary user, whose folders are locked as root's are.
TEST(TemporaryFolder, AnOrdinaryUserRemovesWhatItsKilledRunsLeft)
{
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0777), 0);
    EXPECT_TRUE(asUnprivilegedUser([&] {
        TemporaryFolder own(base.path());
        QString stale;
        {
            KilledRun killed([&] { return runWithADownload(base.path()); });
            stale = QFile::decodeName(killed.text());
        }
        KilledRun live([&] { return runWithADownload(base.path()); });
        return own.isValid() && exists(stale) && TemporaryFolder::removeStaleFolders(own.path()) && !exists(stale)
            && exists(QFile::decodeName(live.text()));
    }));
}

TEST(TemporaryFolder, WithoutAFolderGivesNoPaths)
{
    TemporaryFolder folder(QStringLiteral("/nonexistent/qmd-no-such-base"));
    EXPECT_FALSE(folder.isValid());
    EXPECT_FALSE(folder.newFilePath(QStringLiteral("x")));
    EXPECT_FALSE(folder.newFolder(QStringLiteral("x")));
}

} // namespace
