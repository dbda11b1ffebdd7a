// Tests of the application object: start-up, preferences, placeholders, menu commands.
#include "App.h"
#include "Fakes.h"
#include "WebAddress.h"
#include "WizardEngine.h"

#include "MenuBar1.h"
#include "Texts.h"
#include "wndAbout.h"
#include "wndMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

// Each private slot is a test, and each slot ending in _data supplies the rows that the slot of
// the same name reads with QFETCH. Every test builds its own App over a fresh
// MemoryPreferencesStore and RecordingPageWork, so no preferences, windows or recorded work carry
// over from one test to the next.
class AppTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholders_data();
    void placeholders();

    void platformIsRecordedBeforeTheWindowOpens();
    void preReleaseWarningShowsOnlyOnPreReleaseBuilds_data();
    void preReleaseWarningShowsOnlyOnPreReleaseBuilds();
    void preferencesAndFolderAtOpen_data();
    void preferencesAndFolderAtOpen();
    void closingSavesThePreferences();
    void oneMainWindowPerApplication();

    void quitItemAsksToQuit();
    void aboutItemShowsOneAboutWindow();
    void webAddresses();
};

void AppTest::placeholders_data()
{
    // Each row gives a text holding ${n} placeholders, the values for ${1}, ${2} and so on, and
    // the text expected after filling them in.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");

    const QString deleting = Text::wndMain::kDeletingFiles.englishText();
    // With no values, a placeholder is left exactly as written rather than emptied.
    QTest::newRow("no values keep ${1}") << "a ${1} b" << QStringList() << "a ${1} b";
    QTest::newRow("three values") << deleting << QStringList{"/a/b.obj", "2", "7"}
                                  << QStringLiteral("Deleting file /a/b.obj (2 of 7)\u2026");
    QTest::newRow("one value leaves ${2} and ${3}")
        << deleting << QStringList{"/x"} << QStringLiteral("Deleting file /x (${2} of ${3})\u2026");
    // Placeholder numbers are read whole: ${10} takes the tenth value "j" and ${11} the eleventh
    // "k", while "${1}0" is ${1} followed by a plain 0, giving "a0".
    QTest::newRow("ten and eleven are whole numbers")
        << "${10}|${11}|${1}|${1}0" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}
        << "j|k|a|a0";
    // Together with the next row, this pins the order of filling: ${1} becomes "${2}", and ${2} is
    // filled later, giving "word"; in the next row ${2} becomes "${1}", whose turn has already
    // passed, so it stays.
    QTest::newRow("a value holding a later placeholder is filled")
        << "${1}" << QStringList{"${2}", "word"} << "word";
    QTest::newRow("a value holding an earlier placeholder stays")
        << "${2}" << QStringList{"word", "${1}"} << "${1}";
    QTest::newRow("moved and repeated") << "${2} before ${1}, ${2} again" << QStringList{"one", "two"}
                                        << "two before one, two again";
    QTest::newRow("a value for no placeholder is ignored") << "plain" << QStringList{"x"} << "plain";
    // Only "${", then digits for a number of at least 1, then "}" counts as a placeholder; the
    // forms listed here are left untouched.
    QTest::newRow("not placeholders") << "$1 ${0} ${x} {1} ${ 1}" << QStringList{"v"} << "$1 ${0} ${x} {1} ${ 1}";
    QTest::newRow("two lines") << Text::wndMain::kDownloadingFiles.englishText() << QStringList{"/p.dds", "1", "10"}
                               << QStringLiteral("Downloading file 1 of 10:\n/p.dds\u2026");
    QTest::newRow("empty text") << "" << QStringList{"v"} << "";
}

void AppTest::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(App::processParameterizedString(text, values), expected);
}

// installMenuBar comes before Event_Open so that the window's menu bar holds the "FileQuit" item
// checked at the end. The "Linux" values assume the tests run on Linux.
void AppTest::platformIsRecordedBeforeTheWindowOpens()
{
    MemoryPreferencesStore store;
    RecordingPageWork work;
    App app(BuildVersion::current(), store, work);
    QVERIFY(app.pPlatform().isEmpty());
    app.installMenuBar();
    app.Event_Open();
    QCOMPARE(app.pPlatform(), QStringLiteral("Linux"));
    QVERIFY(app.mainWindow().isVisible());
    // Built by the window's open handler: it saw the platform name.
    QCOMPARE(app.wizard().userAgent(), QStringLiteral("Quillmandrel Installer 2.7.0 Linux"));
    QCOMPARE(app.mainWindow().menuBar1()->item("FileQuit")->text(), QStringLiteral("&Quit"));
}

void AppTest::preReleaseWarningShowsOnlyOnPreReleaseBuilds_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("shown");
    // Only a Final build hides the pre-release label; every other stage shows it.
    QTest::newRow("final") << int(BuildVersion::Stage::Final) << false;
    QTest::newRow("beta") << int(BuildVersion::Stage::Beta) << true;
    QTest::newRow("alpha") << int(BuildVersion::Stage::Alpha) << true;
    QTest::newRow("development") << int(BuildVersion::Stage::Development) << true;
}

void AppTest::preReleaseWarningShowsOnlyOnPreReleaseBuilds()
{
    QFETCH(int, stage);
    QFETCH(bool, shown);
    MemoryPreferencesStore store;
    RecordingPageWork work;
    BuildVersion version = BuildVersion::current();
    version.stage = BuildVersion::Stage(stage);
    App app(version, store, work);
    // Decided when the window opens, before it is shown.
    QCOMPARE(app.mainWindow().lblPreRelease()->isVisibleTo(&app.mainWindow()), shown);
    app.Event_Open();
    // After Event_Open the window itself is on screen, so isVisible now gives the same answer as
    // isVisibleTo did before.
    QCOMPARE(app.mainWindow().lblPreRelease()->isVisible(), shown);
}

void AppTest::preferencesAndFolderAtOpen_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QVariantList>("contents");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("folder");

    // The list alternates keys and values for dictionaryOf, and described is what describe() gives
    // for the dictionary that results: "key: kind value" for each item, in stored order. A key the
    // app does not use ("Unknown") is still kept.
    const QVariantList folder{"XPlanePath", "/nowhere/X-Plane 11", "Seasons", "sam", "Unknown", true};
    const QStringList described{"XPlanePath: text /nowhere/X-Plane 11", "Seasons: text sam", "Unknown: true"};
    QTest::newRow("first run, no file") << false << false << QVariantList() << QStringList() << "";
    // The folder is taken from the preferences as stored, even though the path does not exist.
    QTest::newRow("folder restored without a test") << true << false << folder << described << "/nowhere/X-Plane 11";
    QTest::newRow("empty path leaves no folder")
        << true << false << QVariantList{"XPlanePath", ""} << QStringList{"XPlanePath: text "} << "";
    QTest::newRow("a path that is no text leaves no folder")
        << true << false << QVariantList{"XPlanePath", 7} << QStringList{"XPlanePath: integer 7"} << "";
    QTest::newRow("keys compare without regard to case")
        << true << false << QVariantList{"xplanepath", "/x"} << QStringList{"xplanepath: text /x"} << "/x";
    // The store reports a file but fails to read it, so the preferences end up empty and no folder
    // is set.
    QTest::newRow("unreadable file: nothing of it survives") << true << true << folder << QStringList() << "";
}

void AppTest::preferencesAndFolderAtOpen()
{
    QFETCH(bool, stored);
    QFETCH(bool, unreadable);
    QFETCH(QVariantList, contents);
    QFETCH(QStringList, expected);
    QFETCH(QString, folder);
    MemoryPreferencesStore store;
    store.stored = stored;
    store.unreadable = unreadable;
    store.contents = dictionaryOf(contents);
    RecordingPageWork work;
    App app(BuildVersion::current(), store, work);
    app.Event_Open();
    QCOMPARE(describe(app.pPreferences()), expected);
    QCOMPARE(app.pXPlaneFolder(), folder);
    // The first page shows whatever the preferences held.
    QCOMPARE(app.wizard().currentPage(), 0);
}

// The test expects exactly one save, at Event_Close. Items already held keep their place, and a
// key added while the app runs comes after them.
void AppTest::closingSavesThePreferences()
{
    MemoryPreferencesStore store;
    store.stored = true;
    store.contents = dictionaryOf({"Unknown", "kept"});
    RecordingPageWork work;
    App app(BuildVersion::current(), store, work);
    app.Event_Open();
    app.pPreferences().setValue(QStringLiteral("Seasons"), QStringLiteral("disabled"));
    app.Event_Close();
    QCOMPARE(store.saves.size(), 1);
    QCOMPARE(store.saves.first(), (QStringList{"Unknown: text kept", "Seasons: text disabled"}));
}

// Before Event_Open the window exists but is hidden, and mainWindow() returns the same object on
// every call. The wizard keeps one completion flag for each of its seven panels.
void AppTest::oneMainWindowPerApplication()
{
    MemoryPreferencesStore store;
    RecordingPageWork work;
    App app(BuildVersion::current(), store, work);
    wndMain *first = &app.mainWindow();
    QVERIFY(first->isHidden());
    QCOMPARE(&app.mainWindow(), first);
    QCOMPARE(app.wizard().pPanelCompleted().size(), 7);
}

void AppTest::quitItemAsksToQuit()
{
    MemoryPreferencesStore store;
    RecordingPageWork work;
    App app(BuildVersion::current(), store, work);
    app.installMenuBar();
    app.Event_Open();
    // The spy only counts the quitRequested signal, so triggering the item does not end the test
    // process.
    QSignalSpy quit(&app, &App::quitRequested);
    app.mainWindow().menuBar1()->item("FileQuit")->trigger();
    QCOMPARE(quit.count(), 1);
}

void AppTest::aboutItemShowsOneAboutWindow()
{
    MemoryPreferencesStore store;
    RecordingPageWork work;
    App app(BuildVersion::current(), store, work);
    app.installMenuBar();
    app.Event_Open();
    QAction *about = app.mainWindow().menuBar1()->item("HelpAbout");
    QAction *close = app.mainWindow().menuBar1()->item("FileClose");
    QVERIFY(!close->isEnabled());
    about->trigger();
    QPointer<wndAbout> first = app.aboutWindow();
    QVERIFY(first);
    QVERIFY(QTest::qWaitForWindowExposed(first.data()));
    QCOMPARE(first->txtVersion()->text(), QStringLiteral("v2.7.0"));
    QCOMPARE(first->txtWebAddress()->text(), WebAddresses::homePage().host());
    // With the timer stopped, only the 40 direct calls below move the credits, so the yScroll
    // checked after the second command does not depend on timing.
    first->tmrScroll()->stop();
    for (int tick = 0; tick < 40; ++tick)
        first->tmrScroll_Action();

    // A second command shows the same window; the credits go on from where they were.
    about->trigger();
    // Calling the handler directly must report that it was handled, and it must not open a second
    // window.
    QVERIFY(app.HelpAbout_Action());
    QCOMPARE(app.aboutWindow(), first.data());
    QCOMPARE(first->yScroll(), 178);
    // Counts the visible top-level widgets named "wndAbout"; each match adds a bool, which counts
    // as 1.
    const auto aboutWindows = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += widget->objectName() == QLatin1String("wndAbout") && widget->isVisible();
        return count;
    };
    QCOMPARE(aboutWindows(), 1);

    // Its banner and address open the home page.
    QList<QUrl> opened;
    // setWebAddressOpener returns the opener it replaces. Restoring it right after the press keeps
    // the recording lambda, which captures a local list, from outliving this test.
    const WebAddressOpener previous = setWebAddressOpener([&](const QUrl &url) { opened << url; });
    QTest::mousePress(first->txtWebAddress(), Qt::LeftButton);
    setWebAddressOpener(previous);
    QCOMPARE(opened, QList<QUrl>{WebAddresses::homePage()});

    // File > Close, enabled while it is in front, closes it; the next
    // command opens a new one from the start.
    QVERIFY(close->isEnabled());
    close->trigger();
    // The window goes away after the event loop runs, so QTRY_VERIFY keeps checking until the
    // QPointer becomes null or the wait times out.
    QTRY_VERIFY(first.isNull());
    QVERIFY(!close->isEnabled());
    QVERIFY(!app.aboutWindow());
    about->trigger();
    QVERIFY(app.aboutWindow());
    // This value differs from the 178 reached earlier, which shows that the new window does not
    // carry on from the old window's scroll position.
    QCOMPARE(app.aboutWindow()->yScroll(), 218);
}

void AppTest::webAddresses()
{
    QCOMPARE(WebAddresses::licenceDeed().path(), QStringLiteral("/licenses/by-nc-nd/2.0/uk/"));
    QCOMPARE(WebAddresses::licenceDeed().scheme(), QStringLiteral("https"));
    QCOMPARE(WebAddresses::homePage().scheme(), QStringLiteral("https"));

    const QUrl donation = WebAddresses::donation();
    QCOMPARE(donation.scheme(), QStringLiteral("https"));
    QCOMPARE(donation.path(), QStringLiteral("/cgi-bin/webscr"));
    // FullyDecoded turns percent escapes back into characters before the values are compared.
    QList<QPair<QString, QString>> items = QUrlQuery(donation).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto &item : items)
        keys << item.first;
    QCOMPARE(keys, (QStringList{"cmd", "business", "lc", "currency_code", "bn"}));
    QCOMPARE(items[0].second, QStringLiteral("_donations"));
    // Only the presence of an "@" is checked, not the address itself.
    QVERIFY(items[1].second.contains(QLatin1Char('@')));
    QCOMPARE(items[2].second, QStringLiteral("GB"));
    QCOMPARE(items[3].second, QStringLiteral("GBP"));
    // "PP%2dDonationsBF" as stored: %2d is the hyphen.
    QCOMPARE(items[4].second, QStringLiteral("PP-DonationsBF"));

    QList<QUrl> opened;
    const WebAddressOpener previous = setWebAddressOpener([&](const QUrl &url) { opened << url; });
    // openWebAddress goes through whichever opener is installed, so here it only records the
    // address.
    openWebAddress(WebAddresses::homePage());
    setWebAddressOpener(previous);
    QCOMPARE(opened, QList<QUrl>{WebAddresses::homePage()});
}

// QTEST_MAIN makes the QApplication that the widget tests need, and the .moc include supplies the
// meta-object code for AppTest, since Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(AppTest)
#include "AppTest.moc"
