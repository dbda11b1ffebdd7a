// Tests of the product folder set-up: taking over and removing older folders, creating; mounts, chains of links, folders that refuse the user.
#include "ProductFolder.h"

#include "../zip/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Lists of texts show as text when a comparison fails.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A tree is written as lines: "d path" a folder, "f path" a file (its content
// is its path), "l path -> target" a symbolic link. Paths are relative to
// the test's root; the X-Plane folder is "X-Plane" below it.
void makeTree(const QString &root, const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString kind = line.left(1);
        QString path = line.mid(2);
        QString target;
        if (kind == u"l") {
            const qsizetype arrow = path.indexOf(QLatin1String(" -> "));
            target = path.mid(arrow + 4);
            path = path.left(arrow);
        }
        const QString full = root + u'/' + path;
        QDir().mkpath(QFileInfo(full).path());
        if (kind == u"d") {
            ASSERT_TRUE(QDir().mkpath(full)) << line.toStdString();
        } else if (kind == u"f") {
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << line.toStdString();
            file.write(path.toUtf8());
        } else {
            ASSERT_TRUE(QFile::link(target, full)) << line.toStdString();
        }
    }
}

QString linkTarget(const QString &path)
{
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(target, length));
}

// The tree as makeTree's lines, sorted, without entering links.
QStringList listTree(const QString &root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString path = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            lines << QStringLiteral("l %1 -> %2").arg(path, linkTarget(info.filePath()));
        } else if (info.isDir()) {
            lines << QStringLiteral("d ") + path;
        } else {
            QFile file(info.filePath());
            const bool opened = file.open(QIODevice::ReadOnly);
            const QString content = opened ? QString::fromUtf8(file.readAll()) : QStringLiteral("?");
            // A file whose content is not the path it was written at has moved.
            lines << (content == path ? QStringLiteral("f ") + path
                                      : QStringLiteral("f %1 (from %2)").arg(path, content));
        }
    }
    lines.sort();
    return lines;
}

struct Case
{
    const char *name;
    QStringList before;
    QStringList after;
    ProductFolder::Outcome outcome = ProductFolder::Outcome::Done;
    // The older folder the result names, with the rename's error after ": ".
    QString named = {};
    // Made before the tree, in this order, in a mount namespace of the test's
    // own: "tmpfs path" a small disk, "ro-tmpfs path" an empty one mounted
    // read-only, "bind source -> path" a folder mounted at another place
    // (both folders are made first).
    QStringList mounts = {};
};

std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name;
}

const QString kCs = QStringLiteral("X-Plane/Custom Scenery");

// The outcome as a row writes it: its number, then the older folder it
// names and the error, if any.
QString describe(ProductFolder::Outcome outcome, const QString &named)
{
    return QStringLiteral("outcome %1 %2").arg(int(outcome)).arg(named);
}

QString describe(const ProductFolder::Result &result)
{
    QString named = QFileInfo(result.olderFolder).fileName();
    if (result.error != 0)
        named += (named.isEmpty() ? QString() : QStringLiteral(": ")) + QString::fromLocal8Bit(std::strerror(result.error));
    return describe(result.outcome, named);
}

// Two set-ups of the X-Plane folder below root: each one's outcome, then the
// tree it leaves (a second call finds nothing more to do).
QStringList setUpTwice(const QString &root)
{
    const ProductFolder folder(root + QStringLiteral("/X-Plane"));
    QStringList seen;
    for (int call = 0; call < 2; ++call)
        seen << describe(folder.setUp()) << listTree(root);
    return seen;
}

bool mount(const QString &root, const QString &line)
{
    const qsizetype space = line.indexOf(u' ');
    const qsizetype arrow = line.indexOf(QLatin1String(" -> "));
    const QString target = root + u'/' + (arrow < 0 ? line.mid(space + 1) : line.mid(arrow + 4));
    if (!QDir().mkpath(target))
        return false;
    if (line.startsWith(QLatin1String("tmpfs ")))
        return ::mount("tmpfs", QFile::encodeName(target).constData(), "tmpfs", 0, "size=1m") == 0;
    if (line.startsWith(QLatin1String("ro-tmpfs ")))
        return ::mount("tmpfs", QFile::encodeName(target).constData(), "tmpfs", MS_RDONLY, "size=1m") == 0;
    const QString source = root + u'/' + line.mid(space + 1, arrow - space - 1);
    return QDir().mkpath(source)
           && ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                      nullptr) == 0;
}

// Work run in a child process once prepare, run there first, succeeded;
// the lines it gives come back. Nothing when prepare failed.
std::optional<QStringList> inChild(const std::function<bool()> &prepare, const std::function<QStringList()> &work)
{
    constexpr int kCannot = 77;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (!prepare())
            ::_exit(kCannot);
        const QByteArray text = work().join(u'\n').toUtf8();
        const bool written = ::write(pipe[1], text.constData(), std::size_t(text.size())) == text.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t got = 0;
    while (child > 0 && (got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, qsizetype(got));
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == kCannot)
        return std::nullopt;
    return QString::fromUtf8(text).split(u'\n');
}

// Work run in a child process after the mounts, each in the child's own
// mount namespace, so that nothing outside sees them and they end with it.
// Nothing when the mounts cannot be made here (they need root).
std::optional<QStringList> inMountNamespace(const QString &root, const QStringList &mounts,
                                            const std::function<QStringList()> &work)
{
    return inChild(
        [&] {
            return qmdtest::EnterPrivateMountNamespace()
                   && std::all_of(mounts.begin(), mounts.end(), [&](const QString &line) { return mount(root, line); });
        },
        work);
}

class ProductFolderSetUp : public testing::TestWithParam<Case>
{
};

TEST_P(ProductFolderSetUp, LeavesTheTreeAsExpected)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ProductFolder folder(root.path() + QStringLiteral("/X-Plane"));
    EXPECT_EQ(folder.path(), root.path() + QStringLiteral("/X-Plane/Custom Scenery/Quillmandrel"));

    const auto work = [&] {
        makeTree(root.path(), QStringList{QStringLiteral("d ") + kCs} + GetParam().before);
        return setUpTwice(root.path());
    };
    std::optional<QStringList> seen;
    if (GetParam().mounts.isEmpty()) {
        seen = work();
    } else {
        seen = inMountNamespace(root.path(), GetParam().mounts, work);
        if (!seen)
            GTEST_SKIP() << "cannot mount here (needs root)";
    }
    const QStringList once = QStringList{describe(GetParam().outcome, GetParam().named), QStringLiteral("d X-Plane")}
                             + GetParam().after;
    EXPECT_EQ(*seen, once + once);
}

// "cs" stands for the Custom Scenery folder in the rows below; mounts()
// keeps the lines' order, in() sorts them as listTree does.
QStringList mounts(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines) {
        QString text = QString::fromUtf8(line);
        text.replace(QLatin1String("cs/"), kCs + u'/');
        text.replace(QLatin1String(" cs"), u' ' + kCs);
        out << text;
    }
    return out;
}

QStringList in(std::initializer_list<const char *> lines)
{
    QStringList out = mounts(lines);
    out.sort();
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    MigrationTable, ProductFolderSetUp,
    testing::Values(
        Case{"NothingPresentCreatesAnEmptyProductFolder", {}, in({"d cs", "d cs/Quillmandrel"})},
        Case{"ProductFolderPresentRemovesBothOlderFolders",
             in({"f cs/Quillmandrel/keep.obj", "f cs/Quillmandrel-1.1.0/a/b.obj", "f cs/Quillmandrel-1.0.0/c.obj"}),
             in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"})},
        Case{"NewerOlderFolderIsTakenOverWholeTheOtherRemoved",
             in({"f cs/Quillmandrel-1.1.0/a/b.obj", "f cs/Quillmandrel-1.0.0/c.obj"}),
             in({"d cs", "d cs/Quillmandrel", "d cs/Quillmandrel/a",
                 "f cs/Quillmandrel/a/b.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/a/b.obj)"})},
        Case{"OnlyTheOldestFolderIsTakenOver", in({"f cs/Quillmandrel-1.0.0/c.obj"}),
             in({"d cs", "d cs/Quillmandrel",
                 "f cs/Quillmandrel/c.obj (from X-Plane/Custom Scenery/Quillmandrel-1.0.0/c.obj)"})},
        Case{"OlderFolderThatIsALinkIsRemovedAsALink",
             in({"d cs/Quillmandrel", "f outside/precious.txt", "l cs/Quillmandrel-1.1.0 -> ../../outside"}),
             in({"d cs", "d cs/Quillmandrel", "d outside", "f outside/precious.txt"})},
        Case{"OlderLinkToTheProductFolderLeavesItWhole",
             in({"f cs/Quillmandrel/keep.obj", "l cs/Quillmandrel-1.0.0 -> Quillmandrel"}),
             in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"})},
        // The library kept under an older name or on another disk, with the
        // product folder a link to it: the folder the link leads to is the
        // library, whatever its name, and is never emptied.
        Case{"ProductLinkToAnOlderFolderLeavesItWhole",
             in({"f cs/Quillmandrel-1.1.0/objects/a.obj", "l cs/Quillmandrel -> Quillmandrel-1.1.0"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.1.0", "d cs/Quillmandrel-1.1.0",
                 "d cs/Quillmandrel-1.1.0/objects", "f cs/Quillmandrel-1.1.0/objects/a.obj"})},
        Case{"OlderLinkTakenOverToTheOtherOlderFolderLeavesItWhole",
             in({"f cs/Quillmandrel-1.0.0/objects/a.obj", "l cs/Quillmandrel-1.1.0 -> Quillmandrel-1.0.0"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.0.0", "d cs/Quillmandrel-1.0.0",
                 "d cs/Quillmandrel-1.0.0/objects", "f cs/Quillmandrel-1.0.0/objects/a.obj"})},
        Case{"ProductLinkIntoAnOlderFolderLeavesThatFolderWhole",
             in({"f cs/Quillmandrel-1.0.0/library/a.obj", "f cs/Quillmandrel-1.0.0/readme.txt",
                 "l cs/Quillmandrel -> Quillmandrel-1.0.0/library"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.0.0/library", "d cs/Quillmandrel-1.0.0",
                 "d cs/Quillmandrel-1.0.0/library", "f cs/Quillmandrel-1.0.0/library/a.obj",
                 "f cs/Quillmandrel-1.0.0/readme.txt"})},
        Case{"ProductLinkElsewhereStillRemovesAnOlderFolder",
             in({"f disk/Quillmandrel/a.obj", "l cs/Quillmandrel -> ../../disk/Quillmandrel",
                 "f cs/Quillmandrel-1.1.0/old.obj", "l cs/Quillmandrel-1.0.0 -> ../../disk/Quillmandrel"}),
             in({"d cs", "l cs/Quillmandrel -> ../../disk/Quillmandrel", "d disk", "d disk/Quillmandrel",
                 "f disk/Quillmandrel/a.obj"})},
        // The disk that holds the library is not there: nothing is taken
        // over, removed or made, and the caller is told.
        Case{"ProductLinkToNothingChangesNothing",
             in({"l cs/Quillmandrel -> ../../disk/Quillmandrel", "f cs/Quillmandrel-1.1.0/a.obj",
                 "f cs/Quillmandrel-1.0.0/b.obj"}),
             in({"d cs", "l cs/Quillmandrel -> ../../disk/Quillmandrel", "d cs/Quillmandrel-1.1.0",
                 "f cs/Quillmandrel-1.1.0/a.obj", "d cs/Quillmandrel-1.0.0", "f cs/Quillmandrel-1.0.0/b.obj"}),
             ProductFolder::Outcome::UnreachableLink},
        Case{"EmptyingNeverFollowsALinkInside",
             in({"d cs/Quillmandrel", "f outside/precious.txt", "f cs/Quillmandrel-1.1.0/own.obj",
                 "l cs/Quillmandrel-1.1.0/sub/escape -> ../../../../outside"}),
             in({"d cs", "d cs/Quillmandrel", "d outside", "f outside/precious.txt"})},
        Case{"OlderLinkTakenOverStaysALink",
             in({"f outside/lib.obj", "l cs/Quillmandrel-1.1.0 -> ../../outside"}),
             in({"d cs", "l cs/Quillmandrel -> ../../outside", "d outside", "f outside/lib.obj"})},
        Case{"FileUnderAnOlderNameIsNoFolder", in({"f cs/Quillmandrel-1.1.0"}),
             in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel-1.1.0"})},
        // The rename fails, which the caller is told; nothing is made in
        // the product folder's place and the older folders stay.
        Case{"FileUnderTheProductNameIsNeverReplacedAndOlderFoldersStay",
             in({"f cs/Quillmandrel", "f cs/Quillmandrel-1.1.0/a.obj", "f cs/Quillmandrel-1.0.0/b.obj"}),
             in({"d cs", "f cs/Quillmandrel", "d cs/Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/a.obj",
                 "d cs/Quillmandrel-1.0.0", "f cs/Quillmandrel-1.0.0/b.obj"}),
             ProductFolder::Outcome::OlderFolderNotRenamed, QStringLiteral("Quillmandrel-1.1.0: File exists")},
        // A file in its place: no product folder can be made, which the
        // caller is told with the system's reason.
        Case{"FileUnderTheProductNameAloneIsTold", in({"f cs/Quillmandrel"}), in({"d cs", "f cs/Quillmandrel"}),
             ProductFolder::Outcome::NotCreated, QStringLiteral("File exists")},
        Case{"LinkToNothingUnderAnOlderNameIsLeftAlone", in({"l cs/Quillmandrel-1.0.0 -> gone"}),
             in({"d cs", "d cs/Quillmandrel", "l cs/Quillmandrel-1.0.0 -> gone"})},

        // A link that the product folder's path passes through, at any step
        // of a chain, is part of the way to the library and stays; an older
        // link it does not pass through still goes.
        Case{"ProductLinkThroughAnOlderLinkKeepsTheChain",
             in({"f disk/lib/a.obj", "l cs/Quillmandrel -> Quillmandrel-1.0.0",
                 "l cs/Quillmandrel-1.0.0 -> ../../disk/lib", "l cs/Quillmandrel-1.1.0 -> ../../disk/lib"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.0.0", "l cs/Quillmandrel-1.0.0 -> ../../disk/lib",
                 "d disk", "d disk/lib", "f disk/lib/a.obj"})},
        Case{"ProductLinkIntoAnOlderLinkKeepsTheChain",
             in({"f disk/library/a.obj", "l cs/Quillmandrel -> ./Quillmandrel-1.0.0/library",
                 "l cs/Quillmandrel-1.0.0 -> ../../disk"}),
             in({"d cs", "l cs/Quillmandrel -> ./Quillmandrel-1.0.0/library", "l cs/Quillmandrel-1.0.0 -> ../../disk",
                 "d disk", "d disk/library", "f disk/library/a.obj"})},
        // A link on the way inside an older folder: that folder holds the
        // way to the library and stays whole.
        Case{"ProductLinkThroughALinkInAnOlderFolderLeavesThatFolderWhole",
             in({"f disk/lib/a.obj", "l cs/Quillmandrel -> Quillmandrel-1.0.0/lib",
                 "l cs/Quillmandrel-1.0.0/lib -> ../../../disk/lib", "f cs/Quillmandrel-1.0.0/readme.txt"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.0.0/lib", "d cs/Quillmandrel-1.0.0",
                 "l cs/Quillmandrel-1.0.0/lib -> ../../../disk/lib", "f cs/Quillmandrel-1.0.0/readme.txt", "d disk",
                 "d disk/lib", "f disk/lib/a.obj"})},
        Case{"OlderLinkTakenOverThroughTheOtherOlderLinkKeepsTheChain",
             in({"f disk/lib/a.obj", "l cs/Quillmandrel-1.1.0 -> Quillmandrel-1.0.0",
                 "l cs/Quillmandrel-1.0.0 -> ../../disk/lib"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.0.0", "l cs/Quillmandrel-1.0.0 -> ../../disk/lib",
                 "d disk", "d disk/lib", "f disk/lib/a.obj"})},

        // Mounts. An older folder that is a mount point is another disk (or
        // a folder mounted there), which may hold far more than the library:
        // it is neither renamed nor emptied, and the caller is told. With
        // the product folder missing, nothing else changes either.
        Case{"OlderFolderThatIsAMountPointIsLeftAlone",
             in({"f cs/Quillmandrel-1.1.0/objects/a.obj", "f cs/Quillmandrel-1.1.0/photos/holiday.jpg",
                 "f cs/Quillmandrel-1.0.0/b.obj"}),
             in({"d cs", "d cs/Quillmandrel-1.1.0", "d cs/Quillmandrel-1.1.0/objects",
                 "f cs/Quillmandrel-1.1.0/objects/a.obj", "d cs/Quillmandrel-1.1.0/photos",
                 "f cs/Quillmandrel-1.1.0/photos/holiday.jpg", "d cs/Quillmandrel-1.0.0",
                 "f cs/Quillmandrel-1.0.0/b.obj"}),
             ProductFolder::Outcome::OlderFolderMounted, QStringLiteral("Quillmandrel-1.1.0"),
             mounts({"tmpfs cs/Quillmandrel-1.1.0"})},
        // Beside a product folder, the other older folders still go.
        Case{"OlderFolderThatIsABindMountIsLeftAlone",
             in({"f cs/Quillmandrel/keep.obj", "f cs/Quillmandrel-1.1.0/old.obj", "f disk/photos/holiday.jpg"}),
             in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj", "d cs/Quillmandrel-1.0.0",
                 "f cs/Quillmandrel-1.0.0/holiday.jpg (from disk/photos/holiday.jpg)", "d disk", "d disk/photos",
                 "f disk/photos/holiday.jpg"}),
             ProductFolder::Outcome::OlderFolderMounted, QStringLiteral("Quillmandrel-1.0.0"),
             mounts({"bind disk/photos -> cs/Quillmandrel-1.0.0"})},
        // The product folder a mount of a folder inside an older folder:
        // that older folder holds the library and stays whole.
        Case{"ProductBindMountOfAnOlderSubfolderLeavesThatFolderWhole",
             in({"f cs/Quillmandrel-1.1.0/library/a.obj", "f cs/Quillmandrel-1.1.0/readme.txt",
                 "f cs/Quillmandrel-1.0.0/b.obj"}),
             in({"d cs", "d cs/Quillmandrel",
                 "f cs/Quillmandrel/a.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/library/a.obj)",
                 "d cs/Quillmandrel-1.1.0", "d cs/Quillmandrel-1.1.0/library",
                 "f cs/Quillmandrel-1.1.0/library/a.obj", "f cs/Quillmandrel-1.1.0/readme.txt"}),
             ProductFolder::Outcome::Done, {}, mounts({"bind cs/Quillmandrel-1.1.0/library -> cs/Quillmandrel"})},
        Case{"ProductBindMountOfAnOlderFolderLeavesItWhole",
             in({"f cs/Quillmandrel-1.1.0/a.obj"}),
             in({"d cs", "d cs/Quillmandrel",
                 "f cs/Quillmandrel/a.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/a.obj)",
                 "d cs/Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/a.obj"}),
             ProductFolder::Outcome::Done, {}, mounts({"bind cs/Quillmandrel-1.1.0 -> cs/Quillmandrel"})},
        // Emptying stays on the older folder's own mount: a folder mounted
        // inside it (its source elsewhere keeps what it holds) or a disk,
        // however deep, is left as it is, and so are the folders that hold
        // it; the rest goes.
        Case{"FolderMountedInsideAnOlderFolderKeepsItsSource",
             in({"d cs/Quillmandrel", "f cs/Quillmandrel-1.1.0/a.obj", "f cs/Quillmandrel-1.1.0/objects/b.obj",
                 "f disk/photos/holiday.jpg", "f cs/Quillmandrel-1.0.0/c.obj"}),
             in({"d cs", "d cs/Quillmandrel", "d cs/Quillmandrel-1.1.0", "d cs/Quillmandrel-1.1.0/maps",
                 "f cs/Quillmandrel-1.1.0/maps/holiday.jpg (from disk/photos/holiday.jpg)", "d disk", "d disk/photos",
                 "f disk/photos/holiday.jpg"}),
             ProductFolder::Outcome::Done, {}, mounts({"bind disk/photos -> cs/Quillmandrel-1.1.0/maps"})},
        Case{"DiskMountedDeepInsideAnOlderFolderIsLeftAsItIs",
             in({"d cs/Quillmandrel", "f cs/Quillmandrel-1.1.0/a.obj", "f cs/Quillmandrel-1.1.0/objects/b.obj",
                 "f cs/Quillmandrel-1.1.0/objects/disk/c.obj", "f cs/Quillmandrel-1.1.0/z.obj"}),
             in({"d cs", "d cs/Quillmandrel", "d cs/Quillmandrel-1.1.0", "d cs/Quillmandrel-1.1.0/objects",
                 "d cs/Quillmandrel-1.1.0/objects/disk", "f cs/Quillmandrel-1.1.0/objects/disk/c.obj"}),
             ProductFolder::Outcome::Done, {}, mounts({"tmpfs cs/Quillmandrel-1.1.0/objects/disk"})},
        // The library on a disk mounted under an older name, with the
        // product folder a link to it: the library, never emptied, and
        // nothing to tell.
        Case{"ProductLinkToAMountedOlderFolderLeavesItWhole",
             in({"l cs/Quillmandrel -> Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/objects/a.obj"}),
             in({"d cs", "l cs/Quillmandrel -> Quillmandrel-1.1.0", "d cs/Quillmandrel-1.1.0",
                 "d cs/Quillmandrel-1.1.0/objects", "f cs/Quillmandrel-1.1.0/objects/a.obj"}),
             ProductFolder::Outcome::Done, {}, mounts({"tmpfs cs/Quillmandrel-1.1.0"})},
        // What keeps working on mounts: a product folder on a disk of its
        // own, and an older folder with a disk inside that is taken over
        // whole.
        // The library on a disk mounted read-only: nothing of it could be
        // installed, which the caller is told, and nothing changes.
        Case{"ProductFolderOnAReadOnlyDiskIsNotUsable", in({"f cs/Quillmandrel-1.1.0/a.obj"}),
             in({"d cs", "d cs/Quillmandrel", "d cs/Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/a.obj"}),
             ProductFolder::Outcome::NotUsable, QStringLiteral("Read-only file system"),
             mounts({"ro-tmpfs cs/Quillmandrel"})},
        Case{"ProductFolderOnItsOwnDiskStillRemovesOlderFolders",
             in({"f cs/Quillmandrel/keep.obj", "f cs/Quillmandrel-1.1.0/a/b.obj", "f cs/Quillmandrel-1.0.0/c.obj"}),
             in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}), ProductFolder::Outcome::Done, {},
             mounts({"tmpfs cs/Quillmandrel"})},
        Case{"CustomSceneryOnADiskOfItsOwn",
             in({"f cs/Quillmandrel-1.1.0/a.obj", "f cs/Quillmandrel-1.0.0/b.obj"}),
             in({"d cs", "d cs/Quillmandrel",
                 "f cs/Quillmandrel/a.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/a.obj)"}),
             ProductFolder::Outcome::Done, {}, mounts({"tmpfs cs"})},
        Case{"OlderFolderWithADiskInsideIsTakenOverWhole",
             in({"f cs/Quillmandrel-1.1.0/a.obj", "f cs/Quillmandrel-1.1.0/disk/b.obj"}),
             in({"d cs", "d cs/Quillmandrel",
                 "f cs/Quillmandrel/a.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/a.obj)",
                 "d cs/Quillmandrel/disk",
                 "f cs/Quillmandrel/disk/b.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/disk/b.obj)"}),
             ProductFolder::Outcome::Done, {}, mounts({"tmpfs cs/Quillmandrel-1.1.0/disk"})}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Folders that refuse the user, each a line "HOW path" (paths as the rows
// write them): "root MODE" another user's (root's, with that mode; the
// set-up then runs as the user nobody), "mode MODE" the user's own with
// that mode, "immutable" made immutable (chattr +i, which binds root too).
struct RefusingCase
{
    const char *name;
    QStringList locks;
    QStringList before;
    QStringList after;
    ProductFolder::Outcome outcome;
    QString named = {};
};

std::ostream &operator<<(std::ostream &out, const RefusingCase &c)
{
    return out << c.name;
}

class ProductFolderAmongRefusingFolders : public testing::TestWithParam<RefusingCase>
{
};

// The set-up runs in a child process: as the user nobody (when the tests run
// as root) where a folder is another's or its mode refuses, else as root.
TEST_P(ProductFolderAmongRefusingFolders, TellsWhatCannotBeMadeOrUsedAndTakesWhatIsThere)
{
    const RefusingCase &c = GetParam();
    const bool root = ::geteuid() == 0;
    bool unprivileged = false;
    for (const QString &lock : c.locks) {
        if (!lock.startsWith(QLatin1String("immutable ")))
            unprivileged = true;
        if (!lock.startsWith(QLatin1String("mode ")) && !root)
            GTEST_SKIP() << "needs root";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeTree(dir.path(), QStringList{QStringLiteral("d ") + kCs} + c.before);
    if (unprivileged)
        qmdtest::GiveToUnprivilegedUser(dir.path().toStdString());
    std::vector<std::string> locked;
    const auto unlock = [&] {
        for (auto path = locked.rbegin(); path != locked.rend(); ++path) {
            if (root)
                qmdtest::SetImmutable(*path, false);
            ::chmod(path->c_str(), 0755);
        }
    };
    auto unlocked = qScopeGuard(unlock);
    for (const QString &lock : c.locks) {
        const QString how = lock.section(u' ', 0, 0);
        const bool immutable = how == u"immutable";
        const std::string path =
            QFile::encodeName(dir.path() + u'/' + lock.section(u' ', immutable ? 1 : 2)).toStdString();
        locked.push_back(path);
        if (immutable) {
            if (!qmdtest::SetImmutable(path, true))
                GTEST_SKIP() << "this file system takes no immutable attribute";
            continue;
        }
        if (how == u"root") {
            ASSERT_EQ(::lchown(path.c_str(), 0, 0), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), mode_t(lock.section(u' ', 1, 1).toUInt(nullptr, 8))), 0);
    }

    const ProductFolder folder(dir.path() + QStringLiteral("/X-Plane"));
    const std::optional<QStringList> seen = inChild(
        [&] { return !unprivileged || !root || qmdtest::BecomeUnprivilegedUser(); },
        [&] { return QStringList{describe(folder.setUp())}; });
    unlock();
    unlocked.dismiss();
    ASSERT_TRUE(seen) << "cannot become the user nobody";
    const QStringList expected = QStringList{describe(c.outcome, c.named), QStringLiteral("d X-Plane")} + c.after;
    EXPECT_EQ(*seen + listTree(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    RefusingTable, ProductFolderAmongRefusingFolders,
    testing::Values(
        // "Custom Scenery" refuses. The product folder cannot be made: told,
        // nothing made.
        RefusingCase{"AnotherUsersCustomSceneryCannotTakeTheProductFolder", mounts({"root 0755 cs"}), {}, in({"d cs"}),
                     ProductFolder::Outcome::NotCreated, QStringLiteral("Permission denied")},
        RefusingCase{"ACustomSceneryTheUserMayNotWriteCannotTakeTheProductFolder", mounts({"mode 0555 cs"}), {},
                     in({"d cs"}), ProductFolder::Outcome::NotCreated, QStringLiteral("Permission denied")},
        RefusingCase{"AnImmutableCustomSceneryCannotTakeTheProductFolder", mounts({"immutable cs"}), {}, in({"d cs"}),
                     ProductFolder::Outcome::NotCreated, QStringLiteral("Operation not permitted")},
        // A product folder that is there is taken as it is: its own files may
        // well be the user's to write.
        RefusingCase{"AProductFolderInAnotherUsersCustomSceneryIsTaken", mounts({"root 0755 cs"}),
                     in({"f cs/Quillmandrel/keep.obj"}), in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}),
                     ProductFolder::Outcome::Done},
        RefusingCase{"AProductFolderInACustomSceneryTheUserMayNotWriteIsTaken", mounts({"mode 0555 cs"}),
                     in({"f cs/Quillmandrel/keep.obj"}), in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}),
                     ProductFolder::Outcome::Done},
        RefusingCase{"AProductFolderInAnImmutableCustomSceneryIsTaken", mounts({"immutable cs"}),
                     in({"f cs/Quillmandrel/keep.obj"}), in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}),
                     ProductFolder::Outcome::Done},
        // Taking over keeps its own ways: a rename that fails is told as
        // before; an older folder beside the product folder is emptied as far
        // as it can be, and stays (a deletion that fails tells nothing).
        RefusingCase{"AnOlderFolderThatCannotBeRenamedIsToldAsBefore", mounts({"mode 0555 cs"}),
                     in({"f cs/Quillmandrel-1.1.0/a.obj"}),
                     in({"d cs", "d cs/Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/a.obj"}),
                     ProductFolder::Outcome::OlderFolderNotRenamed, QStringLiteral("Quillmandrel-1.1.0: Permission denied")},
        RefusingCase{"AnOlderFolderBesideTheProductFolderIsEmptiedAndStays", mounts({"mode 0555 cs"}),
                     in({"f cs/Quillmandrel/keep.obj", "f cs/Quillmandrel-1.0.0/old/b.obj"}),
                     in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj", "d cs/Quillmandrel-1.0.0"}),
                     ProductFolder::Outcome::Done},

        // The product folder itself refuses: the install could write none of
        // its files, so the set-up tells why, with the system's reason, and
        // changes nothing, in it or beside it.
        RefusingCase{"AnotherUsersProductFolderOpenToAllIsNotUsable",
                     mounts({"root 0755 cs", "root 0755 cs/Quillmandrel"}), in({"f cs/Quillmandrel/keep.obj"}),
                     in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}), ProductFolder::Outcome::NotUsable,
                     QStringLiteral("Permission denied")},
        RefusingCase{"AnotherUsersPrivateProductFolderIsNotUsable",
                     mounts({"root 0755 cs", "root 0700 cs/Quillmandrel"}), in({"f cs/Quillmandrel/keep.obj"}),
                     in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}), ProductFolder::Outcome::NotUsable,
                     QStringLiteral("Permission denied")},
        RefusingCase{"AProductFolderTheUserMayNotWriteIsNotUsable", mounts({"mode 0555 cs/Quillmandrel"}),
                     in({"f cs/Quillmandrel/keep.obj"}), in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}),
                     ProductFolder::Outcome::NotUsable, QStringLiteral("Permission denied")},
        RefusingCase{"AnImmutableProductFolderIsNotUsable", mounts({"immutable cs/Quillmandrel"}),
                     in({"f cs/Quillmandrel/keep.obj"}), in({"d cs", "d cs/Quillmandrel", "f cs/Quillmandrel/keep.obj"}),
                     ProductFolder::Outcome::NotUsable, QStringLiteral("Operation not permitted")},
        // Until it is mended, the older folders beside it stay as they are.
        RefusingCase{"OlderFoldersStayBesideAProductFolderThatIsNotUsable", mounts({"root 0755 cs/Quillmandrel"}),
                     in({"d cs/Quillmandrel", "f cs/Quillmandrel-1.1.0/a.obj", "f cs/Quillmandrel-1.0.0/b.obj"}),
                     in({"d cs", "d cs/Quillmandrel", "d cs/Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/a.obj",
                         "d cs/Quillmandrel-1.0.0", "f cs/Quillmandrel-1.0.0/b.obj"}),
                     ProductFolder::Outcome::NotUsable, QStringLiteral("Permission denied")},
        // A link is followed: to another user's folder, the library cannot be
        // written either.
        RefusingCase{"AProductLinkToAnotherUsersFolderIsNotUsable", mounts({"root 0755 disk/Quillmandrel"}),
                     in({"f disk/Quillmandrel/a.obj", "l cs/Quillmandrel -> ../../disk/Quillmandrel"}),
                     in({"d cs", "l cs/Quillmandrel -> ../../disk/Quillmandrel", "d disk", "d disk/Quillmandrel",
                         "f disk/Quillmandrel/a.obj"}),
                     ProductFolder::Outcome::NotUsable, QStringLiteral("Permission denied")},
        // An older folder of another user's, taken over: the rename leaves it
        // that user's, which is told.
        RefusingCase{"AnotherUsersOlderFolderTakenOverIsNotUsable", mounts({"root 0755 cs/Quillmandrel-1.1.0"}),
                     in({"f cs/Quillmandrel-1.1.0/a.obj"}),
                     in({"d cs", "d cs/Quillmandrel",
                         "f cs/Quillmandrel/a.obj (from X-Plane/Custom Scenery/Quillmandrel-1.1.0/a.obj)"}),
                     ProductFolder::Outcome::NotUsable, QStringLiteral("Permission denied")},
        // A link to the user's own folder elsewhere is usable, in another
        // user's "Custom Scenery" too.
        RefusingCase{"AProductLinkToTheUsersOwnFolderIsTaken", mounts({"root 0755 cs"}),
                     in({"f disk/Quillmandrel/a.obj", "l cs/Quillmandrel -> ../../disk/Quillmandrel"}),
                     in({"d cs", "l cs/Quillmandrel -> ../../disk/Quillmandrel", "d disk", "d disk/Quillmandrel",
                         "f disk/Quillmandrel/a.obj"}),
                     ProductFolder::Outcome::Done}),
    [](const testing::TestParamInfo<RefusingCase> &info) { return std::string(info.param.name); });

TEST(ProductFolder, FollowsTheXPlaneFolderAndTouchesNothingInTheOldOne)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    makeTree(root.path(), {QStringLiteral("d A/Custom Scenery"), QStringLiteral("d B/Custom Scenery/Quillmandrel-1.0.0")});
    EXPECT_EQ(ProductFolder(root.path() + QStringLiteral("/A")).setUp().outcome, ProductFolder::Outcome::Done);
    const ProductFolder second(root.path() + QStringLiteral("/B/"));
    EXPECT_EQ(second.path(), root.path() + QStringLiteral("/B/Custom Scenery/Quillmandrel"));
    EXPECT_EQ(second.setUp().outcome, ProductFolder::Outcome::Done);
    EXPECT_EQ(listTree(root.path()),
              (QStringList{"d A", "d A/Custom Scenery", "d A/Custom Scenery/Quillmandrel", "d B", "d B/Custom Scenery",
                           "d B/Custom Scenery/Quillmandrel"}));
}

} // namespace
