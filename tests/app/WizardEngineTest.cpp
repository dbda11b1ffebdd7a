// Tests of the wizard's page engine, driving the real main window.
#include "App.h"
#include "Fakes.h"
#include "WebAddress.h"
#include "WizardEngine.h"

#include "AutoHeightPushButton.h"
#include "Oval.h"
#include "PageInstallerVersion.h"
#include "PageLicense.h"
#include "PictureCanvas.h"
#include "Texts.h"
#include "wndConfirmLicense.h"
#include "wndMain.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {
const QColor kCurrent(0x36, 0x34, 0xA3);
const QColor kOther(0xB9, 0xB8, 0xE1);
} // namespace

class WizardEngineTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsOnTheIntroduction();
    void continueFromIntroductionShowsLicense();
    void continueOnLicenseAsksForAgreement();
    void agreeCompletesLicenseAndEntersInstallerVersion();
    void disagreeQuits();
    void readLicenseOpensTheDeedAndRecordsNothing();
    void viewLicenseButtonRecordsNothing();
    void backShowsTheCompletedPageAndKeepsLabelsEnabled();
    void completedPageIsShownWithoutItsWork();
    void workIsChosenByStageTitle_data();
    void workIsChosenByStageTitle();
    void workFollowsTheTitleNotTheNumber();
    void continueCaption_data();
    void continueCaption();
    void automaticContinue_data();
    void automaticContinue();
    void explicitModes();
    void summaryContinueQuits();
    void returnKeyPressesContinueWhenEnabled();
    void showMessage_data();
    void showMessage();
    void headerAndDonationOpenTheirPages();

private:
    wndMain &window() { return m_app->mainWindow(); }
    WizardEngine &wizard() { return m_app->wizard(); }
    // QVERIFY returns only from this helper, so a disabled button skips the click and the calling
    // test keeps running and fails on its next check.
    void click(QAbstractButton *button)
    {
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void goToLicense();
    wndConfirmLicense *waitForSheet();
    void agree();
    // Reads each stage bullet's fill until ovlStage returns null, so the bullet count comes from
    // the window itself and a wrong count shows up as a list mismatch against bulletsFor.
    QList<QColor> bulletColours()
    {
        QList<QColor> colours;
        for (int i = 0; window().ovlStage(i); ++i)
            colours << window().ovlStage(i)->fillColor();
        return colours;
    }
    QList<bool> enabledLabels()
    {
        QList<bool> enabled;
        for (int i = 0; window().txtStage(i); ++i)
            enabled << window().txtStage(i)->isEnabled();
        return enabled;
    }
    // Builds the seven-entry list expected while page is current: bulletsFor(2) gives kOther,
    // kOther, kCurrent, then four kOther; a page outside 0 to 6 would index past the list.
    static QList<QColor> bulletsFor(int page)
    {
        QList<QColor> colours(7, kOther);
        colours[page] = kCurrent;
        return colours;
    }

    // m_store and m_work are handed to App, and being declared before m_app they are destroyed
    // after it; init replaces both so no test sees an earlier test's preferences or calls.
    MemoryPreferencesStore m_store;
    RecordingPageWork m_work;
    std::unique_ptr<App> m_app;
    // Every URL the app asks to open lands here instead of in a browser, in call order, so tests
    // can compare exact sequences including repeats.
    QList<QUrl> m_opened;
    // The opener that was installed before init, put back in cleanup.
    WebAddressOpener m_previousOpener;
};

void WizardEngineTest::init()
{
    // The fixture object lives across all test functions, so state is reset by assigning fresh
    // objects rather than relying on construction.
    m_store = MemoryPreferencesStore();
    m_work = RecordingPageWork();
    m_opened.clear();
    // setWebAddressOpener returns the opener it replaces; the lambda captures this, so it must not
    // outlive the fixture, which cleanup ensures by restoring the old one.
    m_previousOpener = setWebAddressOpener([this](const QUrl &url) { m_opened << url; });
    m_app = std::make_unique<App>(BuildVersion::current(), m_store, m_work);
    m_app->installMenuBar();
    // Opening shows the main window; waiting until it is exposed lets mouse clicks and key presses
    // reach real, visible widgets.
    m_app->Event_Open();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void WizardEngineTest::cleanup()
{
    // The app goes first, so the recording opener stays installed for as long as any app code
    // could still open an address.
    m_app.reset();
    setWebAddressOpener(m_previousOpener);
}

void WizardEngineTest::goToLicense()
{
    // From the Introduction, which starts completed, Continue moves straight to page 1.
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 1);
}

wndConfirmLicense *WizardEngineTest::waitForSheet()
{
    // QTRY_VERIFY returns on failure, which cannot compile in a function returning a pointer, so
    // it runs inside a void lambda; after a timeout the caller's QVERIFY on the result reports the
    // failure.
    [&] { QTRY_VERIFY(wizard().licenseSheet() && wizard().licenseSheet()->isVisible()); }();
    return wizard().licenseSheet();
}

void WizardEngineTest::agree()
{
    // On an uncompleted License page, Continue opens the agreement sheet instead of changing page.
    click(window().btnContinue());
    wndConfirmLicense *sheet = waitForSheet();
    QVERIFY(sheet);
    click(sheet->btnAgree());
}

void WizardEngineTest::startsOnTheIntroduction()
{
    QCOMPARE(wizard().currentPage(), 0);
    QCOMPARE(bulletColours(), bulletsFor(0));
    // Only stage labels up to the furthest page reached are enabled; at start that is the
    // Introduction alone.
    QCOMPARE(enabledLabels(), (QList<bool>{true, false, false, false, false, false, false}));
    QCOMPARE(window().txtPanelTitle()->text(), QStringLiteral("Introduction"));
    QVERIFY(!window().btnBack()->isEnabled());
    QVERIFY(window().btnContinue()->isEnabled());
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Continue"));
    // The completion flags start with only the Introduction marked done.
    QCOMPARE(wizard().pPanelCompleted(), (QList<bool>{true, false, false, false, false, false, false}));
    QVERIFY(m_work.calls.isEmpty());
}

void WizardEngineTest::continueFromIntroductionShowsLicense()
{
    goToLicense();
    QCOMPARE(bulletColours(), bulletsFor(1));
    QCOMPARE(window().txtPanelTitle()->text(), QStringLiteral("License"));
    QVERIFY(window().btnBack()->isEnabled());
    // Enabled although the page is not completed: it leads to the sheet.
    QVERIFY(window().btnContinue()->isEnabled());
    QVERIFY(!wizard().pPanelCompleted()[1]);
    QVERIFY(m_work.calls.isEmpty());
}

void WizardEngineTest::continueOnLicenseAsksForAgreement()
{
    goToLicense();
    click(window().btnContinue());
    wndConfirmLicense *sheet = waitForSheet();
    QVERIFY(sheet);
    // The sheet is a child of the main window and window-modal, so it blocks only that window.
    QCOMPARE(sheet->parentWidget(), &window());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(wizard().currentPage(), 1);
    QVERIFY(!wizard().pPanelCompleted()[1]);
    QVERIFY(m_work.calls.isEmpty());
}

void WizardEngineTest::agreeCompletesLicenseAndEntersInstallerVersion()
{
    goToLicense();
    agree();
    QCOMPARE(wizard().currentPage(), 2);
    QVERIFY(wizard().pPanelCompleted()[1]);
    QCOMPARE(window().txtPanelTitle()->text(), QStringLiteral("Installer Version"));
    // Page work is recorded as the work's name and the page it ran for, joined by "@".
    QCOMPARE(m_work.calls, QStringList{"checkInstallerVersion@2"});
    // The sheet is removed after the page change rather than at once, so its absence is awaited.
    QTRY_VERIFY(!wizard().licenseSheet());
    QVERIFY(m_opened.isEmpty());
}

void WizardEngineTest::disagreeQuits()
{
    QSignalSpy quit(m_app.get(), &App::quitRequested);
    goToLicense();
    click(window().btnContinue());
    wndConfirmLicense *sheet = waitForSheet();
    QVERIFY(sheet);
    click(sheet->btnDisagree());
    // Disagreeing requests quit exactly once and leaves the wizard on the License page with no
    // work started.
    QCOMPARE(quit.count(), 1);
    QCOMPARE(wizard().currentPage(), 1);
    QVERIFY(m_work.calls.isEmpty());
}

void WizardEngineTest::readLicenseOpensTheDeedAndRecordsNothing()
{
    goToLicense();
    click(window().btnContinue());
    // A QPointer turns null when its sheet is deleted, which lets the test prove the second sheet
    // replaces the first rather than reusing it.
    QPointer<wndConfirmLicense> first = waitForSheet();
    QVERIFY(first);
    click(first->btnReadLicense());
    QCOMPARE(m_opened, QList<QUrl>{WebAddresses::licenceDeed()});
    QCOMPARE(wizard().currentPage(), 1);
    QVERIFY(!wizard().pPanelCompleted()[1]);
    QVERIFY(window().btnContinue()->isEnabled());

    // Continue asks again, on a new sheet.
    click(window().btnContinue());
    wndConfirmLicense *second = waitForSheet();
    QVERIFY(second);
    QVERIFY(second != first.data());
    QTRY_VERIFY(first.isNull());
    click(second->btnAgree());
    QCOMPARE(wizard().currentPage(), 2);
}

void WizardEngineTest::viewLicenseButtonRecordsNothing()
{
    goToLicense();
    AutoHeightPushButton *view = window().pageLicense()->btnViewLicense();
    click(view);
    click(view);
    // The page's own view button opens the deed on every click, giving two identical entries, and
    // never marks the License page completed.
    QCOMPARE(m_opened, (QList<QUrl>{WebAddresses::licenceDeed(), WebAddresses::licenceDeed()}));
    QVERIFY(!wizard().pPanelCompleted()[1]);
    click(window().btnContinue());
    QVERIFY(waitForSheet());
}

void WizardEngineTest::backShowsTheCompletedPageAndKeepsLabelsEnabled()
{
    goToLicense();
    agree();
    QCOMPARE(wizard().currentPage(), 2);
    // The stand-in work leaves page 2 uncompleted: Continue stays off.
    QVERIFY(!window().btnContinue()->isEnabled());
    click(window().btnBack());
    QCOMPARE(wizard().currentPage(), 1);
    QCOMPARE(bulletColours(), bulletsFor(1));
    // Going back keeps labels enabled up to page 2, the furthest page reached, while the bullet
    // follows the current page.
    QCOMPARE(enabledLabels(), (QList<bool>{true, true, true, false, false, false, false}));
    QVERIFY(window().btnBack()->isEnabled());

    // The License page is completed now: Continue moves on without the sheet,
    // and the uncompleted Installer Version page starts its work again.
    click(window().btnContinue());
    QVERIFY(!wizard().licenseSheet());
    QCOMPARE(wizard().currentPage(), 2);
    // Page 2 is still uncompleted, so entering it again starts its check a second time.
    QCOMPARE(m_work.calls, (QStringList{"checkInstallerVersion@2", "checkInstallerVersion@2"}));

    click(window().btnBack());
    click(window().btnBack());
    QCOMPARE(wizard().currentPage(), 0);
    QVERIFY(!window().btnBack()->isEnabled());
}

void WizardEngineTest::completedPageIsShownWithoutItsWork()
{
    goToLicense();
    agree();
    // Shows a status text, marks page 2 completed and lets Continue follow that flag, as the
    // page's own work would on success.
    QLabel *status = window().pageInstallerVersion()->txtInstallerVersionBodyText2();
    wizard().showMessage(status, Text::wndMain::kInstallerVersionUpToDate());
    wizard().setPanelCompleted(2, true);
    wizard().enableContinue(-1);
    click(window().btnBack());
    click(window().btnContinue());
    QCOMPARE(wizard().currentPage(), 2);
    // Re-entering a completed page starts no work, so the single call is the one from the first
    // entry and the status text survives.
    QCOMPARE(m_work.calls, QStringList{"checkInstallerVersion@2"});
    QCOMPARE(status->text(), Text::wndMain::kInstallerVersionUpToDate());
    QVERIFY(window().btnContinue()->isEnabled());
    QVERIFY(window().btnBack()->isEnabled());
}

void WizardEngineTest::workIsChosenByStageTitle_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("Introduction") << 0 << QStringList();
    QTest::newRow("License") << 1 << QStringList();
    QTest::newRow("Installer Version") << 2 << QStringList{"checkInstallerVersion@2"};
    // The Settings page's entry is the wizard's own: no page work.
    QTest::newRow("Settings") << 3 << QStringList();
    QTest::newRow("Compare Local To Remote") << 4 << QStringList{"startLocalScan@4"};
    QTest::newRow("Install") << 5 << QStringList{"startInstall@5"};
    QTest::newRow("Summary") << 6 << QStringList{"buildLibrary@6"};
}

void WizardEngineTest::workIsChosenByStageTitle()
{
    QFETCH(int, page);
    QFETCH(QStringList, calls);
    // selectPanel jumps straight to any page, skipping the License sheet and earlier pages.
    wizard().selectPanel(page);
    QCOMPARE(wizard().currentPage(), page);
    QCOMPARE(window().ppnlMain()->currentIndex(), page);
    QCOMPARE(m_work.calls, calls);
    QCOMPARE(bulletColours(), bulletsFor(page));
    QVERIFY(window().txtStage(page)->isEnabled());
    // The panel title is copied from the stage label of the page shown.
    QCOMPARE(window().txtPanelTitle()->text(), window().txtStage(page)->text());
}

void WizardEngineTest::workFollowsTheTitleNotTheNumber()
{
    // A page whose stage label reads "Install" gets the Install page's work.
    window().txtStage(3)->setText(Text::wndMain::kStageInstall());
    // The recorded page number is the page entered, so the Install work runs here for page 3.
    wizard().selectPanel(3);
    QCOMPARE(m_work.calls, QStringList{"startInstall@3"});
    // A title that names no work gets none, only automatic buttons.
    window().txtStage(4)->setText(QStringLiteral("Something Else"));
    // Back is switched off first to show that entering a page without work still sets it
    // automatically.
    wizard().enableBack(0);
    wizard().selectPanel(4);
    QCOMPARE(m_work.calls, QStringList{"startInstall@3"});
    QVERIFY(window().btnBack()->isEnabled());
}

void WizardEngineTest::continueCaption_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Introduction") << 0 << "Continue";
    QTest::newRow("License") << 1 << "Continue";
    QTest::newRow("Installer Version") << 2 << "Continue";
    QTest::newRow("Settings") << 3 << "Continue";
    QTest::newRow("Compare Local To Remote") << 4 << "Install";
    QTest::newRow("Install") << 5 << "Continue";
    QTest::newRow("Summary") << 6 << "Close";
}

void WizardEngineTest::continueCaption()
{
    QFETCH(int, page);
    QFETCH(QString, caption);
    wizard().selectPanel(page);
    // Both automatic and explicit modes rewrite the caption from the page alone; resetting it to
    // "stale" each round proves it is set every time, not left over.
    for (int mode : {-1, 1, 0, 2}) {
        window().btnContinue()->setText(QStringLiteral("stale"));
        wizard().enableContinue(mode);
        QCOMPARE(window().btnContinue()->text(), caption);
    }
}

void WizardEngineTest::automaticContinue_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("enabled");
    // The License page enables Continue even when uncompleted, as it leads to the sheet; the
    // Summary page never does so automatically.
    QTest::newRow("License, not completed") << 1 << false << true;
    QTest::newRow("Installer Version, not completed") << 2 << false << false;
    QTest::newRow("Installer Version, completed") << 2 << true << true;
    QTest::newRow("Install, completed") << 5 << true << true;
    QTest::newRow("Summary, even completed") << 6 << true << false;
}

void WizardEngineTest::automaticContinue()
{
    QFETCH(int, page);
    QFETCH(bool, completed);
    QFETCH(bool, enabled);
    wizard().selectPanel(page);
    wizard().setPanelCompleted(page, completed);
    // Mode -1 derives the button state from the page and its completion flag.
    wizard().enableContinue(-1);
    QCOMPARE(window().btnContinue()->isEnabled(), enabled);
    wizard().enableBack(-1);
    // Automatic Back is on for every page these rows use, all past the Introduction.
    QVERIFY(window().btnBack()->isEnabled());
}

void WizardEngineTest::explicitModes()
{
    wizard().selectPanel(2);
    // 1 enables Continue; 0, 2 and an out-of-range value such as -7 all leave it disabled.
    for (auto [mode, enabled] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}, std::pair{1, true},
                                 std::pair{-7, false}}) {
        wizard().enableContinue(mode);
        QCOMPARE(window().btnContinue()->isEnabled(), enabled);
    }
    wizard().selectPanel(0);
    // On the Introduction, automatic Back means disabled, just as explicit mode 2 does.
    for (auto [mode, enabled] : {std::pair{1, true}, std::pair{2, false}, std::pair{-1, false}}) {
        wizard().enableBack(mode);
        QCOMPARE(window().btnBack()->isEnabled(), enabled);
    }
    // setPanelCompleted changes the flag only.
    wizard().enableContinue(0);
    wizard().setPanelCompleted(0, true);
    QVERIFY(!window().btnContinue()->isEnabled());
}

void WizardEngineTest::summaryContinueQuits()
{
    QSignalSpy quit(m_app.get(), &App::quitRequested);
    wizard().selectPanel(6);
    // Continue is forced on because automatic mode keeps it off on the Summary page.
    wizard().enableContinue(1);
    wizard().enableBack(0);
    QCOMPARE(window().btnContinue()->text(), QStringLiteral("Close"));
    click(window().btnContinue());
    QCOMPARE(quit.count(), 1);
    QCOMPARE(wizard().currentPage(), 6);
    // Closing from the Summary page requests quit without changing page or marking it completed.
    QVERIFY(!wizard().pPanelCompleted()[6]);
}

void WizardEngineTest::returnKeyPressesContinueWhenEnabled()
{
    // Key events go to the active window, so the window is activated and awaited before pressing
    // Return.
    QApplication::setActiveWindow(&window());
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_Return);
    QCOMPARE(wizard().currentPage(), 1);
    wizard().selectPanel(2);
    QVERIFY(!window().btnContinue()->isEnabled());
    // With Continue disabled, Return leaves the page unchanged.
    QTest::keyClick(&window(), Qt::Key_Return);
    QCOMPARE(wizard().currentPage(), 2);
}

void WizardEngineTest::showMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("shown");
    // Empty text clears the label, replacing the earlier text set in showMessage.
    QTest::newRow("no text empties") << "" << QStringList() << "";
    // With no values, a ${1} placeholder is left in the text as it stands.
    QTest::newRow("no values: ${1} as it stands") << "Error: \"${1}\"" << QStringList() << "Error: \"${1}\"";
    // ${1} is replaced by the first value.
    QTest::newRow("filled") << Text::wndMain::kErrorHTTP.englishText() << QStringList{"404"}
                            << "There was an error downloading the file (status 404), the download was aborted.";
    // Markup in both text and value is kept literally, and the label's format is set to plain
    // text.
    QTest::newRow("not read as rich text") << "<b>${1}</b>" << QStringList{"<i>x</i>"} << "<b><i>x</i></b>";
}

void WizardEngineTest::showMessage()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, shown);
    QLabel *label = window().pageInstallerVersion()->txtInstallerVersionBodyText1();
    label->setText(QStringLiteral("earlier text"));
    wizard().showMessage(label, text, values);
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void WizardEngineTest::headerAndDonationOpenTheirPages()
{
    // Presses inside either header canvas open the home page, so two presses give two entries
    // before the donation page; none of them changes page.
    QTest::mousePress(window().cnvHeaderBG(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(window().cnvHeaderX(), Qt::LeftButton, {}, QPoint(10, 10));
    click(window().btnPaypal());
    QCOMPARE(m_opened, (QList<QUrl>{WebAddresses::homePage(), WebAddresses::homePage(), WebAddresses::donation()}));
    QCOMPARE(wizard().currentPage(), 0);
}

QTEST_MAIN(WizardEngineTest)
#include "WizardEngineTest.moc"
