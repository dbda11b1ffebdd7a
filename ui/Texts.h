// The table of localized texts: every key with its English default.
#ifndef UI_TEXTS_H
#define UI_TEXTS_H

#include "LocalizedText.h"

#include <QtGlobal>

#include <span>

// Each text is used as Text::Owner::kName(), which looks it up in the
// user's language. Placeholders "${1}", "${2}", ... are filled by
// App::processParameterizedString. Special characters are written out:
// U+00AE "®", U+2026 "…", U+2019 "’", U+00A0 (no-break space, as \u00A0).
namespace Text {

namespace App {
inline constexpr LocalizedText kApplicationName{"App", QT_TRANSLATE_NOOP3("App", "Quillmandrel Installer", "kApplicationName")};
inline constexpr LocalizedText kDonationPrompt{"App", QT_TRANSLATE_NOOP3("App", "If you use and like the library, please consider a donation to keep it running:", "kDonationPrompt")};
inline constexpr LocalizedText kFile{"App", QT_TRANSLATE_NOOP3("App", "&File", "kFile")};
inline constexpr LocalizedText kFileClose{"App", QT_TRANSLATE_NOOP3("App", "&Close", "kFileClose")};
inline constexpr LocalizedText kFileQuit{"App", QT_TRANSLATE_NOOP3("App", "&Quit", "kFileQuit")};
inline constexpr LocalizedText kFileQuitShortcut{"App", QT_TRANSLATE_NOOP3("App", "Cmd+Q", "kFileQuitShortcut")};
inline constexpr LocalizedText kEdit{"App", QT_TRANSLATE_NOOP3("App", "&Edit", "kEdit")};
inline constexpr LocalizedText kEditUndo{"App", QT_TRANSLATE_NOOP3("App", "&Undo", "kEditUndo")};
inline constexpr LocalizedText kEditCut{"App", QT_TRANSLATE_NOOP3("App", "Cu&t", "kEditCut")};
inline constexpr LocalizedText kEditCopy{"App", QT_TRANSLATE_NOOP3("App", "&Copy", "kEditCopy")};
inline constexpr LocalizedText kEditPaste{"App", QT_TRANSLATE_NOOP3("App", "&Paste", "kEditPaste")};
inline constexpr LocalizedText kEditClear{"App", QT_TRANSLATE_NOOP3("App", "&Delete", "kEditClear")};
inline constexpr LocalizedText kEditSelectAll{"App", QT_TRANSLATE_NOOP3("App", "Select &All", "kEditSelectAll")};
inline constexpr LocalizedText kHelp{"App", QT_TRANSLATE_NOOP3("App", "&Help", "kHelp")};
inline constexpr LocalizedText kHelpAbout{"App", QT_TRANSLATE_NOOP3("App", "&About Quillmandrel Installer", "kHelpAbout")};
inline constexpr LocalizedText kLocateXPlaneFolder{"App", QT_TRANSLATE_NOOP3("App", "Please locate your X-Plane® folder", "kLocateXPlaneFolder")};
inline constexpr LocalizedText kErrorNoCustomSceneryFolder{"App", QT_TRANSLATE_NOOP3("App", "A \"Custom Scenery\" folder could not be found inside the X-Plane® folder you specified, please try again.", "kErrorNoCustomSceneryFolder")};
inline constexpr LocalizedText kErrorXPlaneSteamFolderNotFound{"App", QT_TRANSLATE_NOOP3("App", "The XPlane Steam folder could not be found at ${1}.", "kErrorXPlaneSteamFolderNotFound")};
inline constexpr LocalizedText kErrorSteamNotFound{"App", QT_TRANSLATE_NOOP3("App", "A Steam installation could not be found.", "kErrorSteamNotFound")};
} // namespace App

namespace wndMain {
// Stage titles: the texts of txtStage(0) to txtStage(6); the wizard
// recognises its pages by them.
inline constexpr LocalizedText kStageIntroduction{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Introduction", "kStageIntroduction")};
inline constexpr LocalizedText kStageLicense{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "License", "kStageLicense")};
inline constexpr LocalizedText kStageInstallerVersion{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Installer Version", "kStageInstallerVersion")};
inline constexpr LocalizedText kStageSettings{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Settings", "kStageSettings")};
inline constexpr LocalizedText kStageLocalScan{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Compare Local To Remote", "kStageLocalScan")};
inline constexpr LocalizedText kStageInstall{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Install", "kStageInstall")};
inline constexpr LocalizedText kStageSummary{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Summary", "kStageSummary")};

// Navigation buttons.
inline constexpr LocalizedText kGoBack{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Go Back", "kGoBack")};
inline constexpr LocalizedText kContinue{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Continue", "kContinue")};
inline constexpr LocalizedText kInstall{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Install", "kInstall")};
inline constexpr LocalizedText kClose{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Close", "kClose")};

// Introduction and License pages. Paragraphs of kIntroText end with CR.
inline constexpr LocalizedText kIntroText{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Welcome to the Quillmandrel installer.\r\rThis installer automatically downloads the latest version of the Quillmandrel library for X-Plane® to your hard disk.\r\rThe library is large, so the download may take some time, depending on your Internet connection. If an earlier version of Quillmandrel is already installed, the installer detects it and downloads only new and changed files.\r", "kIntroText")};
inline constexpr LocalizedText kLicenseText1{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "This work is licensed under the Creative Commons Attribution-Noncommercial-No Derivative Works 2.0 UK: England and Wales License.", "kLicenseText1")};
inline constexpr LocalizedText kLicenseText2{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "To view a copy of this license, click here", "kLicenseText2")};
inline constexpr LocalizedText kLicenseText3{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Alternatively, you may send a letter to Creative Commons, 171 Second Street, Suite 300, San Francisco, California 94105, USA.", "kLicenseText3")};

// Settings page.
inline constexpr LocalizedText kXPlaneFolder{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "X-Plane® Folder", "kXPlaneFolder")};
inline constexpr LocalizedText kUseSteam{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Use Steam", "kUseSteam")};
inline constexpr LocalizedText kChangeXplaneFolder{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Change X-Plane® Folder", "kChangeXplaneFolder")};
inline constexpr LocalizedText kBackupLibrary{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Backup Library", "kBackupLibrary")};
inline constexpr LocalizedText kBackupLibraryDescription{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Quillmandrel includes a backup library for many other popular third party libraries, in case you don't have those libraries installed.", "kBackupLibraryDescription")};
inline constexpr LocalizedText kBackupLibraryMoreInfoLink{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "More about the Backup Library", "kBackupLibraryMoreInfoLink")};
inline constexpr LocalizedText kBackupLibraryVisible{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Show bright red placeholders", "kBackupLibraryVisible")};
inline constexpr LocalizedText kBackupLibraryVisibleHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "If you do want to see the bright red Backup Library placeholders, select this option.", "kBackupLibraryVisibleHelp")};
inline constexpr LocalizedText kBackupLibraryInvisible{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Show invisible placeholders", "kBackupLibraryInvisible")};
inline constexpr LocalizedText kBackupLibraryInvisibleHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "If you don't want to see the Backup Library placeholders, select this option.", "kBackupLibraryInvisibleHelp")};
inline constexpr LocalizedText kBackupLibraryDisable{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Disable the Backup Library", "kBackupLibraryDisable")};
// Two blanks after "libraries.", a typographic apostrophe, no final full stop.
inline constexpr LocalizedText kBackupLibraryDisableHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Quillmandrel includes a backup library for many other popular third party libraries, in case you haven’t installed those libraries.  If you want to disable this feature completely, select this option", "kBackupLibraryDisableHelp")};
inline constexpr LocalizedText kSeasons{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Seasons", "kSeasons")};
inline constexpr LocalizedText kSeasonsDescription{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Some Quillmandrel items have seasonal variants. Choose which method should be used to select the season. Plugins must be separately installed.", "kSeasonsDescription")};
inline constexpr LocalizedText kSeasonsFourSeasonsMoreInfoLink{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "More about the Four Seasons Plugin", "kSeasonsFourSeasonsMoreInfoLink")};
inline constexpr LocalizedText kSeasonsSAMMoreInfoLink{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "More about the SAM Plugin", "kSeasonsSAMMoreInfoLink")};
inline constexpr LocalizedText kSeasonsTerraMaxxMoreInfoLink{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "More about the TerraMaxx Plugin", "kSeasonsTerraMaxxMoreInfoLink")};
inline constexpr LocalizedText kSeasonsXAmbienceMoreInfoLink{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "More about the xAmbience Plugin", "kSeasonsXAmbienceMoreInfoLink")};
inline constexpr LocalizedText kSeasonsXPlane{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "X-Plane® Default", "kSeasonsXPlane")};
inline constexpr LocalizedText kSeasonsFourSeasons{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Four Seasons Plugin", "kSeasonsFourSeasons")};
inline constexpr LocalizedText kSeasonsSAM{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "SAM Plugin", "kSeasonsSAM")};
inline constexpr LocalizedText kSeasonsTerraMaxx{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "TerraMaxx Plugin", "kSeasonsTerraMaxx")};
inline constexpr LocalizedText kSeasonsXAmbience{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "xAmbience Plugin", "kSeasonsXAmbience")};
inline constexpr LocalizedText kSeasonsDisable{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Disable Quillmandrel Seasons", "kSeasonsDisable")};
inline constexpr LocalizedText kCoreIntegration{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Core X-Plane® Integration", "kCoreIntegration")};
inline constexpr LocalizedText kCoreIntegrationDescription{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Quillmandrel can incorporate elements into the X-Plane® core autogen systems.", "kCoreIntegrationDescription")};
inline constexpr LocalizedText kCoreIntegrationSAEnable{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Incorporate static aircraft", "kCoreIntegrationSAEnable")};
inline constexpr LocalizedText kCoreIntegrationForestEnable{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Incorporate HD forests", "kCoreIntegrationForestEnable")};

// Install-type state (never on screen).
inline constexpr LocalizedText kTypeOfInstall{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Type of Install", "kTypeOfInstall")};
inline constexpr LocalizedText kInstallTypeFull{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Full", "kInstallTypeFull")};
inline constexpr LocalizedText kInstallTypeFullHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Installs the complete Quillmandrel library, for those who want all files.", "kInstallTypeFullHelp")};
inline constexpr LocalizedText kInstallTypeMinimal{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Minimal", "kInstallTypeMinimal")};
inline constexpr LocalizedText kInstallTypeMinimalHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Scans your installed scenery packages and only installs the necessary files from Quillmandrel.", "kInstallTypeMinimalHelp")};
inline constexpr LocalizedText kDeleteUnusedFiles{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Delete Unused Files", "kDeleteUnusedFiles")};
inline constexpr LocalizedText kDeleteUnusedFilesHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Delete all Quillmandrel files from your system that are not used in your installed scenery packages.", "kDeleteUnusedFilesHelp")};
inline constexpr LocalizedText kScanDisabled{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Scan Disabled Packages", "kScanDisabled")};
inline constexpr LocalizedText kScanDisabledHelp{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Scan both your 'Custom Scenery' and 'Custom Scenery (disabled)' folders, searching for packages that use Quillmandrel.", "kScanDisabledHelp")};

// Install and Summary pages.
inline constexpr LocalizedText kCurrentFile{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Current File:", "kCurrentFile")};
inline constexpr LocalizedText kAllFiles{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "All Files:", "kAllFiles")};
inline constexpr LocalizedText kInstallComplete1{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Installation Complete", "kInstallComplete1")};
inline constexpr LocalizedText kInstallComplete2{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Your Quillmandrel installation is fully up to date and you may now quit this installer.", "kInstallComplete2")};

// Status and error messages of the pages.
inline constexpr LocalizedText kDone{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Done", "kDone")};
inline constexpr LocalizedText kCheckingInstallerVersion{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Checking installer version…", "kCheckingInstallerVersion")};
inline constexpr LocalizedText kNewInstallerAvailable{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "There is a new version of the installer available, please download it from the Quillmandrel website\u00A0" "by clicking the logo at the top of this window.", "kNewInstallerAvailable")};
inline constexpr LocalizedText kInstallerVersionUpToDate{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "The installer is the most up to date version, please click Continue to proceed.", "kInstallerVersionUpToDate")};
inline constexpr LocalizedText kCouldntCheckInstallerVersion{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "The installer version couldn't be checked, continuing anyway…", "kCouldntCheckInstallerVersion")};
inline constexpr LocalizedText kCollectingLocalFileInformation{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Collecting local file information…", "kCollectingLocalFileInformation")};
inline constexpr LocalizedText kDownloadingManifest{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Connecting to the server and downloading the list of available files…", "kDownloadingManifest")};
inline constexpr LocalizedText kErrorManifest{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "There was a problem with the list of files downloaded from the server, please try again later.", "kErrorManifest")};
inline constexpr LocalizedText kError{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Error: \"${1}\"", "kError")};
inline constexpr LocalizedText kComparingLocalToRemote{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Comparing local files to remote…", "kComparingLocalToRemote")};
inline constexpr LocalizedText kInstallUpToDate{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Your Quillmandrel install is completely up to date, you may now quit this installer.", "kInstallUpToDate")};
inline constexpr LocalizedText kInstallOutOfDate{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Your Quillmandrel install is out of date, ${1} files need to be deleted and ${2} files need to be downloaded, click Install to begin the process.", "kInstallOutOfDate")};
inline constexpr LocalizedText kDeletingFiles{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Deleting file ${1} (${2} of ${3})…", "kDeletingFiles")};
inline constexpr LocalizedText kDeletedFiles{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Deleted ${1} files.", "kDeletedFiles")};
inline constexpr LocalizedText kNoFilesToDelete{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "No files need to be deleted.", "kNoFilesToDelete")};
inline constexpr LocalizedText kDownloadingFiles{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Downloading file ${2} of ${3}:\n${1}…", "kDownloadingFiles")};
inline constexpr LocalizedText kDownloadedFiles{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Downloaded ${1} files.", "kDownloadedFiles")};
inline constexpr LocalizedText kErrorHTTP{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "There was an error downloading the file (status ${1}), the download was aborted.", "kErrorHTTP")};
inline constexpr LocalizedText kExtractionFailed{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "Extraction of \"${1}\" failed: \"${2}\"", "kExtractionFailed")};
inline constexpr LocalizedText kErrorWritingFile{"wndMain", QT_TRANSLATE_NOOP3("wndMain", "There was an error creating the local file, do you have permission to write to the X-Plane folder structure?", "kErrorWritingFile")};
} // namespace wndMain

namespace wndConfirmLicense {
inline constexpr LocalizedText kWindowTitle{"wndConfirmLicense", QT_TRANSLATE_NOOP3("wndConfirmLicense", "Confirm License", "kWindowTitle")};
inline constexpr LocalizedText kAgreeLicense{"wndConfirmLicense", QT_TRANSLATE_NOOP3("wndConfirmLicense", "To continue installing the software you must agree to the terms of the license.", "kAgreeLicense")};
inline constexpr LocalizedText kClickAgree{"wndConfirmLicense", QT_TRANSLATE_NOOP3("wndConfirmLicense", "Click Agree to continue or click Disagree to cancel the installation and quit the Installer.", "kClickAgree")};
inline constexpr LocalizedText kAgree{"wndConfirmLicense", QT_TRANSLATE_NOOP3("wndConfirmLicense", "Agree", "kAgree")};
inline constexpr LocalizedText kDisagree{"wndConfirmLicense", QT_TRANSLATE_NOOP3("wndConfirmLicense", "Disagree", "kDisagree")};
inline constexpr LocalizedText kReadLicense{"wndConfirmLicense", QT_TRANSLATE_NOOP3("wndConfirmLicense", "Read License", "kReadLicense")};
} // namespace wndConfirmLicense

namespace wndAbout {
inline constexpr LocalizedText kWindowTitle{"wndAbout", QT_TRANSLATE_NOOP3("wndAbout", "About Quillmandrel Installer", "kWindowTitle")};
} // namespace wndAbout

// Every text of the table, in the order above.
std::span<const LocalizedText *const> all();

} // namespace Text

#endif // UI_TEXTS_H
