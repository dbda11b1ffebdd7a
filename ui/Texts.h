// The table of localized texts: every key with its English default.
#ifndef UI_TEXTS_H
#define UI_TEXTS_H

#include "LocalizedText.h"

#include <QStringView>
#include <QtGlobal>

#include <span>

// Each text is used as Text::Owner::kName(), which looks it up in the
// user's language. Each row gives the key twice: as the text's key and as
// its translation context, which is how lupdate finds it. Placeholders "${1}", "${2}", ... are filled by
// App::processParameterizedString. Special characters are written out:
// U+00AE "®", U+2026 "…", U+2019 "’", U+00A0 (no-break space, as \u00A0).
namespace Text {

namespace App {
// kHelpAbout and wndAbout::kWindowTitle repeat this name inside their own texts instead of filling
// it in, so changing the name means editing all three texts.
inline constexpr LocalizedText kApplicationName{"App.kApplicationName", QT_TRANSLATE_NOOP("App.kApplicationName", "Quillmandrel Installer")};
// Ends in a colon and has no placeholder, so the text itself carries neither an amount nor a link.
inline constexpr LocalizedText kDonationPrompt{"App.kDonationPrompt", QT_TRANSLATE_NOOP("App.kDonationPrompt", "If you use and like the library, please consider a donation to keep it running:")};
// Menu texts mark their access key with &, as Qt menus read it: &File underlines F, and a literal
// ampersand would have to be written &&.
inline constexpr LocalizedText kFile{"App.kFile", QT_TRANSLATE_NOOP("App.kFile", "&File")};
// A separate key from the window button kClose, so the menu item can carry its & mnemonic and the
// button does not.
inline constexpr LocalizedText kFileClose{"App.kFileClose", QT_TRANSLATE_NOOP("App.kFileClose", "&Close")};
inline constexpr LocalizedText kFileQuit{"App.kFileQuit", QT_TRANSLATE_NOOP("App.kFileQuit", "&Quit")};
// The shortcut is a translatable text rather than a fixed key sequence, so each language can give
// its own; the English form names the Command key.
inline constexpr LocalizedText kFileQuitShortcut{"App.kFileQuitShortcut", QT_TRANSLATE_NOOP("App.kFileQuitShortcut", "Cmd+Q")};
inline constexpr LocalizedText kEdit{"App.kEdit", QT_TRANSLATE_NOOP("App.kEdit", "&Edit")};
// The Edit items each have their own access letter: U, t, C, P, D and A, with no letter used twice
// in the menu.
inline constexpr LocalizedText kEditUndo{"App.kEditUndo", QT_TRANSLATE_NOOP("App.kEditUndo", "&Undo")};
inline constexpr LocalizedText kEditCut{"App.kEditCut", QT_TRANSLATE_NOOP("App.kEditCut", "Cu&t")};
inline constexpr LocalizedText kEditCopy{"App.kEditCopy", QT_TRANSLATE_NOOP("App.kEditCopy", "&Copy")};
inline constexpr LocalizedText kEditPaste{"App.kEditPaste", QT_TRANSLATE_NOOP("App.kEditPaste", "&Paste")};
// The key says Clear but the English text says Delete; code and translations go by the key, the
// user sees the text.
inline constexpr LocalizedText kEditClear{"App.kEditClear", QT_TRANSLATE_NOOP("App.kEditClear", "&Delete")};
inline constexpr LocalizedText kEditSelectAll{"App.kEditSelectAll", QT_TRANSLATE_NOOP("App.kEditSelectAll", "Select &All")};
inline constexpr LocalizedText kHelp{"App.kHelp", QT_TRANSLATE_NOOP("App.kHelp", "&Help")};
// Repeats the application's name with & on the A; the About window's title has the same words
// without it.
inline constexpr LocalizedText kHelpAbout{"App.kHelpAbout", QT_TRANSLATE_NOOP("App.kHelpAbout", "&About Quillmandrel Installer")};
// No placeholder; the ® is written out directly, as the table's rule for special characters says.
inline constexpr LocalizedText kLocateXPlaneFolder{"App.kLocateXPlaneFolder", QT_TRANSLATE_NOOP("App.kLocateXPlaneFolder", "Please locate your X-Plane® folder")};
// Escaped double quotes put the subfolder's name in straight quotes; the text names no path, only
// the subfolder that is expected.
inline constexpr LocalizedText kErrorNoCustomSceneryFolder{"App.kErrorNoCustomSceneryFolder", QT_TRANSLATE_NOOP("App.kErrorNoCustomSceneryFolder", "A \"Custom Scenery\" folder could not be found inside the X-Plane® folder you specified, please try again.")};
// The single placeholder ${1} stands after "at", the place that was searched.
inline constexpr LocalizedText kErrorXPlaneSteamFolderNotFound{"App.kErrorXPlaneSteamFolderNotFound", QT_TRANSLATE_NOOP("App.kErrorXPlaneSteamFolderNotFound", "The XPlane Steam folder could not be found at ${1}.")};
// No placeholder, so this message cannot say where the search looked.
inline constexpr LocalizedText kErrorSteamNotFound{"App.kErrorSteamNotFound", QT_TRANSLATE_NOOP("App.kErrorSteamNotFound", "A Steam installation could not be found.")};
// ${1} is the library folder and ${2} where its link points, both in straight quotes; like the
// four errors after it, it ends by asking the user to choose the folder again.
inline constexpr LocalizedText kErrorLibraryFolderUnreachable{"App.kErrorLibraryFolderUnreachable", QT_TRANSLATE_NOOP("App.kErrorLibraryFolderUnreachable", "The library folder \"${1}\" is a link to \"${2}\", which is missing or is not a folder. If the library is kept on another disk, please connect that disk; otherwise remove the link. Then choose your X-Plane® folder again.")};
// ${1} is the older folder that is a mount point and ${2} the place it should be mounted instead.
inline constexpr LocalizedText kErrorOlderLibraryFolderMounted{"App.kErrorOlderLibraryFolderMounted", QT_TRANSLATE_NOOP("App.kErrorOlderLibraryFolderMounted", "The folder \"${1}\" of an earlier version of the library is a mount point (a disk or a folder mounted there), so it was left as it was. Please unmount it, or mount it at \"${2}\" instead. Then choose your X-Plane® folder again.")};
// Three placeholders: the older folder, the name it was to get, and, in parentheses, the reason
// the rename failed.
inline constexpr LocalizedText kErrorOlderLibraryFolderNotRenamed{"App.kErrorOlderLibraryFolderNotRenamed", QT_TRANSLATE_NOOP("App.kErrorOlderLibraryFolderNotRenamed", "The folder \"${1}\" of an earlier version of the library could not be renamed to \"${2}\" (${3}), so nothing was changed. Please rename it yourself, then choose your X-Plane® folder again.")};
// ${2}, in parentheses, is the reason; ${3} is the folder the user must be allowed to write to.
inline constexpr LocalizedText kErrorLibraryFolderNotCreated{"App.kErrorLibraryFolderNotCreated", QT_TRANSLATE_NOOP("App.kErrorLibraryFolderNotCreated", "The library folder \"${1}\" could not be created (${2}). Please make sure that you may write to the folder \"${3}\", then choose your X-Plane® folder again.")};
// ${1} is the folder and ${2}, in parentheses, the reason it cannot be used.
inline constexpr LocalizedText kErrorLibraryFolderNotUsable{"App.kErrorLibraryFolderNotUsable", QT_TRANSLATE_NOOP("App.kErrorLibraryFolderNotUsable", "The library folder \"${1}\" cannot be used (${2}). Please make sure that you may open and write to this folder, then choose your X-Plane® folder again.")};
} // namespace App

namespace wndMain {
// Stage titles: the texts of txtStage(0) to txtStage(6); the wizard
// recognises its pages by them.
inline constexpr LocalizedText kStageIntroduction{"wndMain.kStageIntroduction", QT_TRANSLATE_NOOP("wndMain.kStageIntroduction", "Introduction")};
// The title of txtStage(1), the PageLicense page.
inline constexpr LocalizedText kStageLicense{"wndMain.kStageLicense", QT_TRANSLATE_NOOP("wndMain.kStageLicense", "License")};
// The title of txtStage(2), the page between License and Settings.
inline constexpr LocalizedText kStageInstallerVersion{"wndMain.kStageInstallerVersion", QT_TRANSLATE_NOOP("wndMain.kStageInstallerVersion", "Installer Version")};
// The title of txtStage(3), the PageSettings page.
inline constexpr LocalizedText kStageSettings{"wndMain.kStageSettings", QT_TRANSLATE_NOOP("wndMain.kStageSettings", "Settings")};
// The title of txtStage(4), the PageLocalScan page; its English words differ from the key's name.
inline constexpr LocalizedText kStageLocalScan{"wndMain.kStageLocalScan", QT_TRANSLATE_NOOP("wndMain.kStageLocalScan", "Compare Local To Remote")};
// The title of txtStage(5); it has the same English text as the button kInstall but is a separate
// key, so the two can be translated differently.
inline constexpr LocalizedText kStageInstall{"wndMain.kStageInstall", QT_TRANSLATE_NOOP("wndMain.kStageInstall", "Install")};
// The title of txtStage(6), the PageSummary page.
inline constexpr LocalizedText kStageSummary{"wndMain.kStageSummary", QT_TRANSLATE_NOOP("wndMain.kStageSummary", "Summary")};

// Navigation buttons.
inline constexpr LocalizedText kGoBack{"wndMain.kGoBack", QT_TRANSLATE_NOOP("wndMain.kGoBack", "Go Back")};
// kInstallerVersionUpToDate tells the user to click Continue by this English word, so translations
// of the two should match.
inline constexpr LocalizedText kContinue{"wndMain.kContinue", QT_TRANSLATE_NOOP("wndMain.kContinue", "Continue")};
// kInstallOutOfDate tells the user to click Install by this English word, so translations of the
// two should match.
inline constexpr LocalizedText kInstall{"wndMain.kInstall", QT_TRANSLATE_NOOP("wndMain.kInstall", "Install")};
// The window button's text, without the & that the menu's kFileClose carries.
inline constexpr LocalizedText kClose{"wndMain.kClose", QT_TRANSLATE_NOOP("wndMain.kClose", "Close")};

// Introduction and License pages. Paragraphs of kIntroText end with CR.
inline constexpr LocalizedText kIntroText{"wndMain.kIntroText", QT_TRANSLATE_NOOP("wndMain.kIntroText", "Welcome to the Quillmandrel installer.\r\rThis installer automatically downloads the latest version of the Quillmandrel library for X-Plane® to your hard disk.\r\rThe library is large, so the download may take some time, depending on your Internet connection. If an earlier version of Quillmandrel is already installed, the installer detects it and downloads only new and changed files.\r")};
// Shown in PageLicense's txtLicenceIntro, a word-wrapping label 585 wide and 92 high.
inline constexpr LocalizedText kLicenseText1{"wndMain.kLicenseText1", QT_TRANSLATE_NOOP("wndMain.kLicenseText1", "This work is licensed under the Creative Commons Attribution-Noncommercial-No Derivative Works 2.0 UK: England and Wales License.")};
// The caption of btnViewLicense, a push button rather than a link label, so the whole caption is
// the click target.
inline constexpr LocalizedText kLicenseText2{"wndMain.kLicenseText2", QT_TRANSLATE_NOOP("wndMain.kLicenseText2", "To view a copy of this license, click here")};
// Shown in txtLicenseAddress; it has no placeholder, so the whole text is fixed here.
inline constexpr LocalizedText kLicenseText3{"wndMain.kLicenseText3", QT_TRANSLATE_NOOP("wndMain.kLicenseText3", "Alternatively, you may send a letter to Creative Commons, 171 Second Street, Suite 300, San Francisco, California 94105, USA.")};

// Settings page.
inline constexpr LocalizedText kXPlaneFolder{"wndMain.kXPlaneFolder", QT_TRANSLATE_NOOP("wndMain.kXPlaneFolder", "X-Plane® Folder")};
// The caption of btnUseSteam, a button 168 wide.
inline constexpr LocalizedText kUseSteam{"wndMain.kUseSteam", QT_TRANSLATE_NOOP("wndMain.kUseSteam", "Use Steam")};
// The caption of btnSetXPlaneFolder, 213 wide; it comes first in the tab order although it sits to
// the right of btnUseSteam.
inline constexpr LocalizedText kChangeXplaneFolder{"wndMain.kChangeXplaneFolder", QT_TRANSLATE_NOOP("wndMain.kChangeXplaneFolder", "Change X-Plane® Folder")};
// The title of grpBackupLibrary, whose width stays fixed at 289.
inline constexpr LocalizedText kBackupLibrary{"wndMain.kBackupLibrary", QT_TRANSLATE_NOOP("wndMain.kBackupLibrary", "Backup Library")};
// Shown in the small-size description label; it uses a straight apostrophe, unlike
// kBackupLibraryDisableHelp.
inline constexpr LocalizedText kBackupLibraryDescription{"wndMain.kBackupLibraryDescription", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryDescription", "Quillmandrel includes a backup library for many other popular third party libraries, in case you don't have those libraries installed.")};
// The text of txtBackupLibraryMoreInfoLink, which overlaps the description by 2 points.
inline constexpr LocalizedText kBackupLibraryMoreInfoLink{"wndMain.kBackupLibraryMoreInfoLink", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryMoreInfoLink", "More about the Backup Library")};
// Each of the three radio-button texts is passed to createRadioButton together with its Help text;
// this Visible one is the option created with true.
inline constexpr LocalizedText kBackupLibraryVisible{"wndMain.kBackupLibraryVisible", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryVisible", "Show bright red placeholders")};
// The Help text passed with rdoBackupLibraryVisible.
inline constexpr LocalizedText kBackupLibraryVisibleHelp{"wndMain.kBackupLibraryVisibleHelp", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryVisibleHelp", "If you do want to see the bright red Backup Library placeholders, select this option.")};
// The label of rdoBackupLibraryInvisible, the second of the three rows.
inline constexpr LocalizedText kBackupLibraryInvisible{"wndMain.kBackupLibraryInvisible", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryInvisible", "Show invisible placeholders")};
// The Help text passed with rdoBackupLibraryInvisible.
inline constexpr LocalizedText kBackupLibraryInvisibleHelp{"wndMain.kBackupLibraryInvisibleHelp", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryInvisibleHelp", "If you don't want to see the Backup Library placeholders, select this option.")};
// The label of rdoBackupLibraryDisable, the last of the three rows.
inline constexpr LocalizedText kBackupLibraryDisable{"wndMain.kBackupLibraryDisable", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryDisable", "Disable the Backup Library")};
// Two blanks after "libraries.", a typographic apostrophe, no final full stop.
inline constexpr LocalizedText kBackupLibraryDisableHelp{"wndMain.kBackupLibraryDisableHelp", QT_TRANSLATE_NOOP("wndMain.kBackupLibraryDisableHelp", "Quillmandrel includes a backup library for many other popular third party libraries, in case you haven’t installed those libraries.  If you want to disable this feature completely, select this option")};
// The title of grpSeasons.
inline constexpr LocalizedText kSeasons{"wndMain.kSeasons", QT_TRANSLATE_NOOP("wndMain.kSeasons", "Seasons")};
// Shown in lblSeasonsDescription, 236 wide and 59 high.
inline constexpr LocalizedText kSeasonsDescription{"wndMain.kSeasonsDescription", QT_TRANSLATE_NOOP("wndMain.kSeasonsDescription", "Some Quillmandrel items have seasonal variants. Choose which method should be used to select the season. Plugins must be separately installed.")};
// The four link texts follow the popup's order for rows 1 to 4; the default row and the disable
// row have no link.
inline constexpr LocalizedText kSeasonsFourSeasonsMoreInfoLink{"wndMain.kSeasonsFourSeasonsMoreInfoLink", QT_TRANSLATE_NOOP("wndMain.kSeasonsFourSeasonsMoreInfoLink", "More about the Four Seasons Plugin")};
// The link for row 2.
inline constexpr LocalizedText kSeasonsSAMMoreInfoLink{"wndMain.kSeasonsSAMMoreInfoLink", QT_TRANSLATE_NOOP("wndMain.kSeasonsSAMMoreInfoLink", "More about the SAM Plugin")};
// The link for row 3.
inline constexpr LocalizedText kSeasonsTerraMaxxMoreInfoLink{"wndMain.kSeasonsTerraMaxxMoreInfoLink", QT_TRANSLATE_NOOP("wndMain.kSeasonsTerraMaxxMoreInfoLink", "More about the TerraMaxx Plugin")};
// The link for row 4.
inline constexpr LocalizedText kSeasonsXAmbienceMoreInfoLink{"wndMain.kSeasonsXAmbienceMoreInfoLink", QT_TRANSLATE_NOOP("wndMain.kSeasonsXAmbienceMoreInfoLink", "More about the xAmbience Plugin")};
// Row 0 of popSeasons, the row selected when the page is built.
inline constexpr LocalizedText kSeasonsXPlane{"wndMain.kSeasonsXPlane", QT_TRANSLATE_NOOP("wndMain.kSeasonsXPlane", "X-Plane® Default")};
// Row 1 of popSeasons.
inline constexpr LocalizedText kSeasonsFourSeasons{"wndMain.kSeasonsFourSeasons", QT_TRANSLATE_NOOP("wndMain.kSeasonsFourSeasons", "Four Seasons Plugin")};
// Row 2 of popSeasons.
inline constexpr LocalizedText kSeasonsSAM{"wndMain.kSeasonsSAM", QT_TRANSLATE_NOOP("wndMain.kSeasonsSAM", "SAM Plugin")};
// Row 3 of popSeasons.
inline constexpr LocalizedText kSeasonsTerraMaxx{"wndMain.kSeasonsTerraMaxx", QT_TRANSLATE_NOOP("wndMain.kSeasonsTerraMaxx", "TerraMaxx Plugin")};
// Row 4 of popSeasons.
inline constexpr LocalizedText kSeasonsXAmbience{"wndMain.kSeasonsXAmbience", QT_TRANSLATE_NOOP("wndMain.kSeasonsXAmbience", "xAmbience Plugin")};
// Row 5 of popSeasons, the last row and the one that turns the feature off.
inline constexpr LocalizedText kSeasonsDisable{"wndMain.kSeasonsDisable", QT_TRANSLATE_NOOP("wndMain.kSeasonsDisable", "Disable Quillmandrel Seasons")};
// The title of grpCoreXPlaneIntegration.
inline constexpr LocalizedText kCoreIntegration{"wndMain.kCoreIntegration", QT_TRANSLATE_NOOP("wndMain.kCoreIntegration", "Core X-Plane® Integration")};
// Shown in a description 419 wide and 33 high, which the check boxes overlap by 2 points.
inline constexpr LocalizedText kCoreIntegrationDescription{"wndMain.kCoreIntegrationDescription", QT_TRANSLATE_NOOP("wndMain.kCoreIntegrationDescription", "Quillmandrel can incorporate elements into the X-Plane® core autogen systems.")};
// The label of chkStaticAircraft, in the left half of the group.
inline constexpr LocalizedText kCoreIntegrationSAEnable{"wndMain.kCoreIntegrationSAEnable", QT_TRANSLATE_NOOP("wndMain.kCoreIntegrationSAEnable", "Incorporate static aircraft")};
// The label of chkHDForests; its box ends at the group's right edge, 864.
inline constexpr LocalizedText kCoreIntegrationForestEnable{"wndMain.kCoreIntegrationForestEnable", QT_TRANSLATE_NOOP("wndMain.kCoreIntegrationForestEnable", "Incorporate HD forests")};

// Install-type state (never on screen).
inline constexpr LocalizedText kTypeOfInstall{"wndMain.kTypeOfInstall", QT_TRANSLATE_NOOP("wndMain.kTypeOfInstall", "Type of Install")};
// Full and Minimal read as two choices under kTypeOfInstall, each with a Help text after it.
inline constexpr LocalizedText kInstallTypeFull{"wndMain.kInstallTypeFull", QT_TRANSLATE_NOOP("wndMain.kInstallTypeFull", "Full")};
// The Help text for Full.
inline constexpr LocalizedText kInstallTypeFullHelp{"wndMain.kInstallTypeFullHelp", QT_TRANSLATE_NOOP("wndMain.kInstallTypeFullHelp", "Installs the complete Quillmandrel library, for those who want all files.")};
// The alternative to Full; its Help text follows.
inline constexpr LocalizedText kInstallTypeMinimal{"wndMain.kInstallTypeMinimal", QT_TRANSLATE_NOOP("wndMain.kInstallTypeMinimal", "Minimal")};
// The Help text for Minimal.
inline constexpr LocalizedText kInstallTypeMinimalHelp{"wndMain.kInstallTypeMinimalHelp", QT_TRANSLATE_NOOP("wndMain.kInstallTypeMinimalHelp", "Scans your installed scenery packages and only installs the necessary files from Quillmandrel.")};
// An option with its own Help text after it.
inline constexpr LocalizedText kDeleteUnusedFiles{"wndMain.kDeleteUnusedFiles", QT_TRANSLATE_NOOP("wndMain.kDeleteUnusedFiles", "Delete Unused Files")};
// The Help text for kDeleteUnusedFiles.
inline constexpr LocalizedText kDeleteUnusedFilesHelp{"wndMain.kDeleteUnusedFilesHelp", QT_TRANSLATE_NOOP("wndMain.kDeleteUnusedFilesHelp", "Delete all Quillmandrel files from your system that are not used in your installed scenery packages.")};
// An option with its own Help text after it.
inline constexpr LocalizedText kScanDisabled{"wndMain.kScanDisabled", QT_TRANSLATE_NOOP("wndMain.kScanDisabled", "Scan Disabled Packages")};
// Single quotes name the two folders here, unlike the escaped double quotes of
// kErrorNoCustomSceneryFolder.
inline constexpr LocalizedText kScanDisabledHelp{"wndMain.kScanDisabledHelp", QT_TRANSLATE_NOOP("wndMain.kScanDisabledHelp", "Scan both your 'Custom Scenery' and 'Custom Scenery (disabled)' folders, searching for packages that use Quillmandrel.")};

// Install and Summary pages.
inline constexpr LocalizedText kCurrentFile{"wndMain.kCurrentFile", QT_TRANSLATE_NOOP("wndMain.kCurrentFile", "Current File:")};
// The whole run's counterpart to kCurrentFile; both end in a colon.
inline constexpr LocalizedText kAllFiles{"wndMain.kAllFiles", QT_TRANSLATE_NOOP("wndMain.kAllFiles", "All Files:")};
// PageSummary's bold, 16-point, centred heading; kInstallIncomplete1 takes its place after an
// incomplete run.
inline constexpr LocalizedText kInstallComplete1{"wndMain.kInstallComplete1", QT_TRANSLATE_NOOP("wndMain.kInstallComplete1", "Installation Complete")};
// The centred line under the heading; kInstallIncomplete2 takes its place after an incomplete run.
inline constexpr LocalizedText kInstallComplete2{"wndMain.kInstallComplete2", QT_TRANSLATE_NOOP("wndMain.kInstallComplete2", "Your Quillmandrel installation is fully up to date and you may now quit this installer.")};

// Status and error messages of the pages.
inline constexpr LocalizedText kDone{"wndMain.kDone", QT_TRANSLATE_NOOP("wndMain.kDone", "Done")};
// Ends in the single ellipsis character, as each in-progress message below does.
inline constexpr LocalizedText kCheckingInstallerVersion{"wndMain.kCheckingInstallerVersion", QT_TRANSLATE_NOOP("wndMain.kCheckingInstallerVersion", "Checking installer version…")};
// The two adjacent literals join into one text, with a no-break space between "website" and "by",
// so a wrapping label keeps those two words on one line.
inline constexpr LocalizedText kNewInstallerAvailable{"wndMain.kNewInstallerAvailable", QT_TRANSLATE_NOOP("wndMain.kNewInstallerAvailable", "There is a new version of the installer available, please download it from the Quillmandrel website\u00A0" "by clicking the logo at the top of this window.")};
// Tells the user to click Continue, matching kContinue's English text.
inline constexpr LocalizedText kInstallerVersionUpToDate{"wndMain.kInstallerVersionUpToDate", QT_TRANSLATE_NOOP("wndMain.kInstallerVersionUpToDate", "The installer is the most up to date version, please click Continue to proceed.")};
// Uses a straight apostrophe and ends in the ellipsis character.
inline constexpr LocalizedText kCouldntCheckInstallerVersion{"wndMain.kCouldntCheckInstallerVersion", QT_TRANSLATE_NOOP("wndMain.kCouldntCheckInstallerVersion", "The installer version couldn't be checked, continuing anyway…")};
// Its wording fits the first of PageLocalScan's four steps, the scan of the library folder.
inline constexpr LocalizedText kCollectingLocalFileInformation{"wndMain.kCollectingLocalFileInformation", QT_TRANSLATE_NOOP("wndMain.kCollectingLocalFileInformation", "Collecting local file information…")};
// Its wording fits the second step, fetching the server's list of files.
inline constexpr LocalizedText kDownloadingManifest{"wndMain.kDownloadingManifest", QT_TRANSLATE_NOOP("wndMain.kDownloadingManifest", "Connecting to the server and downloading the list of available files…")};
// No placeholder; the text only tells the user to try again later.
inline constexpr LocalizedText kErrorManifest{"wndMain.kErrorManifest", QT_TRANSLATE_NOOP("wndMain.kErrorManifest", "There was a problem with the list of files downloaded from the server, please try again later.")};
// ${1} sits inside escaped double quotes, so the wrapped message appears in straight quotes.
inline constexpr LocalizedText kError{"wndMain.kError", QT_TRANSLATE_NOOP("wndMain.kError", "Error: \"${1}\"")};
// Its wording fits the third step, the comparison.
inline constexpr LocalizedText kComparingLocalToRemote{"wndMain.kComparingLocalToRemote", QT_TRANSLATE_NOOP("wndMain.kComparingLocalToRemote", "Comparing local files to remote…")};
// The result when nothing differs; it has no placeholder.
inline constexpr LocalizedText kInstallUpToDate{"wndMain.kInstallUpToDate", QT_TRANSLATE_NOOP("wndMain.kInstallUpToDate", "Your Quillmandrel install is completely up to date, you may now quit this installer.")};
// ${1} is the number of files to delete and ${2} the number to download; with 3 and 10 it reads "3
// files need to be deleted and 10 files need to be downloaded". A count of 1 still reads "files".
inline constexpr LocalizedText kInstallOutOfDate{"wndMain.kInstallOutOfDate", QT_TRANSLATE_NOOP("wndMain.kInstallOutOfDate", "Your Quillmandrel install is out of date, ${1} files need to be deleted and ${2} files need to be downloaded, click Install to begin the process.")};
// ${1} is the file, ${2} its position and ${3} the total, as in "Deleting file x (4 of 20)…".
inline constexpr LocalizedText kDeletingFiles{"wndMain.kDeletingFiles", QT_TRANSLATE_NOOP("wndMain.kDeletingFiles", "Deleting file ${1} (${2} of ${3})…")};
// ${1} is the count; "files" is used for every count.
inline constexpr LocalizedText kDeletedFiles{"wndMain.kDeletedFiles", QT_TRANSLATE_NOOP("wndMain.kDeletedFiles", "Deleted ${1} files.")};
// The text used instead of kDeletedFiles when there is nothing to delete.
inline constexpr LocalizedText kNoFilesToDelete{"wndMain.kNoFilesToDelete", QT_TRANSLATE_NOOP("wndMain.kNoFilesToDelete", "No files need to be deleted.")};
// The placeholders appear out of number order: the count line comes first, and ${1}, the file,
// follows after a line feed. With a.zip, 2 and 9 it reads "Downloading file 2 of 9:" and then
// "a.zip…".
inline constexpr LocalizedText kDownloadingFiles{"wndMain.kDownloadingFiles", QT_TRANSLATE_NOOP("wndMain.kDownloadingFiles", "Downloading file ${2} of ${3}:\n${1}…")};
// ${1} is the count; "files" is used for every count.
inline constexpr LocalizedText kDownloadedFiles{"wndMain.kDownloadedFiles", QT_TRANSLATE_NOOP("wndMain.kDownloadedFiles", "Downloaded ${1} files.")};
// ${1} is the status code; the text says the download was aborted.
inline constexpr LocalizedText kErrorHTTP{"wndMain.kErrorHTTP", QT_TRANSLATE_NOOP("wndMain.kErrorHTTP", "There was an error downloading the file (status ${1}), the download was aborted.")};
// Two quoted placeholders: ${1} the item being extracted and ${2} the failure message.
inline constexpr LocalizedText kExtractionFailed{"wndMain.kExtractionFailed", QT_TRANSLATE_NOOP("wndMain.kExtractionFailed", "Extraction of \"${1}\" failed: \"${2}\"")};
// No placeholder; the text names no file.
inline constexpr LocalizedText kErrorWritingFile{"wndMain.kErrorWritingFile", QT_TRANSLATE_NOOP("wndMain.kErrorWritingFile", "There was an error creating the local file, do you have permission to write to the X-Plane folder structure?")};
// What a run could not do, where the Summary page would otherwise announce a
// library fully up to date.
inline constexpr LocalizedText kErrorDeletingFile{"wndMain.kErrorDeletingFile", QT_TRANSLATE_NOOP("wndMain.kErrorDeletingFile", "There was an error deleting the local file, do you have permission to write to the X-Plane folder structure?")};
// The library folder's path no longer leads to the folder the files were
// compared in: a disk gone or mounted over it, the folder deleted or replaced.
inline constexpr LocalizedText kErrorLibraryFolderChanged{"wndMain.kErrorLibraryFolderChanged", QT_TRANSLATE_NOOP("wndMain.kErrorLibraryFolderChanged", "The library folder \"${1}\" has changed since the files were compared: it is gone, or another folder or disk is in its place. Nothing more was installed. Please check the disk that holds it, then run this installer again.")};
// The Install or Summary page reached without a comparison of the library
// with the release: nothing was fetched, deleted or written.
inline constexpr LocalizedText kErrorNotCompared{"wndMain.kErrorNotCompared", QT_TRANSLATE_NOOP("wndMain.kErrorNotCompared", "The library was not compared with the release on the server, so nothing was installed.")};
// The heading that replaces kInstallComplete1 after an incomplete run.
inline constexpr LocalizedText kInstallIncomplete1{"wndMain.kInstallIncomplete1", QT_TRANSLATE_NOOP("wndMain.kInstallIncomplete1", "Installation Incomplete")};
// ${1} is the number of failed files, listed below in txtInstallFailures; "files" is used for
// every count.
inline constexpr LocalizedText kInstallIncomplete2{"wndMain.kInstallIncomplete2", QT_TRANSLATE_NOOP("wndMain.kInstallIncomplete2", "Your Quillmandrel installation is not fully up to date: ${1} files could not be installed or deleted, as listed below. Please run this installer again later to finish it.")};
} // namespace wndMain

namespace wndConfirmLicense {
// The title of the license confirmation window.
inline constexpr LocalizedText kWindowTitle{"wndConfirmLicense.kWindowTitle", QT_TRANSLATE_NOOP("wndConfirmLicense.kWindowTitle", "Confirm License")};
inline constexpr LocalizedText kAgreeLicense{"wndConfirmLicense.kAgreeLicense", QT_TRANSLATE_NOOP("wndConfirmLicense.kAgreeLicense", "To continue installing the software you must agree to the terms of the license.")};
// Names the Agree and Disagree buttons by their English words, so its translation should match
// kAgree and kDisagree.
inline constexpr LocalizedText kClickAgree{"wndConfirmLicense.kClickAgree", QT_TRANSLATE_NOOP("wndConfirmLicense.kClickAgree", "Click Agree to continue or click Disagree to cancel the installation and quit the Installer.")};
// The button that lets installation go on.
inline constexpr LocalizedText kAgree{"wndConfirmLicense.kAgree", QT_TRANSLATE_NOOP("wndConfirmLicense.kAgree", "Agree")};
// The button that, by kClickAgree's wording, cancels and quits.
inline constexpr LocalizedText kDisagree{"wndConfirmLicense.kDisagree", QT_TRANSLATE_NOOP("wndConfirmLicense.kDisagree", "Disagree")};
// The button for reading the license from inside the confirmation window.
inline constexpr LocalizedText kReadLicense{"wndConfirmLicense.kReadLicense", QT_TRANSLATE_NOOP("wndConfirmLicense.kReadLicense", "Read License")};
} // namespace wndConfirmLicense

namespace wndAbout {
// The same words as kHelpAbout, without the & mnemonic.
inline constexpr LocalizedText kWindowTitle{"wndAbout.kWindowTitle", QT_TRANSLATE_NOOP("wndAbout.kWindowTitle", "About Quillmandrel Installer")};
// The credits: fifteen lines joined by LF, none after the last (authorship,
// thanks, the icon's artists, testers, translators, the library's
// contributors, three empty lines, the components used).
inline constexpr LocalizedText kAboutBoxContents{"wndAbout.kAboutBoxContents", QT_TRANSLATE_NOOP("wndAbout.kAboutBoxContents", "Quillmandrel Installer © 2019 by the Quillmandrel team (team@quillmandrel.org)\n\nSpecial thanks to:\n\nThe Quillmandrel artists, on whose X-Plane® icon artwork the application icon is based.\n\nThe test pilots, the beta testers, the release testers, for all their testing.\n\nThe German translators, the French translators, the Spanish translators, for the translations.\n\nEveryone who has contributed to the Quillmandrel library, without whom this installer would have no purpose.\n\n\n\nThis installer uses the zip component (the Quillmandrel team, quillmandrel.org) and the XML dictionary module (the Quillmandrel team, quillmandrel.org).")};
} // namespace wndAbout

// Every text of the table, in the order above.
std::span<const LocalizedText *const> all();

// The text whose key is key ("wndMain.kDone"), as the update engine names
// its messages; none for a key the table lacks.
const LocalizedText *byKey(QStringView key);

} // namespace Text

#endif // UI_TEXTS_H
