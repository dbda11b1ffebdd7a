// Tests of the main window's form: places, locks on resize, initial state.
#include "AutoHeightPushButton.h"
#include "BackgroundCanvas.h"
#include "LinkLabel.h"
#include "MenuBar1.h"
#include "Oval.h"
#include "PageInstall.h"
#include "PageInstallerVersion.h"
#include "PageLocalScan.h"
#include "PageSettings.h"
#include "PageSummary.h"
#include "PathLabel.h"
#include "Pictures.h"
#include "SpinningWheel.h"
#include "Texts.h"
#include "TickCanvas.h"
#include "wndMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// Each test gets a new wndMain at its design size from init, and cleanup destroys it.
class wndMainTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void contentAreaStartsAtDesignSizeAndCannotShrink();
    void controlsKeepTheirLockedEdges_data();
    void controlsKeepTheirLockedEdges();
    void continueAndBackStayInTheBottomRightCorner();
    void initialState();
    void stageArraysEndAfterSeven();
    void everyLabelShowsPlainText();
    void focusGoesContinueBackDonation();
    void returnKeyIsReportedForContinue();
    void backgroundFollowsTheAppearance();
    void pushButtonOpensOnceAndKeepsItsHeight();
    void settingsPageInitialState();
    void lastThreePagesInitialState();
    void settingsFocusOrder();
    void linkLabelsLookLikeLinksAndReportThePress();
    void installTypeStateIsHiddenFullAndDisabled();
    void tickIsCentredWithoutRounding();
    void closeButtonIsReported();

private:
    // Maps the control's top-left corner into contentArea coordinates. Controls nested in pages or
    // groups can then be compared in one frame with the design rectangles, which are given
    // relative to the content area. The size is taken unchanged.
    QRect placeOf(const QWidget *control) const
    {
        return QRect(control->mapTo(m_window->contentArea(), QPoint(0, 0)), control->size());
    }
    // Grows the whole window by dw, dh and waits until the content area has grown by exactly the
    // same amount.
    void growContent(int dw, int dh);

    // Owned here, so cleanup's reset destroys the window and the next test starts afresh.
    std::unique_ptr<wndMain> m_window;
};

void wndMainTest::init()
{
    // A new MenuBar1 is made for each window.
    m_window = std::make_unique<wndMain>(new MenuBar1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void wndMainTest::cleanup()
{
    m_window.reset();
}

void wndMainTest::growContent(int dw, int dh)
{
    // The target is taken before resizing. Because the window is grown by the same delta, the
    // content area is expected to take up all of it.
    const QSize target = m_window->contentArea()->size() + QSize(dw, dh);
    m_window->resize(m_window->size() + QSize(dw, dh));
    // QTRY is needed because the resize and the layout that follows arrive as events, not within
    // the resize call.
    QTRY_COMPARE(m_window->contentArea()->size(), target);
}

void wndMainTest::contentAreaStartsAtDesignSizeAndCannotShrink()
{
    // 900x725 is the design size that every design rectangle in the table refers to.
    QCOMPARE(m_window->contentArea()->size(), QSize(900, 725));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillmandrel Installer"));
    // 400x300 is below the design size; the content area must stay at least 900x725, so the window
    // has a minimum size.
    m_window->resize(400, 300);
    QTRY_VERIFY(m_window->contentArea()->width() >= 900);
    QVERIFY(m_window->contentArea()->height() >= 725);
}

// Every control of the frame and of the pages, found by its design name:
// its place at the design size, and which edges follow a resize. Each
// control's locks are its own, relative to the window, whatever its parent.
void wndMainTest::controlsKeepTheirLockedEdges_data()
{
    // The design column is the control's rectangle in contentArea coordinates at the 900x725
    // design size.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    // Any subset of L, T, R and B; an empty string means the control neither moves nor grows.
    QTest::addColumn<QString>("locks"); // L T R B

    // The row name doubles as the object name, so it must match what findChildren searches for.
    const auto row = [](const char *name, QRect design, const char *locks) {
        QTest::newRow(name) << QString::fromLatin1(name) << design << QString::fromLatin1(locks);
    };
    row("cnvHeaderBG", {0, 0, 900, 74}, "LTR");
    // 552 = 900 - 348: the logo sits against the right edge, and with TR only it moves right
    // without growing.
    row("cnvHeaderX", {552, 0, 348, 74}, "TR");
    row("lblPreRelease", {20, 27, 860, 20}, "LTR");
    // With no locks the title keeps its design place however large the window becomes.
    row("txtPanelTitle", {262, 86, 359, 20}, "");
    row("txtStage(0)", {46, 118, 204, 20}, "");
    row("txtStage(2)", {46, 180, 204, 20}, "");
    row("txtStage(6)", {46, 310, 204, 20}, "");
    // LT alone is the same as no locks here: only R and B change a rectangle.
    row("ovlStage(0)", {24, 124, 10, 10}, "LT");
    row("ovlStage(6)", {24, 316, 10, 10}, "LT");
    row("cnvBG", {262, 118, 624, 551}, "LTRB");
    row("ppnlMain", {269, 125, 611, 537}, "LTRB");
    row("txtDonatePrompt", {46, 524, 197, 71}, "LB");
    row("btnPaypal", {46, 599, 197, 70}, "LB");
    row("btnBack", {654, 685, 110, 20}, "RB");
    row("btnContinue", {776, 685, 110, 20}, "RB");
    row("txtWelcome", {284, 139, 585, 495}, "LTRB");
    row("txtLicenceIntro", {284, 139, 585, 92}, "LTR");
    row("btnViewLicense", {312, 237, 529, 20}, "LTR");
    row("txtLicenseAddress", {282, 291, 585, 92}, "LTR");
    row("txtInstallerVersionBodyText1", {284, 139, 544, 40}, "LTR");
    // R alone moves the wheel right by the full width growth and keeps its size.
    row("prgwCheckInstaller", {840, 137, 16, 16}, "R");
    row("txtInstallerVersionBodyText2", {284, 204, 544, 205}, "LTR");

    row("grpXPlaneFolder", {289, 145, 575, 114}, "LTR");
    row("txtXplaneFolder", {305, 175, 539, 39}, "LR");
    // Locked to the top, not the bottom, so that a taller window keeps them
    // inside their group, which does not grow.
    row("btnUseSteam", {451, 219, 168, 20}, "TR");
    row("btnSetXPlaneFolder", {631, 219, 213, 20}, "TR");
    row("grpBackupLibrary", {289, 271, 289, 239}, "LT");
    row("lblBackupLibraryDescription", {309, 307, 241, 59}, "LT");
    row("txtBackupLibraryMoreInfoLink", {309, 364, 236, 20}, "");
    row("rdoBackupLibraryVisible", {309, 406, 249, 20}, "LTR");
    row("rdoBackupLibraryInvisible", {309, 438, 249, 20}, "LTR");
    row("rdoBackupLibraryDisable", {309, 470, 249, 20}, "LTR");
    row("grpSeasons", {590, 271, 274, 239}, "LTR");
    row("lblSeasonsDescription", {610, 307, 236, 59}, "LTR");
    row("txtSeasonsFourSeasonsMoreInfoLink", {610, 368, 236, 20}, "");
    row("txtSeasonsSAMMoreInfoLink", {610, 391, 236, 20}, "");
    row("txtSeasonsTerraMaxxMoreInfoLink", {610, 414, 236, 20}, "");
    row("txtSeasonsXAmbienceMoreInfoLink", {610, 437, 236, 20}, "");
    row("popSeasons", {610, 470, 236, 20}, "LTR");
    row("grpCoreXPlaneIntegration", {289, 529, 575, 110}, "LTR");
    row("lblCoreIntegrationDescription", {309, 565, 419, 33}, "LT");
    row("chkStaticAircraft", {309, 596, 257, 20}, "LTR");
    row("chkHDForests", {607, 596, 257, 20}, "LTR");
    row("txtLocalScanBodyText1", {284, 139, 546, 61}, "LTR");
    row("prgwLocalScan1", {840, 137, 16, 16}, "R");
    row("txtLocalScanBodyText2", {284, 214, 546, 63}, "LTR");
    row("prgwLocalScan2", {840, 214, 16, 16}, "R");
    row("txtLocalScanBodyText3", {284, 288, 546, 52}, "LTR");
    row("prgwLocalScan3", {840, 289, 16, 16}, "R");
    row("txtLocalScanBodyText4", {284, 352, 574, 79}, "LTR");
    row("txtInstallBodyText1", {284, 139, 546, 40}, "LTR");
    row("prgwInstall1", {840, 137, 16, 16}, "R");
    row("txtInstallBodyText2", {284, 192, 546, 72}, "LTR");
    // B alone moves the label down by the height growth without changing its size.
    row("txtCurrentFileLabel", {284, 592, 91, 20}, "B");
    row("prgBarFile", {387, 592, 433, 20}, "LRB");
    row("txtFilePercent", {832, 592, 37, 20}, "RB");
    row("txtAllFilesLabel", {284, 624, 91, 20}, "B");
    row("prgBarOverall", {387, 626, 433, 20}, "LRB");
    row("txtOverallPercent", {832, 626, 37, 20}, "RB");
    row("cnvComplete", {400, 152, 348, 130}, "LTR");
    row("txtInstallBodyText211", {301, 300, 546, 30}, "LTR");
    row("txtInstallBodyText21", {301, 350, 546, 70}, "LTR");
    // The negative y places the group above the top of the content area.
    // installTypeStateIsHiddenFullAndDisabled checks that it is also hidden.
    row("grpInstallType", {0, -198, 575, 149}, "LTR");
    row("rdoInstallTypeMinimal", {147, -164, 416, 24}, "");
    row("chkScanDisabled", {164, -134, 399, 32}, "");
}

void wndMainTest::controlsKeepTheirLockedEdges()
{
    QFETCH(QString, name);
    QFETCH(QRect, design);
    QFETCH(QString, locks);

    // Exactly one match both finds the control and proves the name is unique across the frame and
    // all the pages.
    const QList<QWidget *> found = m_window->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *control = found.first();
    QCOMPARE(placeOf(control), design);

    // 150 and 80 are arbitrary growth amounts, large enough that a wrong lock cannot pass by
    // accident.
    const int dw = 150, dh = 80;
    growContent(dw, dh);
    QRect expected = design;
    const bool left = locks.contains(QLatin1Char('L')), right = locks.contains(QLatin1Char('R'));
    const bool top = locks.contains(QLatin1Char('T')), bottom = locks.contains(QLatin1Char('B'));
    // L with R stretches the width, and R alone shifts the control right. For example, btnContinue
    // {776, 685, 110, 20} with RB becomes {926, 765, 110, 20}.
    if (left && right)
        expected.setWidth(design.width() + dw);
    else if (right)
        expected.translate(dw, 0);
    // The vertical rule matches the horizontal one: T with B stretches the height, and B alone
    // shifts the control down by dh.
    if (top && bottom)
        expected.setHeight(design.height() + dh);
    else if (bottom)
        expected.translate(0, dh);
    // QTRY allows for pages that are not on screen and may be laid out later.
    QTRY_COMPARE(placeOf(control), expected);
}

void wndMainTest::continueAndBackStayInTheBottomRightCorner()
{
    // Growth adds up from one step to the next, so the last check runs at 1290x927 (900+333+57 by
    // 725+111+91). The first, zero step checks the design size itself.
    for (QSize grow : {QSize(0, 0), QSize(333, 0), QSize(0, 111), QSize(57, 91)}) {
        growContent(grow.width(), grow.height());
        const QSize content = m_window->contentArea()->size();
        const QRect next = placeOf(m_window->btnContinue());
        const QRect back = placeOf(m_window->btnBack());
        // The margins come from the design: 900 - (776+110) = 14 to the right of Continue, 725 -
        // (685+20) = 20 below both buttons, and 900 - (654+110) = 136 to the right of Back.
        QTRY_COMPARE(content.width() - (next.x() + next.width()), 14);
        QCOMPARE(content.height() - (next.y() + next.height()), 20);
        QCOMPARE(content.width() - (back.x() + back.width()), 136);
        QCOMPARE(content.height() - (back.y() + back.height()), 20);
        // The height must stay 20 whatever the growth, so the buttons move but never stretch
        // vertically.
        QCOMPARE(next.height(), 20);
    }
}

void wndMainTest::initialState()
{
    // Every stage marker starts white and every stage caption starts disabled.
    for (int i = 0; i < wndMain::kStageCount; ++i) {
        QCOMPARE(m_window->ovlStage(i)->fillColor(), QColor(255, 255, 255));
        QVERIFY(!m_window->txtStage(i)->isEnabled());
    }
    QCOMPARE(m_window->txtStage(4)->text(), Text::wndMain::kStageLocalScan());
    QCOMPARE(m_window->txtPanelTitle()->text(), QStringLiteral("Introduction"));
    QVERIFY(m_window->lblPreRelease()->isHidden());
    // One page per stage: the panel holds kStageCount's seven pages, and the first, Introduction,
    // is shown.
    QCOMPARE(m_window->ppnlMain()->count(), 7);
    QCOMPARE(m_window->ppnlMain()->currentIndex(), 0);
    QVERIFY(!m_window->btnBack()->isEnabled());
    QCOMPARE(m_window->btnBack()->text(), QStringLiteral("Go Back"));
    QVERIFY(m_window->btnContinue()->isEnabled());
    QVERIFY(m_window->btnContinue()->isDefault());
    QCOMPARE(m_window->btnContinue()->text(), QStringLiteral("Continue"));
    // The donation button shows only its picture: no text, but a non-null icon.
    QVERIFY(m_window->btnPaypal()->text().isEmpty());
    QVERIFY(!m_window->btnPaypal()->icon().isNull());
    QCOMPARE(m_window->txtDonatePrompt()->text(), Text::App::kDonationPrompt());

    // The installer-version page starts blank, with its spinning wheel hidden and not turning.
    const PageInstallerVersion *page2 = m_window->pageInstallerVersion();
    QVERIFY(page2->txtInstallerVersionBodyText1()->text().isEmpty());
    QVERIFY(page2->txtInstallerVersionBodyText2()->text().isEmpty());
    QVERIFY(page2->prgwCheckInstaller()->isHidden());
    QVERIFY(!page2->prgwCheckInstaller()->isSpinning());
}

void wndMainTest::stageArraysEndAfterSeven()
{
    // Index 6 is the last valid stage. 7 and -1 are expected to give null rather than an
    // out-of-range access.
    QVERIFY(m_window->ovlStage(6));
    QVERIFY(m_window->txtStage(6));
    QVERIFY(!m_window->ovlStage(7));
    QVERIFY(!m_window->txtStage(7));
    QVERIFY(!m_window->ovlStage(-1));
}

void wndMainTest::everyLabelShowsPlainText()
{
    const QList<QLabel *> labels = m_window->findChildren<QLabel *>();
    // Requiring at least 15 labels keeps the loop from passing with no labels, for example if the
    // lookup found nothing.
    QVERIFY(labels.size() >= 15);
    for (const QLabel *label : labels)
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

void wndMainTest::focusGoesContinueBackDonation()
{
    // Back starts disabled (see initialState) and would then be skipped by Tab, so it is enabled
    // here to test the order itself.
    m_window->btnBack()->setEnabled(true);
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The window must be active before focus is set, or focusWidget stays null and the key clicks
    // go nowhere.
    m_window->btnContinue()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->btnContinue());
    // Each Tab is sent to whichever widget currently has focus, just as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->btnBack());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->btnPaypal());
}

void wndMainTest::returnKeyIsReportedForContinue()
{
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Return and Enter (the keypad key) must each emit defaultKeyPressed once, giving two signals
    // in total.
    QSignalSpy spy(m_window.get(), &wndMain::defaultKeyPressed);
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QTest::keyClick(m_window.get(), Qt::Key_Enter);
    QCOMPARE(spy.count(), 2);
}

void wndMainTest::backgroundFollowsTheAppearance()
{
    // Grabs the canvas and reads one pixel that the page panel does not cover.
    const auto colourAtEdge = [this] {
        // (3, 3) lies on the canvas, outside the page panel.
        return m_window->cnvBG()->grab().toImage().pixelColor(3, 3);
    };
    QCOMPARE(colourAtEdge(), QColor(255, 255, 255));

    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // Only the Window colour needs to be dark for the dark appearance to be detected. The canvas
    // is then expected to be pure black, not the palette's grey of 40.
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    // The palette change reaches widgets through events, so the colour is polled until it updates.
    QTRY_COMPARE(colourAtEdge(), QColor(0, 0, 0));
    QCOMPARE(m_window->cnvBG()->fillColor(), QColor(0, 0, 0));

    // The light palette is restored so that later tests in this process see the light appearance
    // again.
    QApplication::setPalette(light);
    QTRY_COMPARE(colourAtEdge(), QColor(255, 255, 255));
}

void wndMainTest::pushButtonOpensOnceAndKeepsItsHeight()
{
    QWidget holder;
    // The button is owned by holder on the stack and is deleted with it when the test returns.
    auto *button = new AutoHeightPushButton(&holder);
    button->setGeometry(10, 10, 110, 20);
    QSignalSpy opened(button, &AutoHeightPushButton::opened);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    // Hiding and showing again must not emit opened a second time: it fires on the first show
    // only.
    button->hide();
    button->show();
    QCOMPARE(opened.count(), 1);
    // The height set with setGeometry is kept through showing, and the button still reports
    // ordinary clicks.
    QCOMPARE(button->height(), 20);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void wndMainTest::settingsPageInitialState()
{
    const PageSettings *page = m_window->pageSettings();
    // The folder field starts with the text "Untitled" before any folder is chosen.
    QCOMPARE(page->txtXplaneFolder()->text(), QStringLiteral("Untitled"));
    QCOMPARE(page->grpXPlaneFolder()->title(), QStringLiteral("X-Plane\u00AE Folder"));
    QCOMPARE(page->grpBackupLibrary()->title(), QStringLiteral("Backup Library"));
    QCOMPARE(page->grpSeasons()->title(), QStringLiteral("Seasons"));
    QCOMPARE(page->grpCoreXPlaneIntegration()->title(), QStringLiteral("Core X-Plane\u00AE Integration"));
    QCOMPARE(page->btnUseSteam()->text(), QStringLiteral("Use Steam"));
    QCOMPARE(page->btnSetXPlaneFolder()->text(), QStringLiteral("Change X-Plane\u00AE Folder"));
    QVERIFY(!page->btnUseSteam()->isDefault() && !page->btnSetXPlaneFolder()->isDefault());

    QVERIFY(page->rdoBackupLibraryVisible()->isChecked());
    QVERIFY(!page->rdoBackupLibraryInvisible()->isChecked());
    QVERIFY(!page->rdoBackupLibraryDisable()->isChecked());
    QCOMPARE(page->rdoBackupLibraryVisible()->text(), QStringLiteral("Show bright red placeholders"));
    QVERIFY(!page->chkStaticAircraft()->isChecked());
    QVERIFY(!page->chkHDForests()->isChecked());

    QStringList rows;
    // Collects every entry in order, so both the texts and their sequence are checked.
    for (int row = 0; row < page->popSeasons()->count(); ++row)
        rows << page->popSeasons()->itemText(row);
    QCOMPARE(rows, (QStringList{"X-Plane\u00AE Default", "Four Seasons Plugin", "SAM Plugin", "TerraMaxx Plugin",
                                "xAmbience Plugin", "Disable Quillmandrel Seasons"}));
    QCOMPARE(page->popSeasons()->currentIndex(), 0);

    // The three backup radio buttons are the pages' only controls with help tags.
    QStringList tagged;
    // All descendants of the page panel are searched, not only the settings page.
    for (const QWidget *widget : m_window->ppnlMain()->findChildren<QWidget *>()) {
        if (!widget->toolTip().isEmpty())
            tagged << widget->objectName();
    }
    // Sorting makes the comparison independent of the order findChildren returns.
    tagged.sort();
    QCOMPARE(tagged, (QStringList{"rdoBackupLibraryDisable", "rdoBackupLibraryInvisible", "rdoBackupLibraryVisible"}));
    QCOMPARE(page->rdoBackupLibraryDisable()->toolTip(), Text::wndMain::kBackupLibraryDisableHelp());

    // One set of three: turning one on turns the others off.
    page->rdoBackupLibraryDisable()->setChecked(true);
    // The three radio buttons form one exclusive set, so checking Disable must uncheck Visible.
    QVERIFY(!page->rdoBackupLibraryVisible()->isChecked());
}

// Pages 4 to 6 as the form builds them: status lines empty, wheels and bars
// hidden, the captions and the Summary's texts in place; no control takes
// keyboard focus.
void wndMainTest::lastThreePagesInitialState()
{
    const PageLocalScan *scan = m_window->pageLocalScan();
    for (const QLabel *line : {scan->txtLocalScanBodyText1(), scan->txtLocalScanBodyText2(),
                               scan->txtLocalScanBodyText3(), scan->txtLocalScanBodyText4()}) {
        // The status lines start empty but wrap, so longer text set later spreads over several
        // lines.
        QVERIFY(line->text().isEmpty());
        QVERIFY(line->wordWrap());
    }
    for (const SpinningWheel *wheel : {scan->prgwLocalScan1(), scan->prgwLocalScan2(), scan->prgwLocalScan3()})
        QVERIFY(wheel->isHidden());

    const PageInstall *install = m_window->pageInstall();
    QVERIFY(install->txtInstallBodyText1()->text().isEmpty() && install->txtInstallBodyText2()->text().isEmpty());
    QVERIFY(install->prgwInstall1()->isHidden());
    QCOMPARE(install->txtCurrentFileLabel()->text(), QStringLiteral("Current File:"));
    QCOMPARE(install->txtAllFilesLabel()->text(), QStringLiteral("All Files:"));
    // The tests use & because the alignment may also carry a vertical flag.
    QVERIFY(install->txtCurrentFileLabel()->alignment() & Qt::AlignRight);
    QVERIFY(install->txtAllFilesLabel()->alignment() & Qt::AlignRight);
    for (const QProgressBar *bar : {install->prgBarFile(), install->prgBarOverall()}) {
        QVERIFY(bar->isHidden());
        // The bars are hidden and go from 0 to 100 before any file is installed.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->maximum(), 100);
    }
    QVERIFY(install->txtFilePercent()->text().isEmpty() && install->txtOverallPercent()->text().isEmpty());

    const PageSummary *summary = m_window->pageSummary();
    QCOMPARE(summary->txtInstallBodyText211()->text(), QStringLiteral("Installation Complete"));
    QVERIFY(summary->txtInstallBodyText211()->font().bold());
    // The heading is 16 pixels, set as a pixel size rather than a point size.
    QCOMPARE(summary->txtInstallBodyText211()->font().pixelSize(), 16);
    QVERIFY(summary->txtInstallBodyText211()->alignment() & Qt::AlignHCenter);
    QCOMPARE(summary->txtInstallBodyText21()->text(),
             QStringLiteral("Your Quillmandrel installation is fully up to date and you may now quit this installer."));
    QVERIFY(summary->txtInstallBodyText21()->alignment() & Qt::AlignHCenter);
    // The failure list exists but is hidden and read-only until it is needed.
    QVERIFY(summary->txtInstallFailures()->isHidden());
    QVERIFY(summary->txtInstallFailures()->isReadOnly());

    // The casts give the initializer list one common element type, since the three pages are of
    // different classes.
    for (const QWidget *page : {static_cast<const QWidget *>(scan), static_cast<const QWidget *>(install),
                                static_cast<const QWidget *>(summary)}) {
        for (const QWidget *control : page->findChildren<QWidget *>())
            QVERIFY2(!(control->focusPolicy() & Qt::TabFocus), qPrintable(control->objectName()));
    }
}

void wndMainTest::settingsFocusOrder()
{
    const PageSettings *page = m_window->pageSettings();
    QStringList order;
    // The focus chain is one ring through the whole window, so walking it once from
    // btnSetXPlaneFolder and keeping only this page's tab-focusable descendants gives the page's
    // Tab order.
    QWidget *at = page->btnSetXPlaneFolder();
    do {
        if (at->focusPolicy() & Qt::TabFocus && page->isAncestorOf(at))
            order << at->objectName();
        at = at->nextInFocusChain();
    } while (at != page->btnSetXPlaneFolder());
    QCOMPARE(order, (QStringList{"btnSetXPlaneFolder", "btnUseSteam", "rdoBackupLibraryVisible",
                                 "rdoBackupLibraryInvisible", "rdoBackupLibraryDisable", "chkStaticAircraft",
                                 "chkHDForests", "popSeasons"}));
}

void wndMainTest::linkLabelsLookLikeLinksAndReportThePress()
{
    const PageSettings *page = m_window->pageSettings();
    const QList<LinkLabel *> links = m_window->findChildren<LinkLabel *>();
    // Five links across the window: the backup library one and the four seasons plugins.
    QCOMPARE(links.size(), 5);
    for (LinkLabel *link : links) {
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().pixelSize(), 10);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // The links are drawn in pure blue, (0, 0, 254), in the light appearance.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 254));
    }
    QCOMPARE(page->txtSeasonsSAMMoreInfoLink()->text(), QStringLiteral("More about the SAM Plugin"));

    // The press is reported at once, the release adds nothing.
    m_window->ppnlMain()->setCurrentWidget(m_window->pageSettings());
    QSignalSpy pressed(page->txtBackupLibraryMoreInfoLink(), &LinkLabel::mouseDown);
    QTest::mousePress(page->txtBackupLibraryMoreInfoLink(), Qt::LeftButton);
    // mouseDown is emitted on the press itself, without waiting for a release or click.
    QCOMPARE(pressed.count(), 1);
    QTest::mouseRelease(page->txtBackupLibraryMoreInfoLink(), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);

    // Legible on the black page of the dark appearance.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    QApplication::setPalette(dark);
    // On the dark appearance the link colour must turn light (lightness above 128) so it can be
    // read on the black page.
    QTRY_VERIFY(page->txtSeasonsSAMMoreInfoLink()->palette().color(QPalette::WindowText).lightness() > 128);
    QApplication::setPalette(light);
    // Returning to the light palette must bring back the exact light-appearance blue.
    QTRY_COMPARE(page->txtSeasonsSAMMoreInfoLink()->palette().color(QPalette::WindowText), QColor(0, 0, 254));
}

void wndMainTest::installTypeStateIsHiddenFullAndDisabled()
{
    // The install-type group stays hidden. Its state is Full selected and both check boxes
    // unchecked and disabled.
    QVERIFY(m_window->grpInstallType()->isHidden());
    QVERIFY(m_window->rdoInstallTypeFull()->isChecked());
    QVERIFY(!m_window->rdoInstallTypeMinimal()->isChecked());
    QVERIFY(!m_window->chkDeleteUnused()->isChecked() && !m_window->chkDeleteUnused()->isEnabled());
    QVERIFY(!m_window->chkScanDisabled()->isChecked() && !m_window->chkScanDisabled()->isEnabled());
    QCOMPARE(m_window->rdoInstallTypeMinimal()->toolTip(), Text::wndMain::kInstallTypeMinimalHelp());
    // No key reaches it.
    for (QWidget *at = m_window->btnContinue()->nextInFocusChain(); at != m_window->btnContinue();
         at = at->nextInFocusChain())
        QVERIFY(!(m_window->grpInstallType()->isAncestorOf(at) && at->isVisible()));
}

void wndMainTest::tickIsCentredWithoutRounding()
{
    // The origin is (canvas - picture) / 2 with no rounding: (348-64)/2 = 142 and (130-64)/2 = 33,
    // while an odd canvas gives (349-64)/2 = 142.5.
    QCOMPARE(TickCanvas::pictureOrigin({348, 130}, {64, 64}), QPointF(142, 33));
    QCOMPARE(TickCanvas::pictureOrigin({349, 131}, {64, 64}), QPointF(142.5, 33.5));

    // Drawn at its own size in the middle of the canvas: what it paints has
    // the canvas's centre as its own, and is no larger than the picture.
    m_window->ppnlMain()->setCurrentWidget(m_window->pageSummary());
    TickCanvas *canvas = m_window->pageSummary()->cnvComplete();
    QVERIFY(!imgGreenTick().isNull());
    const QImage drawn = canvas->grab().toImage();
    // Unites a 1x1 rectangle for each pixel that is not fully transparent, giving the bounding box
    // of the ink.
    QRect painted;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).alpha() > 0)
                painted |= QRect(x, y, 1, 1);
    // grab() works in device pixels, so sizes and centres are divided by the ratio to get back to
    // widget units.
    const qreal ratio = drawn.devicePixelRatio();
    const QSizeF tick = imgGreenTick().deviceIndependentSize();
    QVERIFY(!painted.isEmpty());
    // One extra unit is allowed because edges drawn at a fractional origin may bleed into a
    // neighbouring pixel.
    QVERIFY(painted.width() / ratio <= tick.width() + 1 && painted.height() / ratio <= tick.height() + 1);
    // The 1.5 tolerance covers the half-pixel origin of an odd-sized canvas plus edge bleed.
    QVERIFY(qAbs(QRectF(painted).center().x() / ratio - canvas->width() / 2.0) <= 1.5);
    QVERIFY(qAbs(QRectF(painted).center().y() / ratio - canvas->height() / 2.0) <= 1.5);
}

void wndMainTest::closeButtonIsReported()
{
    QSignalSpy requested(m_window.get(), &wndMain::closeRequested);
    // Closing the window must emit closeRequested exactly once.
    m_window->close();
    QCOMPARE(requested.count(), 1);
}

QTEST_MAIN(wndMainTest)
#include "wndMainTest.moc"
