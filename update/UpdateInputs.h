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

// What the Summary page's work reads, taken from the preferences on the
// user-interface thread when the page is entered. A setting is consulted
// only when its key is present (and of its kind); texts compare without
// regard to letter case.
struct LibrarySettings {
    // The product folder, which exists.
    QString productFolder;
    std::optional<QString> seasons;         // "xplane", "fourseasons", "sam", "terramaxx", "xambience", "disabled"
    std::optional<QString> backupLibraries; // "visible", "invisible", "disabled"
    std::optional<bool> staticAircraft;
    std::optional<bool> hdForests;
};

#endif // UPDATE_UPDATEINPUTS_H
