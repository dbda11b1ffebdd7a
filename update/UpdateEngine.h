// UpdateEngine: the update work behind the wizard's pages, and the state it holds for the run.
#ifndef UPDATE_UPDATEENGINE_H
#define UPDATE_UPDATEENGINE_H

#include "update/BackgroundJob.h"
#include "update/ComparedFolder.h"
#include "update/LocalScan.h"
#include "update/ManifestComparison.h"
#include "update/ServerSettings.h"
#include "update/UpdateInputs.h"
#include "update/WizardReport.h"

#include "manifest/FolderManifest.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class HttpClient;
class InstallStage;
class InstallerVersionCheck;
class ManifestDownload;
class TemporaryFolder;

// Holds what a run learns (the three manifests, the files to download and to
// delete) and does each page's work when the wizard asks, reporting only
// through WizardReport:
// - checkInstallerVersion: page 2, InstallerVersionCheck;
// - startLocalScan: page 4. Back and Continue go off; LocalScan removes
//   what killed runs left and gathers the product folder's manifest (and,
//   for a minimal install, the DSF manifest) on its worker while
//   tmrLocalScan ticks every 500 ms. The first tick that finds the scan
//   ended fetches the server's manifest
//   (ManifestDownload) or, when an earlier pass of the run fetched it,
//   compares at once; the comparison (ManifestComparison) runs on a worker
//   too, which hands its end back through a queued call. With nothing to
//   do the wizard goes to Summary (Continue on, Back off); otherwise page 4
//   is completed with both counts shown;
// - startInstall: page 5, InstallStage: the deletions, then every pending
//   file fetched, checked and put in place, one at a time, in the product
//   folder the scan read (ComparedFolder) and nowhere else; then Summary;
// - buildLibrary: page 6, LibraryDefinition: the placeholders and
//   "library.txt", once per run; then the product folder held since the
//   scan is let go. When anything of the run could not be done
//   (a file, a deletion, "library.txt"), the Summary page says so and lists
//   it, instead of announcing a library fully up to date.
// The server manifest is fetched once per run and never changed after; a
// download that failed leaves none held, so a later pass fetches it again
// rather than compare with a manifest that was never read.
// Owns the installer's three HTTP clients. User-interface thread only; the
// workers share nothing with it while they run.
class UpdateEngine : public QObject {
    Q_OBJECT
public:
    // The scan timer's period, as the form gives it.
    static constexpr int kLocalScanTick = 500;

    // wizard and temporary are borrowed for the engine's lifetime.
    UpdateEngine(WizardReport& wizard, const ServerSettings& servers, const InstallerBuild& build,
                 TemporaryFolder& temporary, QObject* parent = nullptr);
    ~UpdateEngine() override;

    // The main window's open handler: the "User-Agent" of all three clients.
    void setUserAgent(const QString& userAgent);

    // Page 2, Installer Version, entered uncompleted.
    void checkInstallerVersion();
    // Page 4, Compare Local To Remote, entered uncompleted. Ignored while an
    // earlier pass is still at work (the wizard's buttons are off then).
    void startLocalScan(const LocalScanInputs& inputs);

    // Page 5, Install, entered uncompleted; ignored after the stage has
    // run. Unless the last pass of page 4 ended in a comparison that gave
    // its lists (not while a pass is at work, nor after one whose manifest
    // failed), nothing is installed: the page says so, Continue goes off
    // and Back leads to page 4, uncompleted again.
    void startInstall();
    // Page 6, Summary, entered uncompleted: the first call of the run does
    // the work, later ones nothing (pPartialsInstallDone). Only after a
    // comparison and the install it called for (none, when it found the
    // library up to date) is "library.txt" written; otherwise nothing is,
    // and the page lists it as not done.
    void buildLibrary(const LibrarySettings& settings);

    // Whether page 4's work is under way: the scan, the manifest request or
    // the comparison.
    bool isWorking() const;
    // Whether page 5's work is under way.
    bool isInstalling() const;

    // The state a run holds, for the install stage.
    // None until a download has been read whole.
    const FolderManifest* pServerManifest() const { return m_serverManifestLoaded ? m_serverManifest.get() : nullptr; }
    const FolderManifest& pLocalManifest() const { return m_localManifest; }
    const FolderManifest& pDSFManifest() const { return m_dsfManifest; }
    const QStringList& pPendingFiles() const { return m_pendingFiles; }
    const QStringList& pDeletedFiles() const { return m_deletedFiles; }
    bool pPartialsInstallDone() const { return m_partialsInstallDone; }
    // What the run could not do, as the Summary page lists it.
    const QList<InstallFailure>& failures() const { return m_failures; }
    InstallStage& installStage() const { return *m_installStage; }

    HttpClient& sockVersion() const { return *m_sockVersion; }
    HttpClient& sockManifest() const { return *m_sockManifest; }
    HttpClient& sockFile() const { return *m_sockFile; }

private:
    void tmrLocalScan_Action();
    void checkFolderStructure();
    // The comparison's worker has ended: its result is taken and shown.
    void comparisonEnded();
    // The last pass compared, and its lists have been installed (or there
    // was nothing to install).
    bool installDone() const;

    WizardReport& m_wizard;
    TemporaryFolder& m_temporary;
    HttpClient* m_sockVersion;
    HttpClient* m_sockManifest;
    HttpClient* m_sockFile;
    InstallerVersionCheck* m_versionCheck;
    ManifestDownload* m_manifestDownload;
    InstallStage* m_installStage;

    std::unique_ptr<FolderManifest> m_serverManifest; // none until the first request
    // The server manifest has been read whole: later passes compare with it.
    bool m_serverManifestLoaded = false;
    // The last pass's comparison gave pPendingFiles and pDeletedFiles: set
    // only by its end, cleared as a pass starts.
    bool m_listsGiven = false;
    FolderManifest m_localManifest;
    FolderManifest m_dsfManifest;
    // The product folder the last scan read, where every change of the run
    // lands (made by the install stage, and held so, if it was missing):
    // held from the scan until page 6's work is done or a new scan starts.
    ComparedFolder m_comparedFolder;
    QStringList m_pendingFiles;
    QStringList m_deletedFiles;
    bool m_minimalInstall = false;
    bool m_partialsInstallDone = false;
    QList<InstallFailure> m_failures;

    QTimer m_tmrLocalScan;
    // Declared last, so they end (and are waited for) before the state above.
    LocalScan m_localScan;
    BackgroundJob<ManifestComparison::Result> m_comparison;
};

#endif // UPDATE_UPDATEENGINE_H
