<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>App.kApplicationName</name>
    <message>
        <source>Quillmandrel Installer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kDonationPrompt</name>
    <message>
        <source>If you use and like the library, please consider a donation to keep it running:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEdit</name>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEditClear</name>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEditCopy</name>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEditCut</name>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEditPaste</name>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEditSelectAll</name>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kEditUndo</name>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorLibraryFolderNotCreated</name>
    <message>
        <source>The library folder &quot;${1}&quot; could not be created (${2}). Please make sure that you may write to the folder &quot;${3}&quot;, then choose your X-Plane® folder again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorLibraryFolderNotUsable</name>
    <message>
        <source>The library folder &quot;${1}&quot; cannot be used (${2}). Please make sure that you may open and write to this folder, then choose your X-Plane® folder again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorLibraryFolderUnreachable</name>
    <message>
        <source>The library folder &quot;${1}&quot; is a link to &quot;${2}&quot;, which is missing or is not a folder. If the library is kept on another disk, please connect that disk; otherwise remove the link. Then choose your X-Plane® folder again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorNoCustomSceneryFolder</name>
    <message>
        <source>A &quot;Custom Scenery&quot; folder could not be found inside the X-Plane® folder you specified, please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorOlderLibraryFolderMounted</name>
    <message>
        <source>The folder &quot;${1}&quot; of an earlier version of the library is a mount point (a disk or a folder mounted there), so it was left as it was. Please unmount it, or mount it at &quot;${2}&quot; instead. Then choose your X-Plane® folder again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorOlderLibraryFolderNotRenamed</name>
    <message>
        <source>The folder &quot;${1}&quot; of an earlier version of the library could not be renamed to &quot;${2}&quot; (${3}), so nothing was changed. Please rename it yourself, then choose your X-Plane® folder again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorSteamNotFound</name>
    <message>
        <source>A Steam installation could not be found.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kErrorXPlaneSteamFolderNotFound</name>
    <message>
        <source>The XPlane Steam folder could not be found at ${1}.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kFile</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kFileClose</name>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kFileQuit</name>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kFileQuitShortcut</name>
    <message>
        <source>Cmd+Q</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kHelp</name>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kHelpAbout</name>
    <message>
        <source>&amp;About Quillmandrel Installer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>App.kLocateXPlaneFolder</name>
    <message>
        <source>Please locate your X-Plane® folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndAbout.kAboutBoxContents</name>
    <message>
        <source>Quillmandrel Installer © 2019 by the Quillmandrel team (team@quillmandrel.org)

Special thanks to:

The Quillmandrel artists, on whose X-Plane® icon artwork the application icon is based.

The test pilots, the beta testers, the release testers, for all their testing.

The German translators, the French translators, the Spanish translators, for the translations.

Everyone who has contributed to the Quillmandrel library, without whom this installer would have no purpose.



This installer uses the zip component (the Quillmandrel team, quillmandrel.org) and the XML dictionary module (the Quillmandrel team, quillmandrel.org).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndAbout.kWindowTitle</name>
    <message>
        <source>About Quillmandrel Installer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kAgree</name>
    <message>
        <source>Agree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kAgreeLicense</name>
    <message>
        <source>To continue installing the software you must agree to the terms of the license.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kClickAgree</name>
    <message>
        <source>Click Agree to continue or click Disagree to cancel the installation and quit the Installer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kDisagree</name>
    <message>
        <source>Disagree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kReadLicense</name>
    <message>
        <source>Read License</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kWindowTitle</name>
    <message>
        <source>Confirm License</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kAllFiles</name>
    <message>
        <source>All Files:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibrary</name>
    <message>
        <source>Backup Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryDescription</name>
    <message>
        <source>Quillmandrel includes a backup library for many other popular third party libraries, in case you don&apos;t have those libraries installed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryDisable</name>
    <message>
        <source>Disable the Backup Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryDisableHelp</name>
    <message>
        <source>Quillmandrel includes a backup library for many other popular third party libraries, in case you haven’t installed those libraries.  If you want to disable this feature completely, select this option</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryInvisible</name>
    <message>
        <source>Show invisible placeholders</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryInvisibleHelp</name>
    <message>
        <source>If you don&apos;t want to see the Backup Library placeholders, select this option.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryMoreInfoLink</name>
    <message>
        <source>More about the Backup Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryVisible</name>
    <message>
        <source>Show bright red placeholders</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryVisibleHelp</name>
    <message>
        <source>If you do want to see the bright red Backup Library placeholders, select this option.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kChangeXplaneFolder</name>
    <message>
        <source>Change X-Plane® Folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCheckingInstallerVersion</name>
    <message>
        <source>Checking installer version…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kClose</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCollectingLocalFileInformation</name>
    <message>
        <source>Collecting local file information…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kComparingLocalToRemote</name>
    <message>
        <source>Comparing local files to remote…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kContinue</name>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegration</name>
    <message>
        <source>Core X-Plane® Integration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegrationDescription</name>
    <message>
        <source>Quillmandrel can incorporate elements into the X-Plane® core autogen systems.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegrationForestEnable</name>
    <message>
        <source>Incorporate HD forests</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegrationSAEnable</name>
    <message>
        <source>Incorporate static aircraft</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCouldntCheckInstallerVersion</name>
    <message>
        <source>The installer version couldn&apos;t be checked, continuing anyway…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kCurrentFile</name>
    <message>
        <source>Current File:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDeleteUnusedFiles</name>
    <message>
        <source>Delete Unused Files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDeleteUnusedFilesHelp</name>
    <message>
        <source>Delete all Quillmandrel files from your system that are not used in your installed scenery packages.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDeletedFiles</name>
    <message>
        <source>Deleted ${1} files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDeletingFiles</name>
    <message>
        <source>Deleting file ${1} (${2} of ${3})…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDone</name>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDownloadedFiles</name>
    <message>
        <source>Downloaded ${1} files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDownloadingFiles</name>
    <message>
        <source>Downloading file ${2} of ${3}:
${1}…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kDownloadingManifest</name>
    <message>
        <source>Connecting to the server and downloading the list of available files…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kError</name>
    <message>
        <source>Error: &quot;${1}&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorDeletingFile</name>
    <message>
        <source>There was an error deleting the local file, do you have permission to write to the X-Plane folder structure?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorHTTP</name>
    <message>
        <source>There was an error downloading the file (status ${1}), the download was aborted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorLibraryFolderChanged</name>
    <message>
        <source>The library folder &quot;${1}&quot; has changed since the files were compared: it is gone, or another folder or disk is in its place. Nothing more was installed. Please check the disk that holds it, then run this installer again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorManifest</name>
    <message>
        <source>There was a problem with the list of files downloaded from the server, please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorNotCompared</name>
    <message>
        <source>The library was not compared with the release on the server, so nothing was installed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorWritingFile</name>
    <message>
        <source>There was an error creating the local file, do you have permission to write to the X-Plane folder structure?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kExtractionFailed</name>
    <message>
        <source>Extraction of &quot;${1}&quot; failed: &quot;${2}&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kGoBack</name>
    <message>
        <source>Go Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstall</name>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallComplete1</name>
    <message>
        <source>Installation Complete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallComplete2</name>
    <message>
        <source>Your Quillmandrel installation is fully up to date and you may now quit this installer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallIncomplete1</name>
    <message>
        <source>Installation Incomplete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallIncomplete2</name>
    <message>
        <source>Your Quillmandrel installation is not fully up to date: ${1} files could not be installed or deleted, as listed below. Please run this installer again later to finish it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallOutOfDate</name>
    <message>
        <source>Your Quillmandrel install is out of date, ${1} files need to be deleted and ${2} files need to be downloaded, click Install to begin the process.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallTypeFull</name>
    <message>
        <source>Full</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallTypeFullHelp</name>
    <message>
        <source>Installs the complete Quillmandrel library, for those who want all files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallTypeMinimal</name>
    <message>
        <source>Minimal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallTypeMinimalHelp</name>
    <message>
        <source>Scans your installed scenery packages and only installs the necessary files from Quillmandrel.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallUpToDate</name>
    <message>
        <source>Your Quillmandrel install is completely up to date, you may now quit this installer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallerVersionUpToDate</name>
    <message>
        <source>The installer is the most up to date version, please click Continue to proceed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kIntroText</name>
    <message>
        <source>Welcome to the Quillmandrel installer.<byte value="xd"/><byte value="xd"/>This installer automatically downloads the latest version of the Quillmandrel library for X-Plane® to your hard disk.<byte value="xd"/><byte value="xd"/>The library is large, so the download may take some time, depending on your Internet connection. If an earlier version of Quillmandrel is already installed, the installer detects it and downloads only new and changed files.<byte value="xd"/></source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kLicenseText1</name>
    <message>
        <source>This work is licensed under the Creative Commons Attribution-Noncommercial-No Derivative Works 2.0 UK: England and Wales License.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kLicenseText2</name>
    <message>
        <source>To view a copy of this license, click here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kLicenseText3</name>
    <message>
        <source>Alternatively, you may send a letter to Creative Commons, 171 Second Street, Suite 300, San Francisco, California 94105, USA.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kNewInstallerAvailable</name>
    <message>
        <source>There is a new version of the installer available, please download it from the Quillmandrel website&#xa0;by clicking the logo at the top of this window.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kNoFilesToDelete</name>
    <message>
        <source>No files need to be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kScanDisabled</name>
    <message>
        <source>Scan Disabled Packages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kScanDisabledHelp</name>
    <message>
        <source>Scan both your &apos;Custom Scenery&apos; and &apos;Custom Scenery (disabled)&apos; folders, searching for packages that use Quillmandrel.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasons</name>
    <message>
        <source>Seasons</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsDescription</name>
    <message>
        <source>Some Quillmandrel items have seasonal variants. Choose which method should be used to select the season. Plugins must be separately installed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsDisable</name>
    <message>
        <source>Disable Quillmandrel Seasons</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsFourSeasons</name>
    <message>
        <source>Four Seasons Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsFourSeasonsMoreInfoLink</name>
    <message>
        <source>More about the Four Seasons Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsSAM</name>
    <message>
        <source>SAM Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsSAMMoreInfoLink</name>
    <message>
        <source>More about the SAM Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsTerraMaxx</name>
    <message>
        <source>TerraMaxx Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsTerraMaxxMoreInfoLink</name>
    <message>
        <source>More about the TerraMaxx Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsXAmbience</name>
    <message>
        <source>xAmbience Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsXAmbienceMoreInfoLink</name>
    <message>
        <source>More about the xAmbience Plugin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsXPlane</name>
    <message>
        <source>X-Plane® Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageInstall</name>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageInstallerVersion</name>
    <message>
        <source>Installer Version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageIntroduction</name>
    <message>
        <source>Introduction</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageLicense</name>
    <message>
        <source>License</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageLocalScan</name>
    <message>
        <source>Compare Local To Remote</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageSettings</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kStageSummary</name>
    <message>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kTypeOfInstall</name>
    <message>
        <source>Type of Install</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kUseSteam</name>
    <message>
        <source>Use Steam</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain.kXPlaneFolder</name>
    <message>
        <source>X-Plane® Folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
