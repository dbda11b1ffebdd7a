// Tests of FileReplacement: a file is replaced whole or not at all, never written through a link.
#include "update/FileReplacement.h"
#include "update/NoFollowFolder.h"

#include "UpdateTestSupport.h"
#include "../zip/platform/PlatformTestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace UpdateTest;

// The value of the new copies' marker on the file at path (a link is not
// followed); none where it carries none.
std::optional<QByteArray> markerOf(const QString& path)
{
    QByteArray value(256, '\0');
    const ssize_t size = ::lgetxattr(QFile::encodeName(path).constData(), FileReplacement::kMarkerName,
                                     value.data(), std::size_t(value.size()));
    if (size < 0)
        return std::nullopt;
    value.truncate(size);
    return value;
}

const QByteArray kMarker = FileReplacement::kMarkerValue;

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
        // Written beside it, under a name the scan passes over, carrying the
        // marker that proves it a new copy.
        const QStringList entries = entriesBelow(root);
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(entries[0].startsWith(QStringLiteral("/.library.txt.new-"))) << qPrintable(entries[0]);
        EXPECT_EQ(markerOf(root + entries[0]), kMarker);
        EXPECT_EQ(readFile(file), QByteArray("old"));
        EXPECT_TRUE(replacement.commit(true));
    }
    EXPECT_EQ(readFile(file), QByteArray("new text"));
    EXPECT_EQ(entriesBelow(root), QStringList{"/library.txt"});
    // The installed file carries nothing of the marker.
    EXPECT_EQ(markerOf(file), std::nullopt);

    // Dropped without commit: the old copy is all there is.
    {
        FileReplacement replacement(folder->fd(), QStringLiteral("library.txt"));
        replacement.write("never seen");
    }
    EXPECT_EQ(readFile(file), QByteArray("new text"));
    EXPECT_EQ(entriesBelow(root), QStringList{"/library.txt"});

    // Nor does one put in place without a sync.
    {
        FileReplacement replacement(folder->fd(), QStringLiteral("library.txt"));
        EXPECT_TRUE(replacement.write("unsynced"));
        EXPECT_TRUE(replacement.commit(false));
    }
    EXPECT_EQ(readFile(file), QByteArray("unsynced"));
    EXPECT_EQ(markerOf(file), std::nullopt);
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
    enum Kind {
        Copy,       // a new copy a killed run left, moved to this name
        OthersCopy, // the same, another user's
        File,       // a file of the user's
        LinkToCopy, // a link to a killed run's new copy outside
        LinkOut,    // a link to a folder outside
        Folder,
    } kind;
    bool removed;
};

// The new copies a run killed before their commit left in folder: count of
// them, made there by FileReplacement.
QStringList killedRunCopies(const QString& folder, int count)
{
    KilledRun killed([&] {
        int error = 0;
        const std::optional<NoFollowFolder> made = NoFollowFolder::open(folder, {}, false, error);
        for (int i = 0; made && i < count; ++i) {
            auto* copy = new FileReplacement(made->fd(), QStringLiteral("%1.obj").arg(i));
            if (!copy->write("half"))
                return QByteArray();
        }
        return made ? QByteArray("written") : QByteArray();
    });
    EXPECT_EQ(killed.text(), QByteArray("written"));
    killed.kill();
    QStringList copies;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        copies.append(folder + u'/' + name);
    return copies;
}

// What killed runs left is removed below the product folder (itself reached
// through a link here): regular files of the new copies' names that carry
// their marker and belong to the user who sweeps, and nothing else, never
// through a link. Files of the user's that only have such a name (the scan
// passes over them as over every hidden name) stay, and so does another
// user's copy. Swept by the tests' user and, when that is root, by an
// unprivileged one, for whom root's copy is another user's.
TEST_F(FileReplacementTest, TheNewCopiesKilledRunsLeftAreRemovedAndNothingElse)
{
    const LeftoverCase cases[] = {
        {"/.library.txt.new-a1b2c3", LeftoverCase::Copy, true},
        {"/objects/town/.house.png.new-zz9900", LeftoverCase::Copy, true},
        {"/objects/.new-0abcde", LeftoverCase::Copy, true},
        {"/objects/town/house.obj", LeftoverCase::File, false},
        {"/.DS_Store", LeftoverCase::File, false},
        {"/.notes.new-backup", LeftoverCase::File, false},
        {"/.new-draft1", LeftoverCase::File, false},
        {"/objects/.my.obj.new-test01", LeftoverCase::File, false},
        {"/objects/town/.house.obj.new-a1b2c3", LeftoverCase::File, false},
        {"/objects/.other.obj.new-a1b2c3", LeftoverCase::OthersCopy, false},
        {"/objects/.house.obj.new-a1b2c", LeftoverCase::Copy, false},
        {"/objects/.house.obj.new-A1B2C3", LeftoverCase::Copy, false},
        {"/objects/house.obj.new-a1b2c3", LeftoverCase::Copy, false},
        {"/objects/.link.obj.new-a1b2c3", LeftoverCase::LinkOut, false},
        {"/objects/.copy.obj.new-a1b2c3", LeftoverCase::LinkToCopy, false},
        {"/objects/.folder.new-a1b2c3/", LeftoverCase::Folder, false},
        {"/objects/.folder.new-a1b2c3/.a.obj.new-a1b2c3", LeftoverCase::Copy, false},
        {"/.hidden/.a.obj.new-a1b2c3", LeftoverCase::Copy, false},
        {"/linked", LeftoverCase::LinkOut, false},
    };
    // Another user's files can be made only by root.
    const bool privileged = ::geteuid() == 0;
    for (const bool unprivileged : privileged ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        SCOPED_TRACE(unprivileged ? "swept by an unprivileged user" : "swept by the tests' user");
        const QTemporaryDir pass;
        const QString product = pass.path() + QStringLiteral("/product");
        const QString outside = pass.path() + QStringLiteral("/outside");
        const QString made = pass.path() + QStringLiteral("/made");
        QDir().mkpath(product);
        QDir().mkpath(made);
        const auto madeHere = [&](const LeftoverCase& c) { return privileged || c.kind != LeftoverCase::OthersCopy; };
        const auto isCopy = [](const LeftoverCase& c) {
            return c.kind == LeftoverCase::Copy || c.kind == LeftoverCase::OthersCopy;
        };
        const int count = int(std::count_if(std::begin(cases), std::end(cases),
                                            [&](const LeftoverCase& c) { return madeHere(c) && isCopy(c); }));
        QStringList copies = killedRunCopies(made, count + 1);
        ASSERT_EQ(copies.size(), count + 1);
        const auto place = [&](const QString& path) {
            QDir().mkpath(QFileInfo(path).path());
            return QFile::rename(copies.takeLast(), path);
        };
        const QString outsideCopy = outside + QStringLiteral("/.a.obj.new-a1b2c3");
        ASSERT_TRUE(place(outsideCopy));

        QStringList expected;
        QStringList others;
        for (const LeftoverCase& c : cases) {
            if (!madeHere(c))
                continue;
            const QString path = product + QLatin1String(c.path);
            switch (c.kind) {
            case LeftoverCase::Copy:
            case LeftoverCase::OthersCopy:
                ASSERT_TRUE(place(path)) << c.path;
                ASSERT_EQ(markerOf(path), kMarker) << c.path;
                break;
            case LeftoverCase::File:
                writeFile(product, QString::fromLatin1(c.path).mid(1), "x");
                break;
            case LeftoverCase::LinkToCopy:
            case LeftoverCase::LinkOut:
                QDir().mkpath(QFileInfo(path).path());
                ASSERT_TRUE(QFile::link(c.kind == LeftoverCase::LinkOut ? outside : outsideCopy, path));
                break;
            case LeftoverCase::Folder:
                ASSERT_TRUE(QDir().mkpath(path));
                break;
            }
            if (c.kind == LeftoverCase::OthersCopy)
                others.append(path);
            if (!c.removed)
                expected.append(QLatin1String(c.path));
        }
        for (const QString& path : entriesBelow(product)) {
            if (path.endsWith(u'/') && !expected.contains(path))
                expected.append(path);
        }
        std::sort(expected.begin(), expected.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        const QString linkToRoot = pass.path() + QStringLiteral("/Quillmandrel");
        ASSERT_TRUE(QFile::link(product, linkToRoot));

        const uid_t other = unprivileged ? 0 : qmdtest::kUnprivilegedId;
        if (unprivileged)
            qmdtest::GiveToUnprivilegedUser(QFile::encodeName(pass.path()).toStdString());
        for (const QString& path : others)
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), other, other), 0);
        if (unprivileged) {
            ASSERT_TRUE(asUnprivilegedUser([&] {
                if (::access(QFile::encodeName(product).constData(), W_OK | X_OK) != 0)
                    return false;
                FileReplacement::removeAbandonedCopies(linkToRoot);
                return true;
            })) << "the unprivileged user cannot write " << qPrintable(product);
        } else {
            FileReplacement::removeAbandonedCopies(linkToRoot);
        }
        EXPECT_EQ(entriesBelow(product), expected);
        for (const QString& path : others)
            EXPECT_EQ(markerOf(path), kMarker) << qPrintable(path);
        EXPECT_EQ(readFile(outsideCopy), QByteArray("half"));
        EXPECT_EQ(markerOf(outsideCopy), kMarker);
    }
}

// Where the file system refuses user extended attributes (ramfs, mounted in
// a mount namespace of the test's own), a file is replaced all the same and
// carries nothing; only a new copy a killed run left there is never swept,
// having no marker to prove it ours.
TEST_F(FileReplacementTest, WhereTheFileSystemRefusesTheMarkerFilesAreStillReplaced)
{
    enum Outcome { kReplaced, kNotRefused, kNoFolder, kNotMade, kNotCommitted, kWrongContent, kCopySwept };
    const std::string mountPoint = QFile::encodeName(root).toStdString();
    const int outcome = qmdtest::RunInChild(
        [&] {
            return qmdtest::EnterPrivateMountNamespace()
                && ::mount("ramfs", mountPoint.c_str(), "ramfs", 0, nullptr) == 0;
        },
        [&] {
            const QString file = writeFile(root, QStringLiteral("library.txt"), "old");
            if (::lsetxattr(QFile::encodeName(file).constData(), "user.probe", "1", 1, 0) == 0
                || (errno != ENOTSUP && errno != EOPNOTSUPP))
                return int(kNotRefused);
            int error = 0;
            const std::optional<NoFollowFolder> ramfs = NoFollowFolder::open(root, {}, false, error);
            if (!ramfs)
                return int(kNoFolder);
            {
                FileReplacement replacement(ramfs->fd(), QStringLiteral("library.txt"));
                if (replacement.error() != 0)
                    return int(kNotMade);
                if (!replacement.write("new") || !replacement.commit(true))
                    return int(kNotCommitted);
            }
            if (readFile(file) != QByteArray("new") || markerOf(file))
                return int(kWrongContent);
            // As a killed run leaves it: never committed nor dropped.
            auto* left = new FileReplacement(ramfs->fd(), QStringLiteral("house.obj"));
            if (left->error() != 0 || !left->write("half"))
                return int(kNotMade);
            FileReplacement::removeAbandonedCopies(root);
            const QStringList entries = entriesBelow(root);
            return entries.size() == 2 && entries[0].startsWith(QStringLiteral("/.house.obj.new-")) ? int(kReplaced)
                                                                                                : int(kCopySwept);
        });
    if (outcome == -1)
        GTEST_SKIP() << "no private mount namespace to mount ramfs in";
    if (outcome == kNotRefused)
        GTEST_SKIP() << "ramfs takes user extended attributes here";
    EXPECT_EQ(outcome, kReplaced);
}

} // namespace
