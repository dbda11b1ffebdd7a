// Page 3 of the main window (Settings): the X-Plane folder and the library's settings.
#include "PageSettings.h"

#include "AutoHeightPushButton.h"
#include "EdgeLocks.h"
#include "Fonts.h"
#include "FormControls.h"
#include "Labels.h"
#include "LinkLabel.h"
#include "PathLabel.h"
#include "Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// The lock shared by controls that follow the window's left, top and right edges; no control on
// this page is locked to the bottom.
const Locks kStretch = Lock::Left | Lock::Top | Lock::Right;

// A multi-line description in the small size.
QLabel *createDescription(QWidget *parent, const char *objectName, const QString &text)
{
    // The small size is derived from the label's own font, so the font's other attributes stay as
    // createLabel set them.
    QLabel *label = createLabel(parent, objectName);
    label->setWordWrap(true);
    label->setFont(Fonts::sized(label->font(), Fonts::kSmall));
    setLabelText(label, text);
    return label;
}

LinkLabel *createLink(QWidget *parent, const char *objectName, const QString &text)
{
    // LinkLabel takes its text in the constructor, so only the object name is set afterwards.
    auto *link = new LinkLabel(text, parent);
    link->setObjectName(QLatin1String(objectName));
    return link;
}

AutoHeightPushButton *createButton(QWidget *parent, const char *objectName, const QString &caption)
{
    // Used for the two folder buttons; the caption is set after construction.
    auto *button = new AutoHeightPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(caption);
    return button;
}

} // namespace

PageSettings::PageSettings(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageSettings"));
    // All groups are built before the tab order is set, because setTabOrder needs all eight
    // controls to exist; until then the members are null.
    createXPlaneFolderGroup(locks);
    createBackupLibraryGroup(locks);
    createSeasonsGroup(locks);
    createCoreIntegrationGroup(locks);

    // The core-integration boxes come before the seasons popup, and Change
    // X-Plane Folder before Use Steam, whatever their places.
    QWidget *const order[] = {m_btnSetXPlaneFolder,      m_btnUseSteam,         m_rdoBackupLibraryVisible,
                              m_rdoBackupLibraryInvisible, m_rdoBackupLibraryDisable, m_chkStaticAircraft,
                              m_chkHDForests,            m_popSeasons};
    // Each call chains one neighbouring pair, so the eight controls take seven calls, from
    // order[0] to order[1] up to order[6] to order[7].
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void PageSettings::createXPlaneFolderGroup(EdgeLocks &locks)
{
    // The group spans x 289 to 864 (289 + 575); the seasons and core-integration groups end at the
    // same right edge.
    m_grpXPlaneFolder = createGroupBox(this, "grpXPlaneFolder", Text::wndMain::kXPlaneFolder());
    locks.place(m_grpXPlaneFolder, {289, 145, 575, 114}, kStretch);

    // A fixed text, not localized: the Settings page replaces it on entry.
    m_txtXplaneFolder = new PathLabel(m_grpXPlaneFolder);
    m_txtXplaneFolder->setObjectName(QStringLiteral("txtXplaneFolder"));
    m_txtXplaneFolder->setText(QStringLiteral("Untitled"));
    // Its right edge, 305 + 539 = 844, sits 20 points inside the group's edge at 864, level with
    // the Change button's right edge.
    locks.place(m_txtXplaneFolder, {305, 175, 539, 39}, Lock::Left | Lock::Right);

    // The buttons follow the group's right edge. They keep their height in
    // the group, which does not grow: locked to the window's bottom, as the
    // form has them, a taller window would push them out of the group and
    // out of sight.
    m_btnUseSteam = createButton(m_grpXPlaneFolder, "btnUseSteam", Text::wndMain::kUseSteam());
    // Use Steam ends at 451 + 168 = 619, leaving 12 points before Change X-Plane Folder at 631;
    // both buttons share y 219.
    locks.place(m_btnUseSteam, {451, 219, 168, 20}, Lock::Right | Lock::Top);
    m_btnSetXPlaneFolder =
        createButton(m_grpXPlaneFolder, "btnSetXPlaneFolder", Text::wndMain::kChangeXplaneFolder());
    // Created after Use Steam but placed to its right; the constructor's order array still puts it
    // first for Tab.
    locks.place(m_btnSetXPlaneFolder, {631, 219, 213, 20}, Lock::Right | Lock::Top);
}

void PageSettings::createBackupLibraryGroup(EdgeLocks &locks)
{
    m_grpBackupLibrary = createGroupBox(this, "grpBackupLibrary", Text::wndMain::kBackupLibrary());
    // Locked left and top only, so its width of 289 stays fixed; it starts with its right edge at
    // 578, 12 points short of the seasons group at 590.
    locks.place(m_grpBackupLibrary, {289, 271, 289, 239}, Lock::Left | Lock::Top);

    m_lblBackupLibraryDescription = createDescription(m_grpBackupLibrary, "lblBackupLibraryDescription",
                                                      Text::wndMain::kBackupLibraryDescription());
    // The description runs from y 307 to 366 (307 + 59).
    locks.place(m_lblBackupLibraryDescription, {309, 307, 241, 59}, Lock::Left | Lock::Top);
    // Created after the description, which it overlaps by 2 points, so it
    // lies above it.
    m_txtBackupLibraryMoreInfoLink = createLink(m_grpBackupLibrary, "txtBackupLibraryMoreInfoLink",
                                                Text::wndMain::kBackupLibraryMoreInfoLink());
    // The link starts at 364 and is locked to no edge, so it keeps its place while the stretching
    // controls below it widen.
    locks.place(m_txtBackupLibraryMoreInfoLink, {309, 364, 236, 20}, Lock::None);

    // All three share m_grpBackupLibrary as parent, and Qt makes sibling radio buttons exclusive,
    // so checking one unchecks the others; only this one is passed true, the Visible-on start the
    // class comment names.
    m_rdoBackupLibraryVisible =
        createRadioButton(m_grpBackupLibrary, "rdoBackupLibraryVisible", Text::wndMain::kBackupLibraryVisible(),
                          Text::wndMain::kBackupLibraryVisibleHelp(), true);
    locks.place(m_rdoBackupLibraryVisible, {309, 406, 249, 20}, kStretch);
    m_rdoBackupLibraryInvisible =
        createRadioButton(m_grpBackupLibrary, "rdoBackupLibraryInvisible", Text::wndMain::kBackupLibraryInvisible(),
                          Text::wndMain::kBackupLibraryInvisibleHelp(), false);
    // The rows sit 32 points apart: 406, 438, 470.
    locks.place(m_rdoBackupLibraryInvisible, {309, 438, 249, 20}, kStretch);
    m_rdoBackupLibraryDisable =
        createRadioButton(m_grpBackupLibrary, "rdoBackupLibraryDisable", Text::wndMain::kBackupLibraryDisable(),
                          Text::wndMain::kBackupLibraryDisableHelp(), false);
    locks.place(m_rdoBackupLibraryDisable, {309, 470, 249, 20}, kStretch);
}

void PageSettings::createSeasonsGroup(EdgeLocks &locks)
{
    m_grpSeasons = createGroupBox(this, "grpSeasons", Text::wndMain::kSeasons());
    // Spans x 590 to 864, sharing the right edge of the folder group above it.
    locks.place(m_grpSeasons, {590, 271, 274, 239}, kStretch);

    m_lblSeasonsDescription =
        createDescription(m_grpSeasons, "lblSeasonsDescription", Text::wndMain::kSeasonsDescription());
    // Ends at 366 (307 + 59), two points above the first link at 368.
    locks.place(m_lblSeasonsDescription, {610, 307, 236, 59}, kStretch);

    // In the order of the popup's rows, 23 points apart.
    m_txtSeasonsFourSeasonsMoreInfoLink = createLink(m_grpSeasons, "txtSeasonsFourSeasonsMoreInfoLink",
                                                     Text::wndMain::kSeasonsFourSeasonsMoreInfoLink());
    // Only the four plugin rows, rows 1 to 4, have a link; the default row 0 and the disable row 5
    // have none.
    locks.place(m_txtSeasonsFourSeasonsMoreInfoLink, {610, 368, 236, 20}, Lock::None);
    m_txtSeasonsSAMMoreInfoLink =
        createLink(m_grpSeasons, "txtSeasonsSAMMoreInfoLink", Text::wndMain::kSeasonsSAMMoreInfoLink());
    locks.place(m_txtSeasonsSAMMoreInfoLink, {610, 391, 236, 20}, Lock::None);
    m_txtSeasonsTerraMaxxMoreInfoLink = createLink(m_grpSeasons, "txtSeasonsTerraMaxxMoreInfoLink",
                                                   Text::wndMain::kSeasonsTerraMaxxMoreInfoLink());
    locks.place(m_txtSeasonsTerraMaxxMoreInfoLink, {610, 414, 236, 20}, Lock::None);
    m_txtSeasonsXAmbienceMoreInfoLink = createLink(m_grpSeasons, "txtSeasonsXAmbienceMoreInfoLink",
                                                   Text::wndMain::kSeasonsXAmbienceMoreInfoLink());
    locks.place(m_txtSeasonsXAmbienceMoreInfoLink, {610, 437, 236, 20}, Lock::None);

    // The rows are given as one text, the six row texts joined by carriage
    // returns; each line becomes a row.
    const QString rows = QStringList{Text::wndMain::kSeasonsXPlane(),      Text::wndMain::kSeasonsFourSeasons(),
                                     Text::wndMain::kSeasonsSAM(),         Text::wndMain::kSeasonsTerraMaxx(),
                                     Text::wndMain::kSeasonsXAmbience(),   Text::wndMain::kSeasonsDisable()}
                             .join(u'\r');
    m_popSeasons = new QComboBox(m_grpSeasons);
    m_popSeasons->setObjectName(QStringLiteral("popSeasons"));
    // Splitting on the same character undoes the join, giving rows 0 to 5 in list order; a row
    // text that itself contained a carriage return would become more than one row and shift every
    // later row.
    m_popSeasons->addItems(rows.split(u'\r'));
    // Row 0, the simulator-default text, is the start state the class comment names.
    m_popSeasons->setCurrentIndex(0);
    // The popup sits at y 470, level with the Disable radio button in the neighbouring group.
    locks.place(m_popSeasons, {610, 470, 236, 20}, kStretch);
}

void PageSettings::createCoreIntegrationGroup(EdgeLocks &locks)
{
    m_grpCoreXPlaneIntegration =
        createGroupBox(this, "grpCoreXPlaneIntegration", Text::wndMain::kCoreIntegration());
    // Starts at y 529, 19 points below the two groups above, which both end at 510 (271 + 239).
    locks.place(m_grpCoreXPlaneIntegration, {289, 529, 575, 110}, kStretch);

    m_lblCoreIntegrationDescription = createDescription(m_grpCoreXPlaneIntegration, "lblCoreIntegrationDescription",
                                                        Text::wndMain::kCoreIntegrationDescription());
    // Its bottom, 565 + 33 = 598, reaches 2 points into the check boxes' row at 596; being created
    // first, it lies beneath them.
    locks.place(m_lblCoreIntegrationDescription, {309, 565, 419, 33}, Lock::Left | Lock::Top);

    m_chkStaticAircraft = createCheckBox(m_grpCoreXPlaneIntegration, "chkStaticAircraft",
                                         Text::wndMain::kCoreIntegrationSAEnable(), {});
    // The left box spans 309 to 566, the right one 607 to 864, so the right one ends at the
    // group's right edge.
    locks.place(m_chkStaticAircraft, {309, 596, 257, 20}, kStretch);
    m_chkHDForests = createCheckBox(m_grpCoreXPlaneIntegration, "chkHDForests",
                                    Text::wndMain::kCoreIntegrationForestEnable(), {});
    locks.place(m_chkHDForests, {607, 596, 257, 20}, kStretch);
}
