// UpdateInputs: what the update engine takes of the application, as plain values.
#ifndef UPDATE_UPDATEINPUTS_H
#define UPDATE_UPDATEINPUTS_H

#include <QString>

#include <optional>

// The installer's own version, fixed for the run.
struct InstallerBuild {
    QString shortVersion = QStringLiteral("2.7.0");
    // A final release asks for the published installer version, any other
    // stage for the published development version.
    bool finalStage = true;
};

// What the Compare Local To Remote page's work reads, taken on the
// user-interface thread when the page's work starts. The scan works on its
// own copy.
struct LocalScanInputs {
    // The product folder ("Custom Scenery/Quillmandrel"), which exists.
    QString productFolder;
    // The X-Plane folder; none while it is not known.
    std::optional<QString> xplaneFolder;
    // The stored InstallType preference as text; empty when there is none.
    // "minimal" (letter case aside) makes the scan read the scenery's DSF files.
    QString installType;
    // Whether the scenery packages in "Custom Scenery (disabled)" are read too.
    bool scanDisabled = false;
    // Whether the minimal install type is chosen: the comparison then narrows
    // the server's manifest to what the scenery uses.
    bool minimalInstall = false;
    // The run's own temporary folder (TemporaryFolder), which the update
    // engine fills in; the scan removes beside it what runs that have ended
    // left. Empty: no such folder is looked for.
    QString temporaryFolder;

    bool readsScenery() const { return installType.compare(u"minimal", Qt::CaseInsensitive) == 0; }
};

// What the Summary page's work reads: the four library settings as the
// Settings page shows them, taken from the preferences on the user-interface
// thread when the page is entered. Each default is what the page shows, and
// the library gets, for a setting the user never chose (the app's
// Preferences::librarySettings reads an absent or unusable preference as
// it). Texts compare without regard to letter case.
struct LibrarySettings {
    // The product folder, which exists.
    QString productFolder;
    // "xplane", "fourseasons", "sam", "terramaxx", "xambience", "disabled"
    QString seasons = QStringLiteral("xplane");
    // "visible", "invisible", "disabled"
    QString backupLibraries = QStringLiteral("visible");
    bool staticAircraft = false;
    bool hdForests = false;
};

#endif // UPDATE_UPDATEINPUTS_H
