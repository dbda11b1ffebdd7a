<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>App</name>
    <message>
        <source>Quillmandrel Installer</source>
        <comment>kApplicationName</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you use and like the library, please consider a donation to keep it running:</source>
        <comment>kDonationPrompt</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <comment>kFile</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <comment>kFileClose</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <comment>kFileQuit</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cmd+Q</source>
        <comment>kFileQuitShortcut</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <comment>kEdit</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <comment>kEditUndo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <comment>kEditCut</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <comment>kEditCopy</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <comment>kEditPaste</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <comment>kEditClear</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <comment>kEditSelectAll</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <comment>kHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Quillmandrel Installer</source>
        <comment>kHelpAbout</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please locate your X-Plane® folder</source>
        <comment>kLocateXPlaneFolder</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A &quot;Custom Scenery&quot; folder could not be found inside the X-Plane® folder you specified, please try again.</source>
        <comment>kErrorNoCustomSceneryFolder</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The XPlane Steam folder could not be found at ${1}.</source>
        <comment>kErrorXPlaneSteamFolderNotFound</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Steam installation could not be found.</source>
        <comment>kErrorSteamNotFound</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndAbout</name>
    <message>
        <source>About Quillmandrel Installer</source>
        <comment>kWindowTitle</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense</name>
    <message>
        <source>Confirm License</source>
        <comment>kWindowTitle</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To continue installing the software you must agree to the terms of the license.</source>
        <comment>kAgreeLicense</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click Agree to continue or click Disagree to cancel the installation and quit the Installer.</source>
        <comment>kClickAgree</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agree</source>
        <comment>kAgree</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disagree</source>
        <comment>kDisagree</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read License</source>
        <comment>kReadLicense</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>wndMain</name>
    <message>
        <source>Introduction</source>
        <comment>kStageIntroduction</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License</source>
        <comment>kStageLicense</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installer Version</source>
        <comment>kStageInstallerVersion</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <comment>kStageSettings</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare Local To Remote</source>
        <comment>kStageLocalScan</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <comment>kStageInstall</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Summary</source>
        <comment>kStageSummary</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go Back</source>
        <comment>kGoBack</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <comment>kContinue</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <comment>kInstall</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <comment>kClose</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to the Quillmandrel installer.<byte value="xd"/><byte value="xd"/>This installer automatically downloads the latest version of the Quillmandrel library for X-Plane® to your hard disk.<byte value="xd"/><byte value="xd"/>The library is large, so the download may take some time, depending on your Internet connection. If an earlier version of Quillmandrel is already installed, the installer detects it and downloads only new and changed files.<byte value="xd"/></source>
        <comment>kIntroText</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This work is licensed under the Creative Commons Attribution-Noncommercial-No Derivative Works 2.0 UK: England and Wales License.</source>
        <comment>kLicenseText1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To view a copy of this license, click here</source>
        <comment>kLicenseText2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternatively, you may send a letter to Creative Commons, 171 Second Street, Suite 300, San Francisco, California 94105, USA.</source>
        <comment>kLicenseText3</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-Plane® Folder</source>
        <comment>kXPlaneFolder</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Steam</source>
        <comment>kUseSteam</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change X-Plane® Folder</source>
        <comment>kChangeXplaneFolder</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup Library</source>
        <comment>kBackupLibrary</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmandrel includes a backup library for many other popular third party libraries, in case you don&apos;t have those libraries installed.</source>
        <comment>kBackupLibraryDescription</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More about the Backup Library</source>
        <comment>kBackupLibraryMoreInfoLink</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show bright red placeholders</source>
        <comment>kBackupLibraryVisible</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you do want to see the bright red Backup Library placeholders, select this option.</source>
        <comment>kBackupLibraryVisibleHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show invisible placeholders</source>
        <comment>kBackupLibraryInvisible</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you don&apos;t want to see the Backup Library placeholders, select this option.</source>
        <comment>kBackupLibraryInvisibleHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable the Backup Library</source>
        <comment>kBackupLibraryDisable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmandrel includes a backup library for many other popular third party libraries, in case you haven’t installed those libraries.  If you want to disable this feature completely, select this option</source>
        <comment>kBackupLibraryDisableHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seasons</source>
        <comment>kSeasons</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some Quillmandrel items have seasonal variants. Choose which method should be used to select the season. Plugins must be separately installed.</source>
        <comment>kSeasonsDescription</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More about the Four Seasons Plugin</source>
        <comment>kSeasonsFourSeasonsMoreInfoLink</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More about the SAM Plugin</source>
        <comment>kSeasonsSAMMoreInfoLink</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More about the TerraMaxx Plugin</source>
        <comment>kSeasonsTerraMaxxMoreInfoLink</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More about the xAmbience Plugin</source>
        <comment>kSeasonsXAmbienceMoreInfoLink</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-Plane® Default</source>
        <comment>kSeasonsXPlane</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Four Seasons Plugin</source>
        <comment>kSeasonsFourSeasons</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SAM Plugin</source>
        <comment>kSeasonsSAM</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TerraMaxx Plugin</source>
        <comment>kSeasonsTerraMaxx</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xAmbience Plugin</source>
        <comment>kSeasonsXAmbience</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Quillmandrel Seasons</source>
        <comment>kSeasonsDisable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Core X-Plane® Integration</source>
        <comment>kCoreIntegration</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmandrel can incorporate elements into the X-Plane® core autogen systems.</source>
        <comment>kCoreIntegrationDescription</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorporate static aircraft</source>
        <comment>kCoreIntegrationSAEnable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorporate HD forests</source>
        <comment>kCoreIntegrationForestEnable</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type of Install</source>
        <comment>kTypeOfInstall</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full</source>
        <comment>kInstallTypeFull</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installs the complete Quillmandrel library, for those who want all files.</source>
        <comment>kInstallTypeFullHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimal</source>
        <comment>kInstallTypeMinimal</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans your installed scenery packages and only installs the necessary files from Quillmandrel.</source>
        <comment>kInstallTypeMinimalHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Unused Files</source>
        <comment>kDeleteUnusedFiles</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all Quillmandrel files from your system that are not used in your installed scenery packages.</source>
        <comment>kDeleteUnusedFilesHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Disabled Packages</source>
        <comment>kScanDisabled</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan both your &apos;Custom Scenery&apos; and &apos;Custom Scenery (disabled)&apos; folders, searching for packages that use Quillmandrel.</source>
        <comment>kScanDisabledHelp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current File:</source>
        <comment>kCurrentFile</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files:</source>
        <comment>kAllFiles</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installation Complete</source>
        <comment>kInstallComplete1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Quillmandrel installation is fully up to date and you may now quit this installer.</source>
        <comment>kInstallComplete2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <comment>kDone</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking installer version…</source>
        <comment>kCheckingInstallerVersion</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer is the most up to date version, please click Continue to proceed.</source>
        <comment>kInstallerVersionUpToDate</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer version couldn&apos;t be checked, continuing anyway…</source>
        <comment>kCouldntCheckInstallerVersion</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collecting local file information…</source>
        <comment>kCollectingLocalFileInformation</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting to the server and downloading the list of available files…</source>
        <comment>kDownloadingManifest</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was a problem with the list of files downloaded from the server, please try again later.</source>
        <comment>kErrorManifest</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: &quot;${1}&quot;</source>
        <comment>kError</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparing local files to remote…</source>
        <comment>kComparingLocalToRemote</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Quillmandrel install is completely up to date, you may now quit this installer.</source>
        <comment>kInstallUpToDate</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Quillmandrel install is out of date, ${1} files need to be deleted and ${2} files need to be downloaded, click Install to begin the process.</source>
        <comment>kInstallOutOfDate</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting file ${1} (${2} of ${3})…</source>
        <comment>kDeletingFiles</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted ${1} files.</source>
        <comment>kDeletedFiles</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files need to be deleted.</source>
        <comment>kNoFilesToDelete</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading file ${2} of ${3}:
${1}…</source>
        <comment>kDownloadingFiles</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded ${1} files.</source>
        <comment>kDownloadedFiles</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error downloading the file (status ${1}), the download was aborted.</source>
        <comment>kErrorHTTP</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extraction of &quot;${1}&quot; failed: &quot;${2}&quot;</source>
        <comment>kExtractionFailed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error creating the local file, do you have permission to write to the X-Plane folder structure?</source>
        <comment>kErrorWritingFile</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a new version of the installer available, please download it from the Quillmandrel website&#xa0;by clicking the logo at the top of this window.</source>
        <comment>kNewInstallerAvailable</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
