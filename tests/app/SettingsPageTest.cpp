// Tests of the Settings page driven through the real main window: entry, folder chooser, Steam, settings stored and restored.
#include "App.h"
#include "Dialogs.h"
#include "Fakes.h"
#include "Preferences.h"
#include "PropertyListPreferencesStore.h"
#include "SettingsPage.h"
#include "UpdatePageWork.h"
#include "WebAddress.h"
#include "WizardEngine.h"

#include "update/LibraryDefinition.h"

#include "AutoHeightPushButton.h"
#include "LinkLabel.h"
#include "PageSettings.h"
#include "PathLabel.h"
#include "Texts.h"
#include "wndMain.h"

#include "../zip/platform/PlatformTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writing taken away from a folder until giveBack() or the object's end: the
// immutable attribute as root, whom modes do not stop, else mode 0555.
class WritingTakenAway
{
public:
    // Fields are set in their declared order, m_native then m_root then m_taken, and m_taken
    // relies on both being ready, so reordering the fields would break it. As root the folder is
    // made immutable, since modes do not stop root; otherwise mode 0555 keeps reading and entering
    // but drops writing for everyone. m_taken is false when the chosen step fails.
    explicit WritingTakenAway(const QString &folder)
        : m_native(QFile::encodeName(folder).toStdString())
        , m_root(::geteuid() == 0)
        , m_taken(m_root ? qmdtest::SetImmutable(m_native, true) : ::chmod(m_native.c_str(), 0555) == 0)
    {
    }
    // Runs when the test function returns, including an early return from a failed QVERIFY or a
    // QSKIP, so the folder can be written and removed again before cleanup() deletes the scratch
    // folder.
    ~WritingTakenAway() { giveBack(); }
    // Copying is deleted: two copies would each give the folder back at their end, and one could
    // undo the other's lock.
    WritingTakenAway(const WritingTakenAway &) = delete;
    WritingTakenAway &operator=(const WritingTakenAway &) = delete;

    // Tests that get false here call QSKIP, because the refusal they expect would not happen.
    bool taken() const { return m_taken; }
    // What a write into the folder meets meanwhile.
    int refusal() const { return m_root ? EPERM : EACCES; }
    // Tests call this by hand before the last try and the destructor calls it again, so it repeats
    // the same two steps. chmod runs in both cases; as root the mode was not changed, and 0755 is
    // set either way.
    void giveBack()
    {
        if (m_root)
            qmdtest::SetImmutable(m_native, false);
        ::chmod(m_native.c_str(), 0755);
    }

private:
    // The folder in the file system's encoding, for the POSIX calls.
    std::string m_native;
    // Whether the effective user was root at construction; it picks both the way of locking and
    // the errno that refusal() reports.
    bool m_root;
    // Whether the lock took effect.
    bool m_taken;
};

} // namespace

// Drives the Settings page (wizard page 3) through a real App and main window. The folder chooser,
// message boxes and web address opener are swapped for recording fakes in init(), so the tests
// answer dialogs from m_answers and read what was shown from m_messages and m_opened instead of
// waiting on a person.
class SettingsPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test: a new scratch folder, fresh stores and records, and the three fakes
    // installed.
    void init();
    // Runs after every test and undoes init() in reverse order.
    void cleanup();

    // Slots ending in _data supply the rows of the slot of the same name without the suffix, which
    // runs once per row.
    void firstRunShowsNotSetAndTheFormsChoices();
    void entryTestsTheStoredFolder_data();
    void entryTestsTheStoredFolder();
    void cancelInTheChooserChangesNothing();
    void aFolderWithoutCustomSceneryAsksAgain();
    void aFolderWithoutCustomSceneryThenCancel();
    void acceptingReopensTheLaterPages();
    void aLibraryLinkedToNothingIsToldAndKeepsThePageOpen();
    void anOlderFolderThatCannotBeTakenOverIsToldAndKeepsThePageOpen_data();
    void anOlderFolderThatCannotBeTakenOverIsToldAndKeepsThePageOpen();
    void aLibraryFolderThatCannotBeMadeIsToldAndKeepsThePageOpen_data();
    void aLibraryFolderThatCannotBeMadeIsToldAndKeepsThePageOpen();
    void aLibraryFolderThatCannotBeUsedIsToldAndKeepsThePageOpen_data();
    void aLibraryFolderThatCannotBeUsedIsToldAndKeepsThePageOpen();
    void steamSearch_data();
    void steamSearch();
    void eachControlStoresItsSetting();
    void settingsAreRestoredOnEntry_data();
    void settingsAreRestoredOnEntry();
    void installTypeStateFollowsItsRadioButtons();
    void completedPageIsNotRestoredAgain();
    void linksOpenTheirPagesOnThePress();
    void settingsChosenInOneRunAreThereInTheNext();

private:
    // Builds the application on the given store with m_work as its page work, then installs the
    // menu bar and opens the main window; the tests that need an on-disk store pass one here.
    void makeApp(PreferencesStore &store);
    // The in-memory store that init() reset, for the tests that prepare preferences in
    // m_store.contents before building.
    void makeApp() { makeApp(m_store); }
    wndMain &window() { return m_app->mainWindow(); }
    WizardEngine &wizard() { return m_app->wizard(); }
    // The Settings page widget of the main window.
    PageSettings &page() { return *window().pageSettings(); }
    void enterSettings()
    {
        // Page 3 is the Settings page; entering it runs the page's entry steps, which the tests
        // then check.
        wizard().selectPanel(3);
        QCOMPARE(wizard().currentPage(), 3);
    }
    // A folder below the scratch folder; "cs" lines make "Custom Scenery"
    // a folder, "file" a file.
    QString makeXPlane(const QString &relative, const char *customScenery = "cs");
    // The acceptance steps have run for folder.
    void verifyAccepted(const QString &folder)
    {
        // The application's current folder, the stored preference and the label all hold the same
        // path, without a trailing slash even when the chooser answered with one.
        QCOMPARE(m_app->pXPlaneFolder(), folder);
        QCOMPARE(stored(Preferences::kXPlanePath), folder);
        QCOMPARE(page().txtXplaneFolder()->text(), folder);
        // Acceptance makes the product folder under "Custom Scenery".
        QVERIFY(QFileInfo(folder + QStringLiteral("/Custom Scenery/Quillmandrel")).isDir());
        // Index 3 of the completion list is the Settings page; Continue follows it.
        QVERIFY(wizard().pPanelCompleted()[3]);
        QVERIFY(window().btnContinue()->isEnabled());
    }
    // The "<absent>" marker lets a missing key be compared as a string, so an absent value and a
    // stored empty text are told apart.
    QString stored(const char *key)
    {
        return Preferences::text(m_app->pPreferences(), key).value_or(QStringLiteral("<absent>"));
    }
    // What the Summary page makes of the settings now: "library.txt" (each
    // partial holds its own name) and the placeholders copied, of a release
    // in the scratch folder.
    QStringList libraryBuilt();
    // Every library setting the page shows, chosen again by hand.
    void chooseWhatIsShown();

    // Held by pointer so init() makes a new temporary folder for each test and cleanup() removes
    // it.
    std::unique_ptr<QTemporaryDir> m_scratch;
    // In-memory preferences; the first-run tests set stored to false before building the
    // application.
    MemoryPreferencesStore m_store;
    // Records the page work the wizard starts, such as "startLocalScan@4" when page 4 is entered.
    RecordingPageWork m_work;
    // Held by pointer so a test can destroy the application and build another on the same store.
    std::unique_ptr<App> m_app;

    QStringList m_answers; // the chooser's answers in turn; "" cancels
    // Each call as "title|prompt|initial folder".
    QStringList m_chooserCalls;
    // Texts of the message boxes, in the order they were shown.
    QStringList m_messages;
    QList<QUrl> m_opened;
    // The hooks in place before init(), put back in cleanup().
    Dialogs::FolderChooser m_previousChooser;
    Dialogs::MessageBoxShower m_previousShower;
    WebAddressOpener m_previousOpener;
};

void SettingsPageTest::init()
{
    // A new folder per test, so files left by one test do not reach the next.
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    // The application-data and preferences folders of this test alone.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_scratch->filePath(QStringLiteral("share"))));
    // Relies on the preferences file path being resolved under this folder;
    // settingsChosenInOneRunAreThereInTheNext checks the exact path.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_scratch->filePath(QStringLiteral("config"))));
    // Replaces the whole store, so contents set by the previous test are gone.
    m_store = MemoryPreferencesStore();
    m_store.stored = true;
    // Clears the recorded page-work calls.
    m_work = RecordingPageWork();
    m_answers.clear();
    m_chooserCalls.clear();
    m_messages.clear();
    m_opened.clear();
    // The fake chooser records its arguments and hands out the queued answers in turn; when none
    // are left it returns an empty string, which the page takes as cancel.
    m_previousChooser = Dialogs::setFolderChooser(
        [this](QWidget *, const QString &title, const QString &prompt, const QString &initial) {
            m_chooserCalls << title + u'|' + prompt + u'|' + initial;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
    // Records the text instead of showing a box, so nothing waits for a button.
    m_previousShower = Dialogs::setMessageBoxShower([this](QWidget *, const QString &text) { m_messages << text; });
    // Records the address instead of opening it.
    m_previousOpener = setWebAddressOpener([this](const QUrl &url) { m_opened << url; });
}

void SettingsPageTest::cleanup()
{
    // The application goes first, while the fakes it may still call are in place and its files are
    // still in the scratch folder.
    m_app.reset();
    Dialogs::setFolderChooser(m_previousChooser);
    Dialogs::setMessageBoxShower(m_previousShower);
    setWebAddressOpener(m_previousOpener);
    // Leaves the environment as it was for any later test binary run in the same process.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // Deletes the scratch folder with everything the test made there.
    m_scratch.reset();
}

void SettingsPageTest::makeApp(PreferencesStore &store)
{
    m_app = std::make_unique<App>(BuildVersion::current(), store, m_work);
    m_app->installMenuBar();
    // Opening the main window makes pages available to selectPanel().
    m_app->Event_Open();
}

QString SettingsPageTest::makeXPlane(const QString &relative, const char *customScenery)
{
    // Paths are below the scratch folder, which init() made for this test alone.
    const QString folder = m_scratch->filePath(relative);
    QDir().mkpath(folder);
    // "cs" makes "Custom Scenery" a folder, "file" an empty file under that name; any other value,
    // such as "none", "gone" or "is a file", makes no "Custom Scenery" at all.
    if (qstrcmp(customScenery, "cs") == 0) {
        QDir().mkpath(folder + QStringLiteral("/Custom Scenery"));
    } else if (qstrcmp(customScenery, "file") == 0) {
        QFile file(folder + QStringLiteral("/Custom Scenery"));
        // Opening for writing creates the empty file; nothing needs to be written.
        file.open(QIODevice::WriteOnly);
    }
    return folder;
}

// Builds a release folder whose partials each hold their own name, runs LibraryDefinition on the
// wizard's current settings pointed at that folder, and returns each file it produced as "name:
// content" with line breaks turned into spaces. For example a copied header partial shows as
// "header.txt: header.txt ". The folder is removed at the end so a second call starts from
// nothing.
QStringList SettingsPageTest::libraryBuilt()
{
    const QString product = m_scratch->filePath(QStringLiteral("release"));
    const auto write = [&](const QString &relative, const QByteArray &content) {
        QDir().mkpath(QFileInfo(product + u'/' + relative).path());
        QFile file(product + u'/' + relative);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    };
    // The content of each partial is its own file name and a line break, so the built
    // "library.txt" shows which partials went into it and in what order.
    for (const char *partial : {"header.txt", "seasonal_xplane.txt", "seasonal_fourseasons.txt", "seasonal_sam.txt",
                                "seasonal_terramaxx.txt", "seasonal_xambience.txt", "library.txt",
                                "backup_library.txt", "extend_static_aircraft.txt", "extend_forests.txt"})
        write(QStringLiteral("partials/") + QLatin1String(partial), QByteArray(partial) + '\n');
    // The visible placeholders have distinct contents from the invisible one, so the copied set
    // shows which backup choice was used.
    write(QStringLiteral("placeholders/visible/placeholder_decal.png"), "a bright red decal");
    write(QStringLiteral("placeholders/visible/placeholder.obj"), "a bright red box");
    write(QStringLiteral("placeholders/invisible/placeholder.obj"), "nothing to see");

    // Only productFolder is replaced; every other setting comes from what the wizard holds now.
    LibrarySettings settings = UpdatePageWork::librarySettings(wizard());
    settings.productFolder = product;
    LibraryDefinition(settings).build();
    QStringList built;
    // Hidden files are listed too, so a dot-file the build writes also appears in the result.
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    // Both folders are read with QDir's default name sorting, so two calls on the same settings
    // give lists in the same order and compare equal.
    for (const QFileInfo &file : QDir(product).entryInfoList(files) + QDir(product + QStringLiteral("/quillmandrel")).entryInfoList(files)) {
        QFile read(file.filePath());
        read.open(QIODevice::ReadOnly);
        built << file.fileName() + QStringLiteral(": ") + QString::fromUtf8(read.readAll()).replace(u'\n', u' ');
    }
    // Removes the release so the next call does not see files from this one.
    QDir(product).removeRecursively();
    return built;
}

// Makes every library control store its value as if the user had chosen it, leaving what is shown
// unchanged. settingsAreRestoredOnEntry compares the library built before and after, so restored
// values and chosen ones must lead to the same files.
void SettingsPageTest::chooseWhatIsShown()
{
    for (QRadioButton *button : {page().rdoBackupLibraryVisible(), page().rdoBackupLibraryInvisible(),
                                 page().rdoBackupLibraryDisable()}) {
        // Clicking the radio button that is already checked keeps it checked but still sends its
        // click, which stores its value.
        if (button->isChecked())
            button->click();
    }
    const int row = page().popSeasons()->currentIndex();
    // Setting a combo box to its current row emits no change, so it goes to another row first and
    // then back; row 0 detours through 1, any other row through 0.
    page().popSeasons()->setCurrentIndex(row == 0 ? 1 : 0);
    page().popSeasons()->setCurrentIndex(row);
    for (QCheckBox *box : {page().chkStaticAircraft(), page().chkHDForests()}) {
        // Two clicks leave the box as it was while each sends a click that stores a value.
        box->click();
        box->click();
    }
}

void SettingsPageTest::firstRunShowsNotSetAndTheFormsChoices()
{
    // Marked as never stored, the way a first run starts.
    m_store.stored = false;
    makeApp();
    enterSettings();
    // With no folder stored, the label shows the "[Not Set]" placeholder and Continue stays off;
    // Back stays on.
    QCOMPARE(page().txtXplaneFolder()->text(), QStringLiteral("[Not Set]"));
    QVERIFY(!window().btnContinue()->isEnabled());
    QVERIFY(window().btnBack()->isEnabled());
    QVERIFY(!wizard().pPanelCompleted()[3]);
    // The form's own defaults: Visible backup library, the first seasons row, both boxes off.
    QVERIFY(page().rdoBackupLibraryVisible()->isChecked());
    QCOMPARE(page().popSeasons()->currentIndex(), 0);
    QVERIFY(!page().chkStaticAircraft()->isChecked() && !page().chkHDForests()->isChecked());
    // Showing values stores nothing.
    QVERIFY(m_app->pPreferences().isEmpty());
    // Entering the page starts no page work.
    QVERIFY(m_work.calls.isEmpty());
}

void SettingsPageTest::entryTestsTheStoredFolder_data()
{
    QTest::addColumn<QString>("customScenery");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Custom Scenery is a folder") << "cs" << true;
    // A file named "Custom Scenery" still counts as a valid X-Plane folder, but the product folder
    // cannot be made in it.
    QTest::newRow("Custom Scenery is a file") << "file" << true;
    QTest::newRow("Custom Scenery is missing") << "none" << false;
    // The folder is made and then removed before the application starts.
    QTest::newRow("the folder is gone") << "gone" << false;
    // The path is replaced by an ordinary file.
    QTest::newRow("the folder is a file") << "is a file" << false;
}

void SettingsPageTest::entryTestsTheStoredFolder()
{
    QFETCH(QString, customScenery);
    QFETCH(bool, valid);
    // For "gone" and "is a file" no "Custom Scenery" is made, since only "cs" and "file" make one.
    QString folder = makeXPlane(QStringLiteral("X-Plane 12"), qPrintable(customScenery));
    if (customScenery == u"gone") {
        QDir(folder).removeRecursively();
    } else if (customScenery == u"is a file") {
        QDir(folder).removeRecursively();
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, folder);
    Preferences::setText(m_store.contents, Preferences::kSeasons, QStringLiteral("sam"));
    makeApp();
    enterSettings();

    const QString product = folder + QStringLiteral("/Custom Scenery/Quillmandrel");
    // The product folder is set up only in a valid folder; where "Custom
    // Scenery" is a file, there is nowhere to make it, which the user is
    // told, and the page stays uncompleted.
    const bool ready = customScenery == u"cs";
    QCOMPARE(page().txtXplaneFolder()->text(), valid ? folder : QStringLiteral("[Not Set]"));
    QCOMPARE(wizard().pPanelCompleted()[3], ready);
    QCOMPARE(window().btnContinue()->isEnabled(), ready);
    QVERIFY(window().btnBack()->isEnabled());
    QCOMPARE(QFileInfo(product).isDir(), ready);
    // The product path is set for any valid folder, even when it could not be made; for an invalid
    // folder it stays empty.
    QCOMPARE(m_app->pQmdFolderItem(), valid ? product : QString());
    QStringList told;
    // Only the "file" row is valid but not ready; its message carries the product path, the
    // system's text for ENOTDIR, and the "Custom Scenery" path.
    if (valid && !ready)
        told << App::processParameterizedString(Text::App::kErrorLibraryFolderNotCreated(),
                                                {product, qt_error_string(ENOTDIR), folder + QStringLiteral("/Custom Scenery")});
    QCOMPARE(m_messages, told);
    // The settings are restored either way.
    QCOMPARE(page().popSeasons()->currentText(), QStringLiteral("SAM Plugin"));
    // The stored folder stays in the preferences even when it is no longer valid.
    QCOMPARE(stored(Preferences::kXPlanePath), folder);
}

void SettingsPageTest::cancelInTheChooserChangesNothing()
{
    makeApp();
    enterSettings();
    // No folder is stored and m_answers is empty, so the chooser returns an empty string and the
    // click is a cancel.
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_chooserCalls.size(), 1);
    const QString title = Text::App::kLocateXPlaneFolder();
    // The same text is the title and the prompt, and with nothing stored the chooser starts in the
    // home folder.
    QCOMPARE(m_chooserCalls.first(), title + u'|' + title + u'|' + QDir::homePath());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(page().txtXplaneFolder()->text(), QStringLiteral("[Not Set]"));
    QVERIFY(!window().btnContinue()->isEnabled());
    // Cancel leaves the preference absent rather than storing an empty path.
    QCOMPARE(stored(Preferences::kXPlanePath), QStringLiteral("<absent>"));
    QVERIFY(m_app->pXPlaneFolder().isEmpty());
}

void SettingsPageTest::aFolderWithoutCustomSceneryAsksAgain()
{
    const QString wrong = makeXPlane(QStringLiteral("Games"), "none");
    const QString right = makeXPlane(QStringLiteral("X-Plane 11"));
    // The second answer ends in a slash; verifyAccepted expects the stored and shown path without
    // it.
    m_answers = {wrong, right + u'/'};
    makeApp();
    enterSettings();
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    // After the folder without "Custom Scenery" the page tells the user once and opens the chooser
    // again, which then gets the right folder.
    QCOMPARE(m_chooserCalls.size(), 2);
    QCOMPARE(m_messages, QStringList{Text::App::kErrorNoCustomSceneryFolder()});
    // Stored and shown as its native path.
    verifyAccepted(right);
}

void SettingsPageTest::aFolderWithoutCustomSceneryThenCancel()
{
    // The second, empty answer cancels the repeated chooser.
    m_answers = {makeXPlane(QStringLiteral("Games"), "none"), QString()};
    makeApp();
    enterSettings();
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_chooserCalls.size(), 2);
    // One message for the wrong folder; the cancel adds none and nothing is stored.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(page().txtXplaneFolder()->text(), QStringLiteral("[Not Set]"));
    QVERIFY(!wizard().pPanelCompleted()[3]);
    QVERIFY(m_app->pPreferences().isEmpty());
}

void SettingsPageTest::acceptingReopensTheLaterPages()
{
    const QString first = makeXPlane(QStringLiteral("First"));
    const QString second = makeXPlane(QStringLiteral("Second"));
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, first);
    makeApp();
    enterSettings();
    // Marks the pages after Settings as done, so the test can see that accepting a new folder
    // clears them.
    for (int later : {4, 5, 6})
        wizard().setPanelCompleted(later, true);
    m_answers = {second};
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    // Accepting the second folder completes page 3 and clears pages 4 to 6.
    QCOMPARE(wizard().pPanelCompleted(), (QList<bool>{true, false, false, true, false, false, false}));
    QCOMPARE(m_app->pQmdFolderItem(), second + QStringLiteral("/Custom Scenery/Quillmandrel"));
    QVERIFY(QFileInfo(m_app->pQmdFolderItem()).isDir());

    // Continue enters the comparison again, which starts its work.
    QTest::mouseClick(window().btnContinue(), Qt::LeftButton);
    // Only entering page 4 started work; the choice of folder on page 3 started none.
    QCOMPARE(m_work.calls, QStringList{"startLocalScan@4"});
}

void SettingsPageTest::aLibraryLinkedToNothingIsToldAndKeepsThePageOpen()
{
    // The library kept on another disk, which is not there.
    const QString folder = makeXPlane(QStringLiteral("X-Plane 12"));
    // The link target is a path that does not exist yet, like a disk that is not attached.
    const QString disk = m_scratch->filePath(QStringLiteral("disk/Quillmandrel"));
    const QString product = folder + QStringLiteral("/Custom Scenery/Quillmandrel");
    const QString older = folder + QStringLiteral("/Custom Scenery/Quillmandrel-1.1.0");
    // The product folder is a link pointing nowhere, next to an older versioned folder that must
    // be left alone.
    QVERIFY(QFile::link(disk, product));
    QVERIFY(QDir().mkpath(older));
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, folder);
    makeApp();
    // What the page shows behind each message box.
    QStringList shownBehind;
    // Replaces the recording shower for this test only; cleanup() puts back the one saved in
    // init(), so the return value is not needed here.
    Dialogs::setMessageBoxShower([this, &shownBehind](QWidget *, const QString &text) {
        m_messages << text;
        shownBehind << page().txtXplaneFolder()->text();
    });
    enterSettings();

    const QString message =
        App::processParameterizedString(Text::App::kErrorLibraryFolderUnreachable(), {product, disk});
    QCOMPARE(m_messages, QStringList{message});
    // The page already showed the folder when the message came, so the message is read in front of
    // the chosen path.
    QCOMPARE(shownBehind, QStringList{folder});
    QCOMPARE(page().txtXplaneFolder()->text(), folder);
    QCOMPARE(m_app->pQmdFolderItem(), product);
    QVERIFY(!wizard().pPanelCompleted()[3]);
    QVERIFY(!window().btnContinue()->isEnabled());
    // The link is kept and not replaced by a new folder.
    QCOMPARE(QFileInfo(product).symLinkTarget(), disk);
    QVERIFY(QFileInfo(older).isDir());

    // Choosing the folder again tells the same while the disk is missing,
    // and reopens the later pages either way.
    for (int later : {4, 5, 6})
        wizard().setPanelCompleted(later, true);
    m_answers = {folder};
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_messages, (QStringList{message, message}));
    QCOMPARE(shownBehind, (QStringList{folder, folder}));
    // Page 3 stays uncompleted and pages 4 to 6 are cleared.
    QCOMPARE(wizard().pPanelCompleted(), (QList<bool>{true, false, false, false, false, false, false}));
    QVERIFY(!window().btnContinue()->isEnabled());

    // With the disk there, the link is the library folder.
    QVERIFY(QDir().mkpath(disk));
    m_answers = {folder};
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 2);
    verifyAccepted(folder);
    QCOMPARE(QFileInfo(product).symLinkTarget(), disk);
}

void SettingsPageTest::anOlderFolderThatCannotBeTakenOverIsToldAndKeepsThePageOpen_data()
{
    // With true the older folder has a tmpfs mounted on it, with false a file sits where the
    // library folder would go.
    QTest::addColumn<bool>("mounted"); // the older folder a disk mounted there; else a file in the way
    QTest::newRow("a file under the library's name") << false;
    QTest::newRow("the older folder a disk mounted there") << true;
}

void SettingsPageTest::anOlderFolderThatCannotBeTakenOverIsToldAndKeepsThePageOpen()
{
    QFETCH(bool, mounted);
    const QString folder = makeXPlane(QStringLiteral("X-Plane 12"));
    const QString product = folder + QStringLiteral("/Custom Scenery/Quillmandrel");
    const QString older = folder + QStringLiteral("/Custom Scenery/Quillmandrel-1.1.0");
    QVERIFY(QDir().mkpath(older));
    QString message;
    // The disk is mounted in a mount namespace of this thread's own (the
    // set-up runs on it), which it leaves again at the end.
    std::optional<qmdtest::PrivateMountNamespace> mounts;
    // Detaches any mount left on the older folder when the test ends by any road, including QSKIP
    // or a failed check, and only if the namespace was entered; after the explicit unmount below,
    // the return of this call is ignored.
    const auto leave = qScopeGuard([&] {
        if (mounts && mounts->entered())
            ::umount2(QFile::encodeName(older).constData(), MNT_DETACH);
    });
    if (mounted) {
        mounts.emplace();
        // The tmpfs is limited to 64 KiB; without the right to mount, the row is skipped.
        if (!mounts->entered() || ::mount("tmpfs", QFile::encodeName(older).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("cannot mount here (needs root)");
        // A mount point cannot be renamed into the library folder's place, which the message
        // states with the older and product paths.
        message = App::processParameterizedString(Text::App::kErrorOlderLibraryFolderMounted(), {older, product});
    } else {
        // The file at the product path makes the rename fail with EEXIST, whose system text is the
        // message's third value.
        QFile file(product);
        QVERIFY(file.open(QIODevice::WriteOnly));
        message = App::processParameterizedString(Text::App::kErrorOlderLibraryFolderNotRenamed(),
                                                  {older, product, qt_error_string(EEXIST)});
    }
    // A file in the older folder, checked afterwards to show nothing was moved; in the mounted row
    // it is written onto the tmpfs.
    QFile library(older + QStringLiteral("/library.txt"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.close();
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, folder);
    makeApp();
    enterSettings();

    // Told, the page left open, and nothing made or moved.
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(page().txtXplaneFolder()->text(), folder);
    QCOMPARE(m_app->pQmdFolderItem(), product);
    QVERIFY(!wizard().pPanelCompleted()[3]);
    QVERIFY(!window().btnContinue()->isEnabled());
    // The product path is still a file or absent, never a new folder.
    QCOMPARE(QFileInfo(product).isDir(), false);
    QVERIFY(QFileInfo::exists(older + QStringLiteral("/library.txt")));

    // With the obstacle gone, choosing the folder again takes the older
    // folder over as before.
    if (mounted) {
        // Unmounting removes the tmpfs and its library.txt and shows the older folder below it,
        // which is empty, so the file is written again.
        QCOMPARE(::umount2(QFile::encodeName(older).constData(), 0), 0);
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.close();
    } else {
        // Removing the file clears the way for the rename.
        QVERIFY(QFile::remove(product));
    }
    m_answers = {folder};
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    verifyAccepted(folder);
    QVERIFY(QFileInfo::exists(product + QStringLiteral("/library.txt")));
    // The older folder was renamed into the library folder's place, with its contents.
    QVERIFY(!QFileInfo::exists(older));
}

void SettingsPageTest::aLibraryFolderThatCannotBeMadeIsToldAndKeepsThePageOpen_data()
{
    QTest::addColumn<bool>("present"); // the library folder is there already
    QTest::newRow("no library folder yet") << false;
    QTest::newRow("the library folder there already") << true;
}

// "Custom Scenery" refuses to take a new folder: the user's own without
// write permission, or immutable (chattr +i) where the tests run as root,
// whom permissions do not bind.
void SettingsPageTest::aLibraryFolderThatCannotBeMadeIsToldAndKeepsThePageOpen()
{
    QFETCH(bool, present);
    const QString folder = makeXPlane(QStringLiteral("X-Plane 12"));
    const QString customScenery = folder + QStringLiteral("/Custom Scenery");
    const QString product = customScenery + QStringLiteral("/Quillmandrel");
    // In the second row the product folder exists before writing is taken away from its parent.
    if (present)
        QVERIFY(QDir().mkpath(product));
    // Writing is taken from "Custom Scenery", not from the product folder.
    WritingTakenAway locked(customScenery);
    if (!locked.taken())
        QSKIP("cannot take writing away from the folder here");
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, folder);
    makeApp();
    enterSettings();

    // An existing library folder needs nothing new in "Custom Scenery", so the lock makes no
    // difference and the page completes.
    if (present) {
        // A library folder that is there is taken as it is.
        QVERIFY(m_messages.isEmpty());
        verifyAccepted(folder);
        return;
    }
    // The reason is EPERM for an immutable folder as root and EACCES for a mode without write
    // permission.
    const QString message = App::processParameterizedString(
        Text::App::kErrorLibraryFolderNotCreated(), {product, qt_error_string(locked.refusal()), customScenery});
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(page().txtXplaneFolder()->text(), folder);
    QCOMPARE(m_app->pQmdFolderItem(), product);
    QVERIFY(!wizard().pPanelCompleted()[3]);
    QVERIFY(!window().btnContinue()->isEnabled());
    // Nothing was made under the locked folder.
    QVERIFY(!QFileInfo::exists(product));

    // Choosing the folder again tells the same while it refuses, and
    // reopens the later pages either way; once it takes the folder, the
    // page is completed.
    for (int later : {4, 5, 6})
        wizard().setPanelCompleted(later, true);
    m_answers = {folder};
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_messages, (QStringList{message, message}));
    QCOMPARE(wizard().pPanelCompleted(), (QList<bool>{true, false, false, false, false, false, false}));
    QVERIFY(!window().btnContinue()->isEnabled());
    // With writing given back the next choice can make the folder; the destructor gives it back
    // once more at the end.
    locked.giveBack();
    m_answers = {folder};
    QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 2);
    verifyAccepted(folder);
}

void SettingsPageTest::aLibraryFolderThatCannotBeUsedIsToldAndKeepsThePageOpen_data()
{
    // How the set-up is reached: the page's entry with the folder stored
    // (and again by Back and Continue), the folder chooser, the Steam button.
    QTest::addColumn<QString>("through");
    QTest::newRow("entry") << "entry";
    QTest::newRow("chooser") << "chooser";
    QTest::newRow("Steam") << "Steam";
}

// The library folder is there but refuses writing: the user's own without
// write permission, or immutable (chattr +i) where the tests run as root,
// whom permissions do not bind. The install could write none of its files,
// so the set-up says so before the scan.
void SettingsPageTest::aLibraryFolderThatCannotBeUsedIsToldAndKeepsThePageOpen()
{
    QFETCH(QString, through);
    // This path lies where the Steam search looks when the data folder is the scratch "share", so
    // the Steam button finds it; its "Custom Scenery" is made with the product folder.
    const QString folder = m_scratch->filePath(QStringLiteral("share/Steam/steamapps/common/X-Plane 11"));
    const QString product = folder + QStringLiteral("/Custom Scenery/Quillmandrel");
    QVERIFY(QDir().mkpath(product));
    // A file of the user's that has to survive every attempt unchanged.
    QFile kept(product + QStringLiteral("/keep.obj"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("the user's own");
    kept.close();
    // Writing is taken from the product folder itself, so it exists but cannot be written.
    WritingTakenAway locked(product);
    if (!locked.taken())
        QSKIP("cannot take writing away from the folder here");
    // Only the entry road needs the folder stored in advance; the other two reach it by a click.
    if (through == u"entry")
        Preferences::setText(m_store.contents, Preferences::kXPlanePath, folder);
    makeApp();
    // Pages 0 to 2 are marked completed so that Back followed by Continue in setUpAgain can return
    // from page 2 to page 3.
    for (int earlier : {0, 1, 2})
        wizard().setPanelCompleted(earlier, true);
    enterSettings();
    // Runs the set-up again by the row's road: leave and re-enter the page, choose the folder, or
    // use the Steam button.
    const auto setUpAgain = [&] {
        if (through == u"entry") {
            QTest::mouseClick(window().btnBack(), Qt::LeftButton);
            QCOMPARE(wizard().currentPage(), 2);
            QTest::mouseClick(window().btnContinue(), Qt::LeftButton);
            QCOMPARE(wizard().currentPage(), 3);
        } else if (through == u"chooser") {
            m_answers = {folder};
            QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
        } else {
            QTest::mouseClick(page().btnUseSteam(), Qt::LeftButton);
        }
    };
    // On the entry road, entering the page has already run the set-up once.
    if (through != u"entry")
        setUpAgain();

    // Told with the system's reason, the page left open, and nothing written
    // in the folder.
    const QString message = App::processParameterizedString(Text::App::kErrorLibraryFolderNotUsable(),
                                                             {product, qt_error_string(locked.refusal())});
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(page().txtXplaneFolder()->text(), folder);
    QCOMPARE(m_app->pQmdFolderItem(), product);
    QVERIFY(!wizard().pPanelCompleted()[3]);
    QVERIFY(!window().btnContinue()->isEnabled());
    // Every kind of entry is listed, hidden and system files included, so anything the set-up
    // wrote would show.
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    QCOMPARE(QDir(product).entryList(everything), QStringList{QStringLiteral("keep.obj")});

    // The same again while it refuses; once the user has mended it, the
    // same road sets it up and completes the page, the library's files kept.
    setUpAgain();
    // A second try while locked gives the same message and leaves the page uncompleted.
    QCOMPARE(m_messages, (QStringList{message, message}));
    QVERIFY(!wizard().pPanelCompleted()[3]);
    QVERIFY(!window().btnContinue()->isEnabled());
    locked.giveBack();
    // After writing is given back, the same road completes the page and adds no message.
    setUpAgain();
    QCOMPARE(m_messages.size(), 2);
    verifyAccepted(folder);
    QCOMPARE(QDir(product).entryList(everything), QStringList{QStringLiteral("keep.obj")});
    // The user's file still holds exactly what it held.
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own"));
}

void SettingsPageTest::steamSearch_data()
{
    // A trailing " cs" marks a folder given a "Custom Scenery"; the suffix is not part of the
    // folder name.
    QTest::addColumn<QStringList>("tree"); // folders below the data folder; "cs" marks a valid one
    QTest::addColumn<QString>("accepted"); // below the data folder; empty: none

    // Lower-case "steamapps" and "X-Plane" here differ from the spelling in the message and in the
    // "spelled as the candidates are" row; these rows are found too and are accepted at the
    // spelling on disk.
    const QString steam = QStringLiteral("Steam/steamapps/common/");
    QTest::newRow("only X-Plane 10") << QStringList{steam + "X-Plane 10 cs"} << steam + "X-Plane 10";
    QTest::newRow("both: X-Plane 11 wins") << QStringList{steam + "X-Plane 10 cs", steam + "X-Plane 11 cs"}
                                           << steam + "X-Plane 11";
    // X-Plane 11 without "Custom Scenery" is passed over without a message, and X-Plane 10 is
    // taken.
    QTest::newRow("11 without Custom Scenery: 10, silently")
        << QStringList{steam + "X-Plane 11", steam + "X-Plane 10 cs"} << steam + "X-Plane 10";
    QTest::newRow("spelled as the candidates are")
        << QStringList{"Steam/SteamApps/common/X-plane 11 cs"} << "Steam/SteamApps/common/X-plane 11";
    // X-Plane 12 is not among the candidates, so a valid X-Plane 12 is not found.
    QTest::newRow("neither") << QStringList{steam + "X-Plane 11", steam + "X-Plane 12 cs"} << QString();
    QTest::newRow("no Steam at all") << QStringList() << QString();
}

void SettingsPageTest::steamSearch()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, accepted);
    const QString data = m_scratch->filePath(QStringLiteral("share"));
    // Taken by value so the suffix can be chopped from the copy.
    for (QString folder : tree) {
        // The three characters " cs" are removed, and "Custom Scenery" is made under the folder
        // that remains.
        const bool valid = folder.endsWith(QLatin1String(" cs"));
        if (valid)
            folder.chop(3);
        QVERIFY(QDir().mkpath(data + u'/' + folder + (valid ? QStringLiteral("/Custom Scenery") : QString())));
    }
    makeApp();
    enterSettings();
    QTest::mouseClick(page().btnUseSteam(), Qt::LeftButton);

    if (accepted.isEmpty()) {
        // The candidates in their own spelling, as full paths.
        QCOMPARE(m_messages, QStringList{QStringLiteral("The XPlane Steam folder could not be found at "
                                                        "%1/Steam/SteamApps/common/X-plane 11, "
                                                        "%1/Steam/SteamApps/common/X-plane 10.")
                                             .arg(data)});
        QCOMPARE(page().txtXplaneFolder()->text(), QStringLiteral("[Not Set]"));
        QVERIFY(m_app->pPreferences().isEmpty());
        QVERIFY(!wizard().pPanelCompleted()[3]);
        QVERIFY(!window().btnContinue()->isEnabled());
        return;
    }
    QVERIFY(m_messages.isEmpty());
    // The folder is accepted at the spelling found on disk.
    verifyAccepted(data + u'/' + accepted);
}

void SettingsPageTest::eachControlStoresItsSetting()
{
    // First run, so every stored value comes from the clicks below.
    m_store.stored = false;
    makeApp();
    enterSettings();
    // The window has to be on screen for the simulated mouse clicks to reach the controls.
    QVERIFY(QTest::qWaitForWindowExposed(&window()));

    const std::pair<QRadioButton *, const char *> radios[] = {{page().rdoBackupLibraryDisable(), "disabled"},
                                                               {page().rdoBackupLibraryInvisible(), "invisible"},
                                                               {page().rdoBackupLibraryVisible(), "visible"}};
    for (const auto &[button, value] : radios) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(stored(Preferences::kBackupLibraries), QLatin1String(value));
    }

    // Each combo box row stores the value at the same index here; row 5 stores "disabled".
    const char *const seasons[] = {"xplane", "fourseasons", "sam", "terramaxx", "xambience", "disabled"};
    // No row follows itself, so each step is a real change and stores; the last is row 2, "sam".
    for (int row : {5, 0, 3, 1, 4, 2}) {
        page().popSeasons()->setCurrentIndex(row);
        QCOMPARE(stored(Preferences::kSeasons), QLatin1String(seasons[row]));
    }
    // By the keyboard, as the user changes it.
    page().popSeasons()->setFocus();
    // Down from row 2 moves to row 3, "terramaxx".
    QTest::keyClick(page().popSeasons(), Qt::Key_Down);
    QCOMPARE(stored(Preferences::kSeasons), QStringLiteral("terramaxx"));

    for (QCheckBox *box : {page().chkStaticAircraft(), page().chkHDForests()}) {
        const char *key = box == page().chkStaticAircraft() ? Preferences::kStaticAircraft : Preferences::kHDForests;
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(Preferences::boolean(m_app->pPreferences(), key), std::optional<bool>(true));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(Preferences::boolean(m_app->pPreferences(), key), std::optional<bool>(false));
    }
    // Only the four settings the controls touched are stored: the last radio clicked, the
    // keyboard's row, and both boxes off after two clicks each.
    QCOMPARE(describe(m_app->pPreferences()),
             (QStringList{"BackupLibraries: text visible", "Seasons: text terramaxx", "StaticAircraft: false",
                          "HDForests: false"}));
}

void SettingsPageTest::settingsAreRestoredOnEntry_data()
{
    // Key and value pairs in turn, made into the store's contents by dictionaryOf.
    QTest::addColumn<QVariantList>("preferences");
    // The suffix of the radio button's object name, such as "Invisible" for
    // "rdoBackupLibraryInvisible".
    QTest::addColumn<QString>("backup"); // the radio button on
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("staticAircraft");
    QTest::addColumn<bool>("forests");
    QTest::addColumn<bool>("minimal");

    QTest::newRow("nothing stored") << QVariantList() << "Visible" << 0 << false << false << false;
    QTest::newRow("what a new user is shown, stored")
        << QVariantList{"BackupLibraries", "visible", "Seasons", "xplane", "StaticAircraft", false, "HDForests", false}
        << "Visible" << 0 << false << false << false;
    QTest::newRow("every setting") << QVariantList{"BackupLibraries", "invisible", "Seasons", "disabled",
                                                   "StaticAircraft", true, "HDForests", true, "InstallType", "minimal"}
                                   << "Invisible" << 5 << true << true << true;
    // "xambience" is row 4 of the seasons list.
    QTest::newRow("disabled, xambience") << QVariantList{"BackupLibraries", "disabled", "Seasons", "xambience"}
                                         << "Disable" << 4 << false << false << false;
    // Keys and values are matched without regard to letter case; "Sam" gives row 2.
    QTest::newRow("letter case aside") << QVariantList{"backuplibraries", "INVISIBLE", "SEASONS", "Sam"}
                                       << "Invisible" << 2 << false << false << false;
    // Unknown values give the default choices.
    QTest::newRow("values outside the lists stand for the defaults")
        << QVariantList{"BackupLibraries", "hidden", "Seasons", "winter", "InstallType", "other"} << "Visible" << 0
        << false << false << false;
    // A value of the wrong kind, such as the text "true" for a flag, is treated as missing.
    QTest::newRow("values of another kind count as absent")
        << QVariantList{"BackupLibraries", 1, "Seasons", 2, "StaticAircraft", "true", "HDForests", 1, "InstallType",
                        true}
        << "Visible" << 0 << false << false << false;
}

void SettingsPageTest::settingsAreRestoredOnEntry()
{
    QFETCH(QVariantList, preferences);
    QFETCH(QString, backup);
    QFETCH(int, row);
    QFETCH(bool, staticAircraft);
    QFETCH(bool, forests);
    QFETCH(bool, minimal);
    m_store.contents = dictionaryOf(preferences);
    makeApp();
    // A snapshot before entry, to show that restoring writes nothing back.
    const QStringList before = describe(m_app->pPreferences());
    enterSettings();

    QCOMPARE(window().findChild<QRadioButton *>(QStringLiteral("rdoBackupLibrary") + backup)->isChecked(), true);
    QCOMPARE(page().popSeasons()->currentIndex(), row);
    QCOMPARE(page().chkStaticAircraft()->isChecked(), staticAircraft);
    QCOMPARE(page().chkHDForests()->isChecked(), forests);
    QCOMPARE(window().rdoInstallTypeMinimal()->isChecked(), minimal);
    // Full is on whenever minimal is off.
    QCOMPARE(window().rdoInstallTypeFull()->isChecked(), !minimal);
    // Restoring leaves every stored value as it was, of whatever kind.
    QCOMPARE(describe(m_app->pPreferences()), before);

    // The library gets what the page shows: the same choices made by hand
    // give the same "library.txt" and placeholders.
    const QStringList shown = libraryBuilt();
    chooseWhatIsShown();
    QCOMPARE(libraryBuilt(), shown);
}

void SettingsPageTest::installTypeStateFollowsItsRadioButtons()
{
    makeApp();
    enterSettings();
    window().rdoInstallTypeMinimal()->click();
    // Choosing minimal enables the two boxes that belong to it and stores "minimal".
    QVERIFY(window().chkDeleteUnused()->isEnabled() && window().chkScanDisabled()->isEnabled());
    QCOMPARE(stored(Preferences::kInstallType), QStringLiteral("minimal"));
    window().chkScanDisabled()->click();
    QCOMPARE(Preferences::boolean(m_app->pPreferences(), Preferences::kScanDisabled), std::optional<bool>(true));
    window().chkDeleteUnused()->click();
    QCOMPARE(Preferences::boolean(m_app->pPreferences(), Preferences::kDeleteUnused), std::optional<bool>(true));
    window().rdoInstallTypeFull()->click();
    // Choosing full disables them again and stores "full".
    QVERIFY(!window().chkDeleteUnused()->isEnabled() && !window().chkScanDisabled()->isEnabled());
    // Their values stay; only their enabled state follows.
    QVERIFY(window().chkDeleteUnused()->isChecked());
    QCOMPARE(stored(Preferences::kInstallType), QStringLiteral("full"));
}

void SettingsPageTest::completedPageIsNotRestoredAgain()
{
    // A valid folder is stored, so entering completes the page.
    Preferences::setText(m_store.contents, Preferences::kXPlanePath, makeXPlane(QStringLiteral("X-Plane")));
    makeApp();
    enterSettings();
    QVERIFY(wizard().pPanelCompleted()[3]);
    QTest::mouseClick(window().btnContinue(), Qt::LeftButton);
    QCOMPARE(wizard().currentPage(), 4);
    // A value that a new entry would restore, and a label the entry would set.
    Preferences::setText(m_app->pPreferences(), Preferences::kSeasons, QStringLiteral("sam"));
    page().txtXplaneFolder()->setText(QStringLiteral("kept"));
    wizard().selectPanel(3);
    // The completed page keeps what it showed: row 0 and the label set by hand.
    QCOMPARE(page().popSeasons()->currentIndex(), 0);
    QCOMPARE(page().txtXplaneFolder()->text(), QStringLiteral("kept"));
    QVERIFY(window().btnContinue()->isEnabled());
}

void SettingsPageTest::linksOpenTheirPagesOnThePress()
{
    makeApp();
    enterSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    // Each "more info" link with the address it should open.
    const std::pair<LinkLabel *, QUrl> links[] = {
        {page().txtBackupLibraryMoreInfoLink(), WebAddresses::backupLibrary()},
        {page().txtSeasonsFourSeasonsMoreInfoLink(), WebAddresses::fourSeasonsPlugin()},
        {page().txtSeasonsSAMMoreInfoLink(), WebAddresses::samPlugin()},
        {page().txtSeasonsTerraMaxxMoreInfoLink(), WebAddresses::terraMaxxPlugin()},
        {page().txtSeasonsXAmbienceMoreInfoLink(), WebAddresses::xAmbiencePlugin()},
    };
    QList<QUrl> expected;
    for (const auto &[link, address] : links) {
        // The address is opened on the press, before the release: m_opened grows by one at each
        // press.
        QTest::mousePress(link, Qt::LeftButton);
        expected << address;
        QCOMPARE(m_opened, expected);
        QTest::mouseRelease(link, Qt::LeftButton);
    }
    // The backup library link opens a forum file page; the SAM and TerraMaxx addresses are checked
    // by path.
    QCOMPARE(expected[0].toString(),
             QStringLiteral("https://forums.x-plane.org/index.php?/files/file/25033-backup-scenery-library/"));
    QCOMPARE(expected[2].path(), QStringLiteral("/files/file/122-sam-scenery-animation-manager/"));
    QCOMPARE(expected[3].path(), QStringLiteral("/terramaxx"));
    // The wizard stays where it is.
    QCOMPARE(wizard().currentPage(), 3);
}

void SettingsPageTest::settingsChosenInOneRunAreThereInTheNext()
{
    const QString folder = makeXPlane(QStringLiteral("X-Plane 12"));
    PropertyListPreferencesStore file(PropertyListPreferencesStore::defaultFilePath());
    // The default file sits in the preferences folder that init() pointed at the scratch folder.
    QCOMPARE(file.filePath(), m_scratch->filePath(QStringLiteral("config/Quillmandrel Installer.plist")));
    {
        makeApp(file);
        enterSettings();
        m_answers = {folder};
        QTest::mouseClick(page().btnSetXPlaneFolder(), Qt::LeftButton);
        page().rdoBackupLibraryDisable()->click();
        // Row 3 is TerraMaxx.
        page().popSeasons()->setCurrentIndex(3);
        page().chkHDForests()->click();
        // The file is expected only after Event_Close and the end of the application.
        m_app->Event_Close();
        m_app.reset();
    }
    QVERIFY(QFileInfo::exists(file.filePath()));
    makeApp(file);
    // The folder is read from the file when the application is built, before the Settings page is
    // entered.
    QCOMPARE(m_app->pXPlaneFolder(), folder);
    enterSettings();
    QCOMPARE(page().txtXplaneFolder()->text(), folder);
    QVERIFY(wizard().pPanelCompleted()[3]);
    // The choices from the first run come back: Disable, TerraMaxx, HD forests on and static
    // aircraft off.
    QVERIFY(page().rdoBackupLibraryDisable()->isChecked());
    QCOMPARE(page().popSeasons()->currentText(), QStringLiteral("TerraMaxx Plugin"));
    QVERIFY(page().chkHDForests()->isChecked());
    QVERIFY(!page().chkStaticAircraft()->isChecked());
}

// Creates the application object the widgets need and runs each private slot as a test, with
// init() before and cleanup() after every one.
QTEST_MAIN(SettingsPageTest)
#include "SettingsPageTest.moc"
