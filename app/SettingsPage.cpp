// The Settings page's work: its entry, storing each setting, the X-Plane folder buttons and the links.
#include "SettingsPage.h"

#include "App.h"
#include "Dialogs.h"
#include "Preferences.h"
#include "WebAddress.h"
#include "WizardEngine.h"
#include "XPlaneFolder.h"

#include "manifest/CaseFold.h"
#include "manifest/ClassExtensions.h"

#include "AutoHeightPushButton.h"
#include "LinkLabel.h"
#include "PageSettings.h"
#include "PathLabel.h"
#include "Texts.h"
#include "wndMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardPaths>

namespace {

// The popup's rows and the Seasons values they stand for, in row order.
// Both directions go through the row's text, never its number.
struct SeasonRow
{
    // The Seasons value stored in the preferences; restoreSettings compares the library's setting
    // with it exactly, letter case included.
    const char *value;
    // Called each time it is needed, so the row is matched by its text in the current language.
    const LocalizedText *text;
};
// Six rows. seasonsChanged falls back to "disabled", the last row's value, when the popup's text
// matches no row.
const SeasonRow kSeasonRows[] = {
    {"xplane", &Text::wndMain::kSeasonsXPlane},       {"fourseasons", &Text::wndMain::kSeasonsFourSeasons},
    {"sam", &Text::wndMain::kSeasonsSAM},             {"terramaxx", &Text::wndMain::kSeasonsTerraMaxx},
    {"xambience", &Text::wndMain::kSeasonsXAmbience}, {"disabled", &Text::wndMain::kSeasonsDisable},
};

// Case-folded comparison with an ASCII literal, so a stored install type of "Minimal" or "MINIMAL"
// still selects the minimal button.
bool sameText(const QString &a, const char *b)
{
    return CaseFold::equal(a, QString::fromLatin1(b));
}

} // namespace

// The app, window and page are all reached through the wizard, so they must outlive this object.
// Only user actions are connected: setChecked emits no clicked, so restoring a control stores
// nothing.
SettingsPage::SettingsPage(WizardEngine &wizard)
    : m_app(wizard.app())
    , m_wizard(wizard)
    , m_window(wizard.window())
    , m_page(*wizard.window().pageSettings())
{
    connect(m_page.btnSetXPlaneFolder(), &QPushButton::clicked, this, &SettingsPage::btnSetXPlaneFolder_Action);
    connect(m_page.btnUseSteam(), &QPushButton::clicked, this, &SettingsPage::btnUseSteam_Action);

    for (QRadioButton *button : {m_page.rdoBackupLibraryVisible(), m_page.rdoBackupLibraryInvisible(),
                                 m_page.rdoBackupLibraryDisable()})
        connect(button, &QRadioButton::clicked, this, &SettingsPage::backupLibraryChanged);
    // currentIndexChanged, unlike clicked, is also emitted when code changes the row, which is why
    // restoreSettings blocks the popup's signals while it selects one.
    connect(m_page.popSeasons(), &QComboBox::currentIndexChanged, this, &SettingsPage::seasonsChanged);
    connect(m_page.chkStaticAircraft(), &QCheckBox::clicked, this, &SettingsPage::coreStaticAircraftChanged);
    connect(m_page.chkHDForests(), &QCheckBox::clicked, this, &SettingsPage::coreHDForestsChanged);

    // The install-type controls sit on the main window, not on the Settings page, but they store
    // their preferences here.
    connect(m_window.rdoInstallTypeFull(), &QRadioButton::clicked, this, &SettingsPage::installTypeChanged);
    connect(m_window.rdoInstallTypeMinimal(), &QRadioButton::clicked, this, &SettingsPage::installTypeChanged);
    connect(m_window.chkDeleteUnused(), &QCheckBox::clicked, this, &SettingsPage::deleteUnusedChanged);
    connect(m_window.chkScanDisabled(), &QCheckBox::clicked, this, &SettingsPage::scanDisabledChanged);

    // Each link is paired with a function rather than a URL, so the address is built only when the
    // link is clicked.
    const std::pair<LinkLabel *, QUrl (*)()> links[] = {
        {m_page.txtBackupLibraryMoreInfoLink(), &WebAddresses::backupLibrary},
        {m_page.txtSeasonsFourSeasonsMoreInfoLink(), &WebAddresses::fourSeasonsPlugin},
        {m_page.txtSeasonsSAMMoreInfoLink(), &WebAddresses::samPlugin},
        {m_page.txtSeasonsTerraMaxxMoreInfoLink(), &WebAddresses::terraMaxxPlugin},
        {m_page.txtSeasonsXAmbienceMoreInfoLink(), &WebAddresses::xAmbiencePlugin},
    };
    for (const auto &[link, address] : links)
        connect(link, &LinkLabel::mouseDown, this, [address] { openWebAddress(address()); });
}

void SettingsPage::enter(int page)
{
    // If the folder is valid but setupQMDFolder fails, the page stays uncompleted; the automatic
    // rule below then leaves Continue disabled.
    if (XPlaneFolder::isValid(m_app.pXPlaneFolder())) {
        // The path shows before the set-up, whose message box may name it.
        m_page.txtXplaneFolder()->setText(m_app.pXPlaneFolder());
        if (m_app.setupQMDFolder())
            m_wizard.setPanelCompleted(page, true);
    } else {
        // A fixed text, not localized.
        m_page.txtXplaneFolder()->setText(QStringLiteral("[Not Set]"));
        // Disables Continue at once; the enableContinue(-1) below gives the same result, because
        // this page is neither completed nor the License page.
        m_wizard.enableContinue(0);
    }
    // Runs after the folder check in both branches, so the controls show the preferences even when
    // no folder is set.
    restoreSettings();
    m_wizard.enableContinue(-1);
    m_wizard.enableBack(-1);
}

void SettingsPage::restoreSettings()
{
    using namespace Preferences;
    const Dictionary &preferences = m_app.pPreferences();

    // Only the minimal button is ever set here; a missing or different value leaves both buttons
    // as they are.
    if (const auto type = text(preferences, kInstallType); type && sameText(*type, "minimal"))
        m_window.rdoInstallTypeMinimal()->setChecked(true);
    // A missing boolean leaves the check box as it is.
    if (const auto value = boolean(preferences, kDeleteUnused))
        m_window.chkDeleteUnused()->setChecked(*value);
    if (const auto value = boolean(preferences, kScanDisabled))
        m_window.chkScanDisabled()->setChecked(*value);

    // The library's settings show as the library will get them, a setting
    // never chosen as its default; showing them stores nothing.
    const LibrarySettings library = librarySettings(preferences);
    // Exact matches only. Any other value, including an unknown one, selects Visible.
    QRadioButton *backup = library.backupLibraries == u"invisible" ? m_page.rdoBackupLibraryInvisible()
                           : library.backupLibraries == u"disabled" ? m_page.rdoBackupLibraryDisable()
                                                                     : m_page.rdoBackupLibraryVisible();
    backup->setChecked(true);
    // An unknown Seasons value matches no row and leaves the popup's selection unchanged.
    for (const SeasonRow &row : kSeasonRows) {
        if (library.seasons == QLatin1String(row.value)) {
            // Stops seasonsChanged from storing the value just read. The blocker lifts at the end
            // of this block.
            const QSignalBlocker quiet(m_page.popSeasons());
            // Selected by the row's localized text, the same text that seasonsChanged maps back to
            // a value.
            ClassExtensions::SelectByText(*m_page.popSeasons(), (*row.text)());
            break;
        }
    }
    m_page.chkStaticAircraft()->setChecked(library.staticAircraft);
    m_page.chkHDForests()->setChecked(library.hdForests);
}

void SettingsPage::backupLibraryChanged()
{
    // The buttons are tested in this order; with none checked the value is "disabled".
    const char *value = m_page.rdoBackupLibraryVisible()->isChecked()     ? "visible"
                        : m_page.rdoBackupLibraryInvisible()->isChecked() ? "invisible"
                                                                          : "disabled";
    Preferences::setText(m_app.pPreferences(), Preferences::kBackupLibraries, QLatin1String(value));
}

void SettingsPage::seasonsChanged()
{
    // The last row, and any text that is none of the first five, is "disabled".
    const QString selected = m_page.popSeasons()->currentText();
    const char *value = "disabled";
    for (const SeasonRow &row : kSeasonRows) {
        // Case-insensitive, and the first match wins. For example, with the SAM row's text
        // showing, value becomes "sam".
        if (CaseFold::equal(selected, (*row.text)())) {
            value = row.value;
            break;
        }
    }
    Preferences::setText(m_app.pPreferences(), Preferences::kSeasons, QLatin1String(value));
}

void SettingsPage::coreStaticAircraftChanged()
{
    // Reads the check box after the click, so the stored value is its new state.
    Preferences::setBoolean(m_app.pPreferences(), Preferences::kStaticAircraft, m_page.chkStaticAircraft()->isChecked());
}

void SettingsPage::coreHDForestsChanged()
{
    Preferences::setBoolean(m_app.pPreferences(), Preferences::kHDForests, m_page.chkHDForests()->isChecked());
}

void SettingsPage::installTypeChanged()
{
    // The two check boxes only apply to a minimal install, so they are enabled only then. Their
    // checked state and stored preferences are kept.
    const bool minimal = m_window.rdoInstallTypeMinimal()->isChecked();
    m_window.chkDeleteUnused()->setEnabled(minimal);
    m_window.chkScanDisabled()->setEnabled(minimal);
    // Stored in lower case, which restoreSettings reads back case-insensitively.
    Preferences::setText(m_app.pPreferences(), Preferences::kInstallType,
                         minimal ? QStringLiteral("minimal") : QStringLiteral("full"));
}

void SettingsPage::deleteUnusedChanged()
{
    Preferences::setBoolean(m_app.pPreferences(), Preferences::kDeleteUnused, m_window.chkDeleteUnused()->isChecked());
}

void SettingsPage::scanDisabledChanged()
{
    Preferences::setBoolean(m_app.pPreferences(), Preferences::kScanDisabled, m_window.chkScanDisabled()->isChecked());
}

void SettingsPage::btnSetXPlaneFolder_Action()
{
    // Only a true result from App::getXPlaneFolder leads to accepting the folder; otherwise this
    // method changes nothing.
    if (m_app.getXPlaneFolder())
        acceptXPlaneFolder();
}

void SettingsPage::btnUseSteam_Action()
{
    // The user's application-data folder: on Linux, the generic data
    // location ($XDG_DATA_HOME, or ~/.local/share), where Steam lives.
    const XPlaneFolder::SteamSearch search =
        XPlaneFolder::searchSteam(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // An empty found path means no folder was found. The message lists every candidate,
    // comma-separated, and nothing is changed.
    if (search.found.isEmpty()) {
        Dialogs::showMessageBox(&m_window,
                                App::processParameterizedString(Text::App::kErrorXPlaneSteamFolderNotFound(),
                                                                {search.candidates.join(QLatin1String(", "))}));
        return;
    }
    // The folder is also stored under kXPlanePath, which Event_Open reads back the next time the
    // window opens.
    m_app.setXPlaneFolder(search.found);
    Preferences::setText(m_app.pPreferences(), Preferences::kXPlanePath, search.found);
    acceptXPlaneFolder();
}

void SettingsPage::acceptXPlaneFolder()
{
    m_page.txtXplaneFolder()->setText(m_app.pXPlaneFolder());
    // The current page is marked completed only when the set-up succeeds.
    const bool ready = m_app.setupQMDFolder();
    const int page = m_wizard.currentPage();
    m_wizard.setPanelCompleted(page, ready);
    // The comparison and the install run again for the new folder.
    for (int later = page + 1; later < m_window.ppnlMain()->count(); ++later)
        m_wizard.setPanelCompleted(later, false);
    m_wizard.enableContinue(-1);
}
