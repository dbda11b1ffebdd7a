// The main window's form: the wizard's frame, left column and seven pages.
#include "wndMain.h"

#include "AutoHeightPushButton.h"
#include "BackgroundCanvas.h"
#include "EdgeLocks.h"
#include "Fonts.h"
#include "FormControls.h"
#include "Labels.h"
#include "MenuBar1.h"
#include "Oval.h"
#include "PageInstall.h"
#include "PageInstallerVersion.h"
#include "PageIntroduction.h"
#include "PageLicense.h"
#include "PageLocalScan.h"
#include "PageSettings.h"
#include "PageSummary.h"
#include "PictureCanvas.h"
#include "Pictures.h"
#include "Texts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>

namespace {

// The stage titles in page order, kept as localized texts and called only when the column is
// built; entry i names page i of the stack.
const LocalizedText *const kStageTitles[wndMain::kStageCount] = {
    &Text::wndMain::kStageIntroduction, &Text::wndMain::kStageLicense, &Text::wndMain::kStageInstallerVersion,
    &Text::wndMain::kStageSettings,     &Text::wndMain::kStageLocalScan, &Text::wndMain::kStageInstall,
    &Text::wndMain::kStageSummary,
};

// Label tops of the stage column are not evenly spaced; bullet tops are.
constexpr int kStageLabelTops[wndMain::kStageCount] = {118, 150, 180, 214, 246, 278, 310};

} // namespace

// The initialisers run in the header's declaration order, which puts m_content before m_locks;
// EdgeLocks is handed m_content, so moving m_locks above m_content in the header would hand it an
// unset pointer.
wndMain::wndMain(MenuBar1 *menuBar, QWidget *parent)
    : QMainWindow(parent)
    , m_content(new QWidget(this))
    , m_locks(new EdgeLocks(m_content, kContentSize))
    , m_menuBar(menuBar)
{
    setObjectName(QStringLiteral("wndMain"));
    setWindowTitle(Text::App::kApplicationName());
    setFont(Fonts::system());
    // QMainWindow takes ownership of the menu bar here, which is how the constructor keeps its
    // promise to own it.
    setMenuBar(menuBar);

    m_content->setObjectName(QStringLiteral("wndMainContent"));
    m_content->setMinimumSize(kContentSize);
    // Only the minimum holds the design size; the raised maximum lets the content area grow with
    // the window.
    m_content->setMaximumSize(32000, 32000);
    setCentralWidget(m_content);

    // Siblings made later paint above earlier ones, so this order also sets the stacking: the
    // hidden install-type group lies lowest and the navigation controls highest.
    createInstallType();
    createFrame();
    createStageColumn();
    createPages();
    createNavigation();

    // The content area gets the design size; the menu bar comes on top of it.
    resize(kContentSize.width(), kContentSize.height() + menuBar->sizeHint().height());
}

wndMain::~wndMain() = default;

QLabel *wndMain::txtStage(int index) const
{
    // An index outside the array gives nullptr rather than reading past it, e.g. txtStage(7) or
    // txtStage(-1).
    return index >= 0 && index < kStageCount ? m_txtStage[index] : nullptr;
}

Oval *wndMain::ovlStage(int index) const
{
    return index >= 0 && index < kStageCount ? m_ovlStage[index] : nullptr;
}

void wndMain::closeEvent(QCloseEvent *event)
{
    // The signal follows the base handler and fires only if the event is still accepted
    // afterwards.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closeRequested();
}

void wndMain::createInstallType()
{
    m_grpInstallType = createGroupBox(m_content, "grpInstallType", Text::wndMain::kTypeOfInstall());
    // Top -198 and height 149 put the group's bottom at -49, wholly above the content area, so it
    // never shows even apart from hide().
    m_locks->place(m_grpInstallType, {0, -198, 575, 149}, Lock::Left | Lock::Top | Lock::Right);
    m_grpInstallType->hide();

    m_rdoInstallTypeFull = createRadioButton(m_grpInstallType, "rdoInstallTypeFull", Text::wndMain::kInstallTypeFull(),
                                             Text::wndMain::kInstallTypeFullHelp(), true);
    m_locks->place(m_rdoInstallTypeFull, {16, -164, 119, 24}, Lock::None);
    m_rdoInstallTypeMinimal =
        createRadioButton(m_grpInstallType, "rdoInstallTypeMinimal", Text::wndMain::kInstallTypeMinimal(),
                          Text::wndMain::kInstallTypeMinimalHelp(), false);
    m_locks->place(m_rdoInstallTypeMinimal, {147, -164, 416, 24}, Lock::None);
    m_chkDeleteUnused = createCheckBox(m_grpInstallType, "chkDeleteUnused", Text::wndMain::kDeleteUnusedFiles(),
                                       Text::wndMain::kDeleteUnusedFilesHelp());
    m_chkDeleteUnused->setEnabled(false);
    m_locks->place(m_chkDeleteUnused, {164, -93, 399, 20}, Lock::None);
    m_chkScanDisabled = createCheckBox(m_grpInstallType, "chkScanDisabled", Text::wndMain::kScanDisabled(),
                                       Text::wndMain::kScanDisabledHelp());
    m_chkScanDisabled->setEnabled(false);
    m_locks->place(m_chkScanDisabled, {164, -134, 399, 32}, Lock::None);
}

void wndMain::createFrame()
{
    m_cnvHeaderBG = new PictureCanvas(&imgBannerBG, m_content);
    m_cnvHeaderBG->setObjectName(QStringLiteral("cnvHeaderBG"));
    m_locks->place(m_cnvHeaderBG, {0, 0, 900, 74}, Lock::Left | Lock::Top | Lock::Right);

    m_cnvHeaderX = new PictureCanvas(&imgBannerX, m_cnvHeaderBG);
    m_cnvHeaderX->setObjectName(QStringLiteral("cnvHeaderX"));
    // The picture spans 552 to 900, the right end of the 900-wide header; locked Top and Right, it
    // stays at that end as the header widens.
    m_locks->place(m_cnvHeaderX, {552, 0, 348, 74}, Lock::Top | Lock::Right);

    // A fixed text, not localized: it only ever shows on test builds.
    m_lblPreRelease = createLabel(m_cnvHeaderBG, "lblPreRelease");
    m_lblPreRelease->setText(QStringLiteral("PRE-RELEASE TEST VERSION, DO NOT RE-DISTRIBUTE!"));
    m_lblPreRelease->setFont(Fonts::bold(m_lblPreRelease->font(), 16));
    m_lblPreRelease->setAlignment(Qt::AlignCenter);
    // The red goes into all three colour groups so the text stays red when the window is inactive
    // or the label disabled.
    QPalette red = m_lblPreRelease->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        red.setColor(group, QPalette::WindowText, QColor(255, 0, 0));
    m_lblPreRelease->setPalette(red);
    // Created hidden; nothing in this form shows it.
    m_lblPreRelease->hide();
    m_locks->place(m_lblPreRelease, {20, 27, 860, 20}, Lock::Left | Lock::Top | Lock::Right);

    // Replaced by the stage title as soon as the wizard selects page 0.
    m_txtPanelTitle = createLabel(m_content, "txtPanelTitle");
    m_txtPanelTitle->setText(QStringLiteral("Introduction"));
    m_txtPanelTitle->setFont(Fonts::bold(m_txtPanelTitle->font(), 14));
    m_txtPanelTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_locks->place(m_txtPanelTitle, {262, 86, 359, 20}, Lock::None);
}

void wndMain::createStageColumn()
{
    for (int i = 0; i < kStageCount; ++i) {
        // Each label's object name carries its index, e.g. "txtStage(3)".
        QLabel *label = createLabel(m_content, QByteArray("txtStage(" + QByteArray::number(i) + ")").constData());
        label->setText((*kStageTitles[i])());
        label->setFont(Fonts::bold(label->font()));
        // One line, centred in its 20 points: level with its bullet.
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Every stage label starts disabled.
        label->setEnabled(false);
        m_locks->place(label, {46, kStageLabelTops[i], 204, 20}, Lock::None);
        m_txtStage[i] = label;
    }
    for (int i = 0; i < kStageCount; ++i) {
        auto *bullet = new Oval(m_content);
        bullet->setObjectName(QStringLiteral("ovlStage(%1)").arg(i));
        // Bullet tops step by 32 from 124 (124, 156, ... 316). A 10-point bullet's centre sits at
        // top + 5, e.g. stage 1 at 161, level with its label, 150 to 170, centred at 160.
        m_locks->place(bullet, {24, 124 + 32 * i, 10, 10}, Lock::Left | Lock::Top);
        m_ovlStage[i] = bullet;
    }
}

void wndMain::createPages()
{
    // All four edges are locked, so the background and the stack stretch with the window in both
    // directions.
    const Locks all = Lock::Left | Lock::Top | Lock::Right | Lock::Bottom;
    m_cnvBG = new BackgroundCanvas(m_content);
    m_cnvBG->setObjectName(QStringLiteral("cnvBG"));
    m_locks->place(m_cnvBG, {262, 118, 624, 551}, all);

    m_ppnlMain = new QStackedWidget(m_cnvBG);
    m_ppnlMain->setObjectName(QStringLiteral("ppnlMain"));
    // In content coordinates the stack sits 7 points inside the background on the left and top;
    // its 611 by 537 against 624 by 551 leaves 6 on the right and 7 at the bottom.
    m_locks->place(m_ppnlMain, {269, 125, 611, 537}, all);

    m_pageIntroduction = new PageIntroduction(*m_locks, m_ppnlMain);
    m_pageLicense = new PageLicense(*m_locks, m_ppnlMain);
    m_pageInstallerVersion = new PageInstallerVersion(*m_locks, m_ppnlMain);
    m_pageSettings = new PageSettings(*m_locks, m_ppnlMain);
    m_pageLocalScan = new PageLocalScan(*m_locks, m_ppnlMain);
    m_pageInstall = new PageInstall(*m_locks, m_ppnlMain);
    m_pageSummary = new PageSummary(*m_locks, m_ppnlMain);
    // The pages go in the same order as kStageTitles, so a stack index is a stage index.
    for (QWidget *page : {static_cast<QWidget *>(m_pageIntroduction), static_cast<QWidget *>(m_pageLicense),
                          static_cast<QWidget *>(m_pageInstallerVersion), static_cast<QWidget *>(m_pageSettings),
                          static_cast<QWidget *>(m_pageLocalScan), static_cast<QWidget *>(m_pageInstall),
                          static_cast<QWidget *>(m_pageSummary)})
        m_ppnlMain->addWidget(page);
    // Page 0 is the introduction, which matches the panel title's initial text.
    m_ppnlMain->setCurrentIndex(0);
}

void wndMain::createNavigation()
{
    m_txtDonatePrompt = createLabel(m_content, "txtDonatePrompt");
    m_txtDonatePrompt->setWordWrap(true);
    setLabelText(m_txtDonatePrompt, Text::App::kDonationPrompt());
    m_locks->place(m_txtDonatePrompt, {46, 524, 197, 71}, Lock::Left | Lock::Bottom);

    m_btnPaypal = new QPushButton(m_content);
    m_btnPaypal->setObjectName(QStringLiteral("btnPaypal"));
    const QPixmap &donate = imgPaypalDonate();
    m_btnPaypal->setIcon(QIcon(donate));
    // Sizing the icon in device-independent pixels keeps a high-DPI picture at its design size
    // instead of doubling it.
    m_btnPaypal->setIconSize(donate.deviceIndependentSize().toSize());
    m_btnPaypal->setFocusPolicy(Qt::StrongFocus);
    m_locks->place(m_btnPaypal, {46, 599, 197, 70}, Lock::Left | Lock::Bottom);

    m_btnBack = new AutoHeightPushButton(m_content);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setText(Text::wndMain::kGoBack());
    // Back starts disabled, since the stack starts on page 0.
    m_btnBack->setEnabled(false);
    m_locks->place(m_btnBack, {654, 685, 110, 20}, Lock::Right | Lock::Bottom);

    m_btnContinue = new AutoHeightPushButton(m_content);
    m_btnContinue->setObjectName(QStringLiteral("btnContinue"));
    m_btnContinue->setText(Text::wndMain::kContinue());
    m_btnContinue->setDefault(true);
    m_locks->place(m_btnContinue, {776, 685, 110, 20}, Lock::Right | Lock::Bottom);

    // Outside a dialog Qt has no default button of its own: Return and Enter
    // are reported for the wizard to press Continue.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Parented to the window with Qt's default window context, the shortcuts fire whichever
        // child holds the focus.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &wndMain::defaultKeyPressed);
    }

    // Tab moves from Continue to Back and then to the donate button.
    setTabOrder(m_btnContinue, m_btnBack);
    setTabOrder(m_btnBack, m_btnPaypal);
}
