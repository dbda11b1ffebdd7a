// Tests of NoFollowFolder: folders of the library reached without passing through a link, files read and removed there.
#include "update/NoFollowFolder.h"

#include "../zip/platform/PlatformTestSupport.h"
#include "UpdateTestSupport.h"

#include "manifest/DiskPath.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

using namespace UpdateTest;

TEST(NoFollowFolder, OpensAndMakesFoldersButNeverPassesThroughALink)
{
    QTemporaryDir work;
    const QString root = work.path() + QStringLiteral("/product");
    const QString outside = work.path() + QStringLiteral("/outside");
    QDir().mkpath(root);
    QDir().mkpath(outside);
    // A link inside root that leads to outside; every refused case below tries to go through it.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked")));
    writeFile(root, QStringLiteral("file"), "a file");

    int error = 0;
    // Empty components open root itself; with a missing "a/b", create=false fails with ENOENT and
    // create=true makes both levels.
    EXPECT_TRUE(NoFollowFolder::open(root, {}, false, error));
    EXPECT_FALSE(NoFollowFolder::open(root, {"a", "b"}, false, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(NoFollowFolder::open(root, {"a", "b"}, true, error));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/a/b")).isDir());

    struct Refused {
        const char* name;
        QStringList components;
        int error; // a link is told from a file
    };
    // "..", a slash inside a name and an empty name are each refused with EINVAL, so every
    // component must be one plain name.
    const Refused refused[] = {
        {"a link on the way", {"linked", "made"}, ELOOP},
        {"a link at the end", {"linked"}, ELOOP},
        {"a file on the way", {"file", "made"}, ENOTDIR},
        {"dot dot", {"..", "outside"}, EINVAL},
        {"a slash inside a name", {"linked/made"}, EINVAL},
        {"empty", {""}, EINVAL},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Refused even with create=true; the check below confirms that nothing was made through
        // the link.
        EXPECT_FALSE(NoFollowFolder::open(root, r.components, true, error));
        EXPECT_EQ(error, r.error);
    }
    EXPECT_EQ(entriesBelow(outside), QStringList());

    // The root itself may be a link: the user may keep the library elsewhere.
    ASSERT_TRUE(QFile::link(root, work.path() + QStringLiteral("/product link")));
    // Only links below root are refused: the root path itself is followed, and "a" was made by the
    // earlier open.
    EXPECT_TRUE(NoFollowFolder::open(work.path() + QStringLiteral("/product link"), {"a"}, false, error));
}

TEST(NoFollowFolder, ReadsAndRemovesOnlyWhatIsThereItself)
{
    QTemporaryDir work;
    const QString root = work.path() + QStringLiteral("/product");
    const QString target = writeFile(work.path(), QStringLiteral("outside.txt"), "outside");
    writeFile(root, QStringLiteral("partial.txt"), "partial");
    // A link in root to a readable file outside, used to show that reads and removals do not
    // follow it.
    ASSERT_TRUE(QFile::link(target, root + QStringLiteral("/link.txt")));
    QDir().mkpath(root + QStringLiteral("/folder"));

    int error = 0;
    const std::optional<NoFollowFolder> folder = NoFollowFolder::open(root, {}, false, error);
    ASSERT_TRUE(folder);
    // The second argument is the most bytes accepted: the 7-byte file is read with a limit of 100
    // and refused with EFBIG when the limit is 6.
    EXPECT_EQ(folder->readFile(QStringLiteral("partial.txt"), 100, error), QByteArray("partial"));
    EXPECT_FALSE(folder->readFile(QStringLiteral("partial.txt"), 6, error));
    EXPECT_EQ(error, EFBIG);
    // ELOOP even though the link's target is a readable file: the link is not followed.
    EXPECT_FALSE(folder->readFile(QStringLiteral("link.txt"), 100, error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_FALSE(folder->readFile(QStringLiteral("folder"), 100, error));
    EXPECT_FALSE(folder->readFile(QStringLiteral("../outside.txt"), 100, error));

    // removeFile returns 0 or an errno value; removing the link leaves its target's content
    // intact.
    EXPECT_EQ(folder->removeFile(QStringLiteral("link.txt")), 0);
    EXPECT_EQ(readFile(target), QByteArray("outside"));
    EXPECT_EQ(folder->removeFile(QStringLiteral("link.txt")), ENOENT);
    EXPECT_EQ(folder->removeFile(QStringLiteral("folder")), EISDIR);
    EXPECT_EQ(folder->removeFile(QStringLiteral("../outside.txt")), EINVAL);
    // entriesBelow marks folders with a trailing slash; only the folder and the regular file are
    // left.
    EXPECT_EQ(entriesBelow(root), (QStringList{"/folder/", "/partial.txt"}));
}

// After permission was denied on the way to a folder or in it, the folder
// that refused: the first one that cannot be entered or read, else the one
// that had to make a missing folder, else the named one when it cannot be
// written; none when the user may enter and write each of them. For the
// user nobody as for anyone, the modes denying everyone.
TEST(NoFollowFolder, FindsTheFolderThatRefusesTheUser)
{
    using Refusal = NoFollowFolder::Refusal;
    // DiskPath::text turns the raw bytes into a QString; the same bytes are made on disk below
    // with mkdir, so each case checks that DiskPath::bytes gives back the very name on disk.
    const QString kLatin1Folder = DiskPath::text("M\xfcnchen");
    struct Case {
        const char* name;
        // Paths are relative to root; the modes are applied after the tree is given to the
        // unprivileged user and restored afterwards.
        QList<QPair<QString, mode_t>> modes; // "" the root itself
        QStringList components;
        std::optional<Refusal> refusal;
    };
    // Depth counts components from root at 0; entry is true when the folder cannot be entered or
    // read and false when it cannot be written. A file or a link on the way yields no refusal,
    // because only permission is judged.
    const Case cases[] = {
        {"every folder the user's", {}, {"objects", "open"}, std::nullopt},
        {"a missing folder made in the user's", {}, {"objects", "new"}, std::nullopt},
        {"a folder not to be written", {{"objects", 0555}}, {"objects"}, Refusal{1, false}},
        {"a folder of the user's inside one not to be written", {{"objects", 0555}}, {"objects", "open"},
         std::nullopt},
        {"a missing folder to be made in one not to be written", {{"objects", 0555}}, {"objects", "new", "newer"},
         Refusal{1, false}},
        {"two folders not to be written, one inside the other", {{"objects", 0555}, {"objects/open", 0555}},
         {"objects", "open"}, Refusal{2, false}},
        {"a folder that cannot be entered", {{"objects", 0}}, {"objects", "open"}, Refusal{1, true}},
        {"a folder that can be searched, not read", {{"objects", 0111}}, {"objects", "open"}, Refusal{1, true}},
        {"a folder that can be read, not searched", {{"objects", 0444}}, {"objects", "open"}, Refusal{1, true}},
        {"the root not to be written", {{"", 0555}}, {}, Refusal{0, false}},
        {"a missing folder to be made in the root not to be written", {{"", 0555}}, {"town"}, Refusal{0, false}},
        {"a folder of the user's in the root not to be written", {{"", 0555}}, {"objects"}, std::nullopt},
        {"the root that cannot be entered", {{"", 0}}, {"objects"}, Refusal{0, true}},
        {"the root that can be read, not searched", {{"", 0444}}, {"objects"}, Refusal{0, true}},
        {"a file on the way", {{"objects", 0555}}, {"objects", "file", "deeper"}, std::nullopt},
        {"a link on the way", {{"objects", 0555}}, {"objects", "linked"}, std::nullopt},
        // A folder is reached by the bytes of its own name, UTF-8 or not.
        {"a folder whose name is not UTF-8 not to be written", {{kLatin1Folder, 0555}}, {kLatin1Folder},
         Refusal{1, false}},
        {"a folder whose name is not UTF-8 that cannot be entered", {{kLatin1Folder, 0}}, {kLatin1Folder, "open"},
         Refusal{1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder work;
        ::chmod(QFile::encodeName(work.path()).constData(), 0755);
        const QString root = work.path() + QStringLiteral("/product");
        // objects/open exists beforehand, while any "new" component is missing, so those cases
        // involve making a folder.
        QDir().mkpath(root + QStringLiteral("/objects/open"));
        const QByteArray latin1Folder = QFile::encodeName(root) + "/M\xfcnchen";
        ::mkdir(latin1Folder.constData(), 0755);
        ::mkdir((latin1Folder + "/open").constData(), 0755);
        writeFile(root, QStringLiteral("objects/file"), "a file");
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/objects/open"), root + QStringLiteral("/objects/linked")));
        // The whole tree becomes the unprivileged user's, so the mode bits alone decide what is
        // refused.
        qmdtest::GiveToUnprivilegedUser(QFile::encodeName(root).toStdString());
        const auto pathOf = [&](const QString& folder) {
            return DiskPath::bytes(folder.isEmpty() ? root : root + u'/' + folder);
        };
        for (const auto& [folder, mode] : c.modes)
            ::chmod(pathOf(folder).constData(), mode);
        // The comparison runs inside the unprivileged call and only a bool comes back; depth and
        // entry are compared only when both sides found a refusal.
        const bool found = asUnprivilegedUser([&] {
            const std::optional<Refusal> refusal = NoFollowFolder::refusal(root, c.components);
            if (refusal.has_value() != c.refusal.has_value())
                return false;
            return !refusal || (refusal->depth == c.refusal->depth && refusal->entry == c.refusal->entry);
        });
        // Modes are restored before the expectation, so the scratch folder can be removed at the
        // end of the iteration whatever the result.
        for (const auto& [folder, mode] : c.modes)
            ::chmod(pathOf(folder).constData(), 0755);
        EXPECT_TRUE(found);
    }
}

} // namespace
