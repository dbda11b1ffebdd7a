// Tests of the product folder set-up: locating, taking over and removing older folders, creating.
#include "ProductFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>
#include <unistd.h>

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
};

std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name;
}

const QString kCs = QStringLiteral("X-Plane/Custom Scenery");

class ProductFolderSetUp : public testing::TestWithParam<Case>
{
};

TEST_P(ProductFolderSetUp, LeavesTheTreeAsExpected)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    makeTree(root.path(), QStringList{QStringLiteral("d ") + kCs} + GetParam().before);

    const ProductFolder folder(root.path() + QStringLiteral("/X-Plane"));
    EXPECT_EQ(folder.path(), root.path() + QStringLiteral("/X-Plane/Custom Scenery/Quillmandrel"));
    EXPECT_EQ(folder.setUp(), GetParam().outcome);
    EXPECT_EQ(listTree(root.path()), QStringList{QStringLiteral("d X-Plane")} + GetParam().after);

    // A second call finds nothing more to do.
    EXPECT_EQ(folder.setUp(), GetParam().outcome);
    EXPECT_EQ(listTree(root.path()), QStringList{QStringLiteral("d X-Plane")} + GetParam().after);
}

// "cs" stands for the Custom Scenery folder in the rows below.
QStringList in(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines) {
        QString text = QString::fromUtf8(line);
        text.replace(QLatin1String("cs/"), kCs + u'/');
        text.replace(QLatin1String(" cs"), u' ' + kCs);
        out << text;
    }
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
        Case{"FileUnderTheProductNameIsNeverReplacedAndOlderFoldersStay",
             in({"f cs/Quillmandrel", "f cs/Quillmandrel-1.1.0/a.obj"}),
             in({"d cs", "f cs/Quillmandrel", "d cs/Quillmandrel-1.1.0", "f cs/Quillmandrel-1.1.0/a.obj"})},
        Case{"LinkToNothingUnderAnOlderNameIsLeftAlone", in({"l cs/Quillmandrel-1.0.0 -> gone"}),
             in({"d cs", "d cs/Quillmandrel", "l cs/Quillmandrel-1.0.0 -> gone"})}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(ProductFolder, FollowsTheXPlaneFolderAndTouchesNothingInTheOldOne)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    makeTree(root.path(), {QStringLiteral("d A/Custom Scenery"), QStringLiteral("d B/Custom Scenery/Quillmandrel-1.0.0")});
    ProductFolder(root.path() + QStringLiteral("/A")).setUp();
    const ProductFolder second(root.path() + QStringLiteral("/B/"));
    EXPECT_EQ(second.path(), root.path() + QStringLiteral("/B/Custom Scenery/Quillmandrel"));
    second.setUp();
    EXPECT_EQ(listTree(root.path()),
              (QStringList{"d A", "d A/Custom Scenery", "d A/Custom Scenery/Quillmandrel", "d B", "d B/Custom Scenery",
                           "d B/Custom Scenery/Quillmandrel"}));
}

} // namespace
