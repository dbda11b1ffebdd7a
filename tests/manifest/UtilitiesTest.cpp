// Tests of Utilities and ClassExtensions.
#include "manifest/ClassExtensions.h"
#include "manifest/Utilities.h"

#include "ManifestTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using ManifestTest::writeFile;

// Each byte becomes two uppercase hex digits followed by the separator, so a non-empty separator
// also follows the last byte: 0A FF with ":" gives "0A:FF:". Empty input gives empty text whatever
// the separator is.
TEST(Utilities, BinToHex)
{
    struct Row {
        QByteArray bytes;
        QString separator;
        QString expected;
    } rows[] = {
        {QByteArray("\x00\x01\xAB\xFF", 4), "", "0001ABFF"},
        {QByteArray("\x00\x01\xAB\xFF", 4), " ", "00 01 AB FF "},
        {QByteArray("\x0A\xFF", 2), ":", "0A:FF:"},
        {QByteArray(), ":", ""},
        {QByteArray(), "", ""},
        // Bytes above 0x7F are taken as bytes, never as characters.
        {QByteArray("\xC3\xA4", 2), "", "C3A4"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utilities::binToHex(row.bytes, row.separator), row.expected) << row.expected.toStdString();
}

TEST(Utilities, NormaliseFilePathTurnsOnlyColonsIntoSlashes)
{
    // Only ':' is changed, so doubled slashes, "..", and a trailing slash are kept as they are;
    // callers must not expect a tidied path.
    EXPECT_EQ(Utilities::normaliseFilePath(":objects:trees:a.obj"), "/objects/trees/a.obj");
    EXPECT_EQ(Utilities::normaliseFilePath("/Objects//../a.obj/"), "/Objects//../a.obj/");
    EXPECT_EQ(Utilities::normaliseFilePath("a::b"), "a//b");
}

TEST(Utilities, DeleteContentsOfFolderEmptiesTheTreeAndKeepsTheFolder)
{
    QTemporaryDir scratch;
    const QString folder = scratch.path() + "/product";
    writeFile(folder, "a.obj", "a");
    writeFile(folder, ".hidden", "h");
    writeFile(folder, "objects/trees/oak.obj", "o");
    writeFile(folder, "objects/.DS_Store", "d");
    // A hidden file, a hidden file in a nested folder and a chain of empty folders check that
    // every kind of entry is removed.
    QDir(folder).mkpath("empty/inner");

    Utilities::deleteContentsOfFolder(folder);

    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The listing includes hidden and system entries, so a dot file left behind would fail the
    // check.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    Utilities::deleteContentsOfFolder(folder); // an empty folder: nothing to do
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Utilities, DeleteContentsOfFolderDeletesLinksButNeverWhatTheyPointTo)
{
    QTemporaryDir scratch;
    const QString folder = scratch.path() + "/product";
    const QString elsewhere = scratch.path() + "/elsewhere";
    writeFile(elsewhere, "keep/me.txt", "precious");
    writeFile(folder, "file.txt", "x");
    QDir().mkpath(folder + "/sub");
    // There is a link to a folder, one to a file and one to nowhere; each must be removed as a
    // link, because following the folder link would empty elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/link-to-folder"));
    ASSERT_TRUE(QFile::link(elsewhere + "/keep/me.txt", folder + "/sub/link-to-file"));
    ASSERT_TRUE(QFile::link(scratch.path() + "/nowhere", folder + "/dangling"));

    Utilities::deleteContentsOfFolder(folder);

    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    // The target file still holding its bytes shows that the folder link was removed and not
    // followed.
    EXPECT_EQ(ManifestTest::readFile(elsewhere + "/keep/me.txt"), "precious");
}

// A popup menu as the extension sees one.
struct FakeMenu {
    // SelectByText is used on this type, so it needs no more of a menu than count, itemText and
    // setCurrentIndex.
    QStringList rows;
    int selected = -1;
    int count() const { return int(rows.size()); }
    QString itemText(int row) const { return rows.at(row); }
    void setCurrentIndex(int row) { selected = row; }
};

TEST(ClassExtensions, SelectByTextSelectsTheFirstRowEqualLetterCaseAside)
{
    // The selection starts at row 0, so the test can see whether a text with no match moves it.
    FakeMenu menu{{"Alpha", "Beta", "Beta"}, 0};
    // Two rows read "Beta", and the first one, row 1, is chosen.
    ClassExtensions::SelectByText(menu, "beta");
    EXPECT_EQ(menu.selected, 1);
    // A text with no match leaves the selection where it was, instead of setting it to -1.
    ClassExtensions::SelectByText(menu, "Gamma");
    EXPECT_EQ(menu.selected, 1);
    ClassExtensions::SelectByText(menu, "ALPHA");
    EXPECT_EQ(menu.selected, 0);
    // A prefix does not count as a match.
    ClassExtensions::SelectByText(menu, "Alph");
    EXPECT_EQ(menu.selected, 0);
}

} // namespace
