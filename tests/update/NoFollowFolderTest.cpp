// Tests of NoFollowFolder: folders of the library reached without passing through a link, files read and removed there.
#include "update/NoFollowFolder.h"

#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

using namespace UpdateTest;

TEST(NoFollowFolder, OpensAndMakesFoldersButNeverPassesThroughALink)
{
    QTemporaryDir work;
    const QString root = work.path() + QStringLiteral("/product");
    const QString outside = work.path() + QStringLiteral("/outside");
    QDir().mkpath(root);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked")));
    writeFile(root, QStringLiteral("file"), "a file");

    int error = 0;
    EXPECT_TRUE(NoFollowFolder::open(root, {}, false, error));
    EXPECT_FALSE(NoFollowFolder::open(root, {"a", "b"}, false, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(NoFollowFolder::open(root, {"a", "b"}, true, error));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/a/b")).isDir());

    struct Refused {
        const char* name;
        QStringList components;
    };
    const Refused refused[] = {
        {"a link on the way", {"linked", "made"}},
        {"a link at the end", {"linked"}},
        {"a file on the way", {"file", "made"}},
        {"dot dot", {"..", "outside"}},
        {"a slash inside a name", {"linked/made"}},
        {"empty", {""}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(NoFollowFolder::open(root, r.components, true, error));
        EXPECT_NE(error, 0);
    }
    EXPECT_EQ(entriesBelow(outside), QStringList());

    // The root itself may be a link: the user may keep the library elsewhere.
    ASSERT_TRUE(QFile::link(root, work.path() + QStringLiteral("/product link")));
    EXPECT_TRUE(NoFollowFolder::open(work.path() + QStringLiteral("/product link"), {"a"}, false, error));
}

TEST(NoFollowFolder, ReadsAndRemovesOnlyWhatIsThereItself)
{
    QTemporaryDir work;
    const QString root = work.path() + QStringLiteral("/product");
    const QString target = writeFile(work.path(), QStringLiteral("outside.txt"), "outside");
    writeFile(root, QStringLiteral("partial.txt"), "partial");
    ASSERT_TRUE(QFile::link(target, root + QStringLiteral("/link.txt")));
    QDir().mkpath(root + QStringLiteral("/folder"));

    int error = 0;
    const std::optional<NoFollowFolder> folder = NoFollowFolder::open(root, {}, false, error);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->readFile(QStringLiteral("partial.txt"), 100, error), QByteArray("partial"));
    EXPECT_FALSE(folder->readFile(QStringLiteral("partial.txt"), 6, error));
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(folder->readFile(QStringLiteral("link.txt"), 100, error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_FALSE(folder->readFile(QStringLiteral("folder"), 100, error));
    EXPECT_FALSE(folder->readFile(QStringLiteral("../outside.txt"), 100, error));

    EXPECT_EQ(folder->removeFile(QStringLiteral("link.txt")), 0);
    EXPECT_EQ(readFile(target), QByteArray("outside"));
    EXPECT_EQ(folder->removeFile(QStringLiteral("link.txt")), ENOENT);
    EXPECT_EQ(folder->removeFile(QStringLiteral("folder")), EISDIR);
    EXPECT_EQ(folder->removeFile(QStringLiteral("../outside.txt")), EINVAL);
    EXPECT_EQ(entriesBelow(root), (QStringList{"/folder/", "/partial.txt"}));
}

} // namespace
