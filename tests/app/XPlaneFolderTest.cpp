// Tests of the X-Plane folder test and the search below the Steam folder, on real temporary folders.
#include "XPlaneFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class XPlaneFolderTest : public QObject
{
    Q_OBJECT
private slots:
    void validFolders();
    void nativePaths();
    void componentsMatchWithoutRegardToCaseExactSpellingFirst();
    void searchStopsAtAPathThatIsNotAbsolute();
};

void XPlaneFolderTest::validFolders()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("X"));
    QVERIFY(!XPlaneFolder::isValid(QString()));
    QVERIFY(!XPlaneFolder::isValid(folder));
    QDir().mkpath(folder);
    QVERIFY(!XPlaneFolder::isValid(folder));
    // The name exactly so.
    QDir().mkpath(folder + QStringLiteral("/custom scenery"));
    QVERIFY(!XPlaneFolder::isValid(folder));
    QDir().mkpath(folder + QStringLiteral("/Custom Scenery"));
    QVERIFY(XPlaneFolder::isValid(folder));
    // A link to a folder that holds it is a folder that holds it.
    QVERIFY(QFile::link(folder, root.filePath(QStringLiteral("link"))));
    QVERIFY(XPlaneFolder::isValid(root.filePath(QStringLiteral("link"))));
    QVERIFY(!XPlaneFolder::isValid(folder + QStringLiteral("/Custom Scenery/nothing")));
}

void XPlaneFolderTest::nativePaths()
{
    QCOMPARE(XPlaneFolder::nativePath(QStringLiteral("/a/b/../c/")), QStringLiteral("/a/c"));
    QCOMPARE(XPlaneFolder::nativePath(QStringLiteral("/X-Plane 12")), QStringLiteral("/X-Plane 12"));
    QVERIFY(QDir::isAbsolutePath(XPlaneFolder::nativePath(QStringLiteral("relative"))));
}

void XPlaneFolderTest::componentsMatchWithoutRegardToCaseExactSpellingFirst()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Two spellings of one component: the candidate's own is taken.
    QDir().mkpath(root.filePath(QStringLiteral("steam/steamapps/common/X-Plane 11/Custom Scenery")));
    QDir().mkpath(root.filePath(QStringLiteral("steam/SteamApps/common/X-PLANE 11/Custom Scenery")));
    XPlaneFolder::SteamSearch search = XPlaneFolder::searchSteam(root.path());
    QCOMPARE(search.found, root.filePath(QStringLiteral("steam/SteamApps/common/X-PLANE 11")));
    QVERIFY(!search.unsupportedPath);
    // Only the first candidate was reached: the second is still relative.
    QCOMPARE(search.candidates, (QStringList{root.path() + QStringLiteral("/Steam/SteamApps/common/X-plane 11"),
                                             QStringLiteral("/Steam/SteamApps/common/X-plane 10")}));
}

void XPlaneFolderTest::searchStopsAtAPathThatIsNotAbsolute()
{
    const XPlaneFolder::SteamSearch search = XPlaneFolder::searchSteam(QStringLiteral("nowhere"));
    QVERIFY(search.found.isEmpty());
    QVERIFY(search.unsupportedPath);
    QCOMPARE(search.candidates, (QStringList{QStringLiteral("nowhere/Steam/SteamApps/common/X-plane 11"),
                                             QStringLiteral("/Steam/SteamApps/common/X-plane 10")}));
}

QTEST_GUILESS_MAIN(XPlaneFolderTest)
#include "XPlaneFolderTest.moc"
