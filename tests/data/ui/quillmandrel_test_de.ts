<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>App.kDonationPrompt</name>
    <message>
        <source>If you use and like the library, please consider a donation to keep it running:</source>
        <translation>Wenn Sie die Bibliothek nutzen und mögen, denken Sie bitte an eine Spende, damit sie weiterbestehen kann:</translation>
    </message>
</context>
<context>
    <name>App.kEdit</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
</context>
<context>
    <name>App.kEditClear</name>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
</context>
<context>
    <name>App.kEditCopy</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
</context>
<context>
    <name>App.kEditCut</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
</context>
<context>
    <name>App.kEditPaste</name>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
</context>
<context>
    <name>App.kEditSelectAll</name>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>App.kEditUndo</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
</context>
<context>
    <name>App.kErrorNoCustomSceneryFolder</name>
    <message>
        <source>A &quot;Custom Scenery&quot; folder could not be found inside the X-Plane® folder you specified, please try again.</source>
        <translation>Im angegebenen X-Plane®-Ordner wurde kein Ordner „Custom Scenery“ gefunden, bitte versuchen Sie es noch einmal.</translation>
    </message>
</context>
<context>
    <name>App.kErrorSteamNotFound</name>
    <message>
        <source>A Steam installation could not be found.</source>
        <translation>Es wurde keine Steam-Installation gefunden.</translation>
    </message>
</context>
<context>
    <name>App.kErrorXPlaneSteamFolderNotFound</name>
    <message>
        <source>The XPlane Steam folder could not be found at ${1}.</source>
        <translation>Der X-Plane-Ordner von Steam wurde unter ${1} nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>App.kFile</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
</context>
<context>
    <name>App.kFileClose</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>App.kFileQuit</name>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
</context>
<context>
    <name>App.kFileQuitShortcut</name>
    <message>
        <source>Cmd+Q</source>
        <translation>Cmd+Shift+Q</translation>
    </message>
</context>
<context>
    <name>App.kHelp</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>App.kHelpAbout</name>
    <message>
        <source>&amp;About Quillmandrel Installer</source>
        <translation>&amp;Über den Quillmandrel Installer</translation>
    </message>
</context>
<context>
    <name>App.kLocateXPlaneFolder</name>
    <message>
        <source>Please locate your X-Plane® folder</source>
        <translation>Bitte wählen Sie Ihren X-Plane®-Ordner</translation>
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
        <translation>Quillmandrel Installer © 2019 vom Quillmandrel-Team (team@quillmandrel.org)

Besonderer Dank gilt:

den Grafikern von Quillmandrel, auf deren X-Plane®-Symbolen das Programmsymbol beruht.

Den Testpiloten, den Betatestern, den Testern der Veröffentlichungen, für all ihre Tests.

Den deutschen Übersetzern, den französischen Übersetzern, den spanischen Übersetzern, für die Übersetzungen.

Allen, die zur Quillmandrel-Bibliothek beigetragen haben, ohne die dieser Installer keinen Zweck hätte.



Dieser Installer verwendet die Zip-Komponente (das Quillmandrel-Team, quillmandrel.org) und das XML-Wörterbuchmodul (das Quillmandrel-Team, quillmandrel.org).</translation>
    </message>
</context>
<context>
    <name>wndAbout.kWindowTitle</name>
    <message>
        <source>About Quillmandrel Installer</source>
        <translation>Über den Quillmandrel Installer</translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kAgree</name>
    <message>
        <source>Agree</source>
        <translation>Zustimmen</translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kAgreeLicense</name>
    <message>
        <source>To continue installing the software you must agree to the terms of the license.</source>
        <translation>Um mit der Installation fortzufahren, müssen Sie den Lizenzbedingungen zustimmen.</translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kClickAgree</name>
    <message>
        <source>Click Agree to continue or click Disagree to cancel the installation and quit the Installer.</source>
        <translation>Klicken Sie auf „Zustimmen“, um fortzufahren, oder auf „Ablehnen“, um die Installation abzubrechen und den Installer zu beenden.</translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kDisagree</name>
    <message>
        <source>Disagree</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kReadLicense</name>
    <message>
        <source>Read License</source>
        <translation>Lizenz lesen</translation>
    </message>
</context>
<context>
    <name>wndConfirmLicense.kWindowTitle</name>
    <message>
        <source>Confirm License</source>
        <translation>Lizenz bestätigen</translation>
    </message>
</context>
<context>
    <name>wndMain.kAllFiles</name>
    <message>
        <source>All Files:</source>
        <translation>Alle Dateien:</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibrary</name>
    <message>
        <source>Backup Library</source>
        <translation>Ersatzbibliothek</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryDescription</name>
    <message>
        <source>Quillmandrel includes a backup library for many other popular third party libraries, in case you don&apos;t have those libraries installed.</source>
        <translation>Quillmandrel enthält eine Ersatzbibliothek für viele andere beliebte Bibliotheken von Drittanbietern, falls Sie diese nicht installiert haben.</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryDisable</name>
    <message>
        <source>Disable the Backup Library</source>
        <translation>Ersatzbibliothek abschalten</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryDisableHelp</name>
    <message>
        <source>Quillmandrel includes a backup library for many other popular third party libraries, in case you haven’t installed those libraries.  If you want to disable this feature completely, select this option</source>
        <translation>Quillmandrel enthält eine Ersatzbibliothek für viele andere beliebte Bibliotheken von Drittanbietern, falls Sie diese nicht installiert haben.  Wählen Sie diese Option, um sie ganz abzuschalten</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryInvisible</name>
    <message>
        <source>Show invisible placeholders</source>
        <translation>Unsichtbare Platzhalter verwenden</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryInvisibleHelp</name>
    <message>
        <source>If you don&apos;t want to see the Backup Library placeholders, select this option.</source>
        <translation>Wählen Sie diese Option, wenn Sie die Platzhalter der Ersatzbibliothek nicht sehen möchten.</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryMoreInfoLink</name>
    <message>
        <source>More about the Backup Library</source>
        <translation>Mehr über die Ersatzbibliothek</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryVisible</name>
    <message>
        <source>Show bright red placeholders</source>
        <translation>Leuchtend rote Platzhalter zeigen</translation>
    </message>
</context>
<context>
    <name>wndMain.kBackupLibraryVisibleHelp</name>
    <message>
        <source>If you do want to see the bright red Backup Library placeholders, select this option.</source>
        <translation>Wählen Sie diese Option, wenn Sie die leuchtend roten Platzhalter der Ersatzbibliothek sehen möchten.</translation>
    </message>
</context>
<context>
    <name>wndMain.kChangeXplaneFolder</name>
    <message>
        <source>Change X-Plane® Folder</source>
        <translation>X-Plane®-Ordner ändern</translation>
    </message>
</context>
<context>
    <name>wndMain.kCheckingInstallerVersion</name>
    <message>
        <source>Checking installer version…</source>
        <translation>Die Version des Installers wird geprüft…</translation>
    </message>
</context>
<context>
    <name>wndMain.kClose</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>wndMain.kCollectingLocalFileInformation</name>
    <message>
        <source>Collecting local file information…</source>
        <translation>Die Informationen über die lokalen Dateien werden gesammelt…</translation>
    </message>
</context>
<context>
    <name>wndMain.kComparingLocalToRemote</name>
    <message>
        <source>Comparing local files to remote…</source>
        <translation>Die lokalen Dateien werden mit denen auf dem Server verglichen…</translation>
    </message>
</context>
<context>
    <name>wndMain.kContinue</name>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegration</name>
    <message>
        <source>Core X-Plane® Integration</source>
        <translation>Einbindung in X-Plane®</translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegrationDescription</name>
    <message>
        <source>Quillmandrel can incorporate elements into the X-Plane® core autogen systems.</source>
        <translation>Quillmandrel kann Elemente in die Autogen-Systeme von X-Plane® selbst einbinden.</translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegrationForestEnable</name>
    <message>
        <source>Incorporate HD forests</source>
        <translation>HD-Wälder einbinden</translation>
    </message>
</context>
<context>
    <name>wndMain.kCoreIntegrationSAEnable</name>
    <message>
        <source>Incorporate static aircraft</source>
        <translation>Abgestellte Flugzeuge einbinden</translation>
    </message>
</context>
<context>
    <name>wndMain.kCouldntCheckInstallerVersion</name>
    <message>
        <source>The installer version couldn&apos;t be checked, continuing anyway…</source>
        <translation>Die Version des Installers konnte nicht geprüft werden, es geht trotzdem weiter…</translation>
    </message>
</context>
<context>
    <name>wndMain.kCurrentFile</name>
    <message>
        <source>Current File:</source>
        <translation>Diese Datei:</translation>
    </message>
</context>
<context>
    <name>wndMain.kDone</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>wndMain.kDownloadingManifest</name>
    <message>
        <source>Connecting to the server and downloading the list of available files…</source>
        <translation>Die Verbindung zum Server wird hergestellt und die Liste der verfügbaren Dateien heruntergeladen…</translation>
    </message>
</context>
<context>
    <name>wndMain.kError</name>
    <message>
        <source>Error: &quot;${1}&quot;</source>
        <translation>Fehler: „${1}“</translation>
    </message>
</context>
<context>
    <name>wndMain.kErrorManifest</name>
    <message>
        <source>There was a problem with the list of files downloaded from the server, please try again later.</source>
        <translation>Mit der vom Server heruntergeladenen Liste der Dateien gab es ein Problem, bitte versuchen Sie es später noch einmal.</translation>
    </message>
</context>
<context>
    <name>wndMain.kGoBack</name>
    <message>
        <source>Go Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstall</name>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallComplete1</name>
    <message>
        <source>Installation Complete</source>
        <translation>Installation abgeschlossen</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallComplete2</name>
    <message>
        <source>Your Quillmandrel installation is fully up to date and you may now quit this installer.</source>
        <translation>Ihre Quillmandrel-Installation ist auf dem neuesten Stand, und Sie können das Installationsprogramm jetzt beenden.</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallOutOfDate</name>
    <message>
        <source>Your Quillmandrel install is out of date, ${1} files need to be deleted and ${2} files need to be downloaded, click Install to begin the process.</source>
        <translation>Ihre Quillmandrel-Installation ist veraltet: ${1} Dateien müssen gelöscht und ${2} Dateien heruntergeladen werden. Klicken Sie auf „Installieren“, um den Vorgang zu beginnen.</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallUpToDate</name>
    <message>
        <source>Your Quillmandrel install is completely up to date, you may now quit this installer.</source>
        <translation>Ihre Quillmandrel-Installation ist vollständig auf dem neuesten Stand, Sie können das Installationsprogramm jetzt beenden.</translation>
    </message>
</context>
<context>
    <name>wndMain.kInstallerVersionUpToDate</name>
    <message>
        <source>The installer is the most up to date version, please click Continue to proceed.</source>
        <translation>Das Installationsprogramm ist auf dem neuesten Stand, bitte klicken Sie auf „Weiter“.</translation>
    </message>
</context>
<context>
    <name>wndMain.kIntroText</name>
    <message>
        <source>Welcome to the Quillmandrel installer.<byte value="xd"/><byte value="xd"/>This installer automatically downloads the latest version of the Quillmandrel library for X-Plane® to your hard disk.<byte value="xd"/><byte value="xd"/>The library is large, so the download may take some time, depending on your Internet connection. If an earlier version of Quillmandrel is already installed, the installer detects it and downloads only new and changed files.<byte value="xd"/></source>
        <translation>Willkommen beim Quillmandrel-Installer.<byte value="xd"/><byte value="xd"/>Dieser Installer lädt automatisch die neueste Version der Quillmandrel-Bibliothek für X-Plane® auf Ihre Festplatte.<byte value="xd"/><byte value="xd"/>Die Bibliothek ist groß, deshalb kann der Download je nach Internetverbindung einige Zeit dauern. Ist bereits eine frühere Version von Quillmandrel installiert, erkennt der Installer sie und lädt nur neue und geänderte Dateien herunter.<byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>wndMain.kLicenseText1</name>
    <message>
        <source>This work is licensed under the Creative Commons Attribution-Noncommercial-No Derivative Works 2.0 UK: England and Wales License.</source>
        <translation>Dieses Werk ist lizenziert unter der Creative-Commons-Lizenz Namensnennung – Nicht kommerziell – Keine Bearbeitungen 2.0 UK: England und Wales.</translation>
    </message>
</context>
<context>
    <name>wndMain.kLicenseText2</name>
    <message>
        <source>To view a copy of this license, click here</source>
        <translation>Hier klicken, um eine Kopie dieser Lizenz anzusehen</translation>
    </message>
</context>
<context>
    <name>wndMain.kLicenseText3</name>
    <message>
        <source>Alternatively, you may send a letter to Creative Commons, 171 Second Street, Suite 300, San Francisco, California 94105, USA.</source>
        <translation>Sie können auch einen Brief an Creative Commons, 171 Second Street, Suite 300, San Francisco, California 94105, USA, schreiben.</translation>
    </message>
</context>
<context>
    <name>wndMain.kNewInstallerAvailable</name>
    <message>
        <source>There is a new version of the installer available, please download it from the Quillmandrel website&#xa0;by clicking the logo at the top of this window.</source>
        <translation>Eine neue Version ist verfügbar.</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasons</name>
    <message>
        <source>Seasons</source>
        <translation>Jahreszeiten</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsDescription</name>
    <message>
        <source>Some Quillmandrel items have seasonal variants. Choose which method should be used to select the season. Plugins must be separately installed.</source>
        <translation>Manche Objekte von Quillmandrel gibt es in Varianten für jede Jahreszeit. Wählen Sie, wie die Jahreszeit bestimmt wird. Plugins sind gesondert zu installieren.</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsDisable</name>
    <message>
        <source>Disable Quillmandrel Seasons</source>
        <translation>Jahreszeiten abschalten</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsFourSeasons</name>
    <message>
        <source>Four Seasons Plugin</source>
        <translation>Four-Seasons-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsFourSeasonsMoreInfoLink</name>
    <message>
        <source>More about the Four Seasons Plugin</source>
        <translation>Mehr über das Four-Seasons-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsSAM</name>
    <message>
        <source>SAM Plugin</source>
        <translation>SAM-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsSAMMoreInfoLink</name>
    <message>
        <source>More about the SAM Plugin</source>
        <translation>Mehr über das SAM-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsTerraMaxx</name>
    <message>
        <source>TerraMaxx Plugin</source>
        <translation>TerraMaxx-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsTerraMaxxMoreInfoLink</name>
    <message>
        <source>More about the TerraMaxx Plugin</source>
        <translation>Mehr über das TerraMaxx-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsXAmbience</name>
    <message>
        <source>xAmbience Plugin</source>
        <translation>xAmbience-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsXAmbienceMoreInfoLink</name>
    <message>
        <source>More about the xAmbience Plugin</source>
        <translation>Mehr über das xAmbience-Plugin</translation>
    </message>
</context>
<context>
    <name>wndMain.kSeasonsXPlane</name>
    <message>
        <source>X-Plane® Default</source>
        <translation>Standard von X-Plane®</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageInstall</name>
    <message>
        <source>Install</source>
        <translation>Installation</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageInstallerVersion</name>
    <message>
        <source>Installer Version</source>
        <translation>Installer-Version</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageIntroduction</name>
    <message>
        <source>Introduction</source>
        <translation>Einführung</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageLicense</name>
    <message>
        <source>License</source>
        <translation>Lizenz</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageLocalScan</name>
    <message>
        <source>Compare Local To Remote</source>
        <translation>Mit dem Server vergleichen</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>wndMain.kStageSummary</name>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
</context>
<context>
    <name>wndMain.kUseSteam</name>
    <message>
        <source>Use Steam</source>
        <translation>Steam verwenden</translation>
    </message>
</context>
<context>
    <name>wndMain.kXPlaneFolder</name>
    <message>
        <source>X-Plane® Folder</source>
        <translation>X-Plane®-Ordner</translation>
    </message>
</context>
</TS>
