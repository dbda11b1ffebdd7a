// UpdateEngine: the update work behind the wizard's pages, and the state it holds for the run.
#include "update/UpdateEngine.h"

#include "update/HttpClient.h"
#include "update/InstallStage.h"
#include "update/InstallerVersionCheck.h"
#include "update/LibraryDefinition.h"
#include "update/ManifestDownload.h"
#include "update/TemporaryFolder.h"

UpdateEngine::UpdateEngine(WizardReport& wizard, const ServerSettings& servers, const InstallerBuild& build,
                           TemporaryFolder& temporary, QObject* parent)
    : QObject(parent)
    , m_wizard(wizard)
    , m_temporary(temporary)
    , m_sockVersion(new HttpClient(servers, this))
    , m_sockManifest(new HttpClient(servers, this))
    , m_sockFile(new HttpClient(servers, this))
    , m_versionCheck(new InstallerVersionCheck(wizard, *m_sockVersion, servers, build, this))
    , m_manifestDownload(new ManifestDownload(wizard, *m_sockManifest, servers, temporary, this))
    , m_installStage(new InstallStage(wizard, *m_sockFile, servers, temporary, this))
{
    m_tmrLocalScan.setInterval(kLocalScanTick);
    connect(&m_tmrLocalScan, &QTimer::timeout, this, &UpdateEngine::tmrLocalScan_Action);
    connect(m_manifestDownload, &ManifestDownload::loaded, this, [this] {
        m_serverManifestLoaded = true;
        checkFolderStructure();
    });
    // The pass ends there, and the run with it: nothing will be done in the
    // folder the scan read, so its disk is let go.
    connect(m_manifestDownload, &ManifestDownload::failed, this, [this] { m_comparedFolder.release(); });
}

UpdateEngine::~UpdateEngine()
{
    // The install stage's worker may still be putting a large file in place
    // with the local manifest; the stage waits for it as it goes. It goes
    // first, then, not after the manifests and its client, as the children
    // of this object would.
    delete m_installStage;
}

void UpdateEngine::setUserAgent(const QString& userAgent)
{
    for (HttpClient* client : {m_sockVersion, m_sockManifest, m_sockFile})
        client->setRequestHeader("User-Agent", userAgent.toUtf8());
}

void UpdateEngine::checkInstallerVersion()
{
    m_versionCheck->start();
}

bool UpdateEngine::isWorking() const
{
    return m_tmrLocalScan.isActive() || m_sockManifest->requestsInFlight() > 0 || m_comparison.isStarted();
}

void UpdateEngine::startLocalScan(const LocalScanInputs& inputs)
{
    if (isWorking())
        return;
    // The lists of an earlier pass belong to the folder it scanned, which
    // is let go with them.
    m_listsGiven = false;
    m_comparedFolder.release();
    m_localManifest = FolderManifest();
    m_dsfManifest = FolderManifest();
    m_wizard.enableBack(0);
    m_wizard.enableContinue(0);
    m_wizard.showWheel(ProgressWheel::prgwLocalScan1, true);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText1,
                         StatusMessage::text(MessageKey::kCollectingLocalFileInformation));
    for (StatusLabel label :
         {StatusLabel::txtLocalScanBodyText2, StatusLabel::txtLocalScanBodyText3, StatusLabel::txtLocalScanBodyText4})
        m_wizard.showMessage(label, StatusMessage::empty());
    m_minimalInstall = inputs.minimalInstall;
    LocalScanInputs scanInputs = inputs;
    scanInputs.temporaryFolder = m_temporary.path();
    m_localScan.start(scanInputs);
    m_tmrLocalScan.start();
}

void UpdateEngine::tmrLocalScan_Action()
{
    if (m_localScan.isRunning())
        return;
    m_tmrLocalScan.stop();
    LocalScan::Result scanned = m_localScan.takeResult();
    m_localManifest = std::move(scanned.local);
    m_dsfManifest = std::move(scanned.dsf);
    m_comparedFolder = std::move(scanned.folder);

    m_wizard.showWheel(ProgressWheel::prgwLocalScan1, false);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText1,
                         StatusMessage::completed(MessageKey::kCollectingLocalFileInformation));
    m_wizard.showWheel(ProgressWheel::prgwLocalScan2, true);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2, StatusMessage::text(MessageKey::kDownloadingManifest));
    if (m_serverManifestLoaded) {
        m_wizard.showWheel(ProgressWheel::prgwLocalScan2, false);
        m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2,
                             StatusMessage::completed(MessageKey::kDownloadingManifest));
        checkFolderStructure();
        return;
    }
    // A fresh one: a download that failed in an earlier pass may have left
    // its manifest half read.
    m_serverManifest = std::make_unique<FolderManifest>();
    m_manifestDownload->start(*m_serverManifest);
}

void UpdateEngine::checkFolderStructure()
{
    m_wizard.showWheel(ProgressWheel::prgwLocalScan3, true);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText3, StatusMessage::text(MessageKey::kComparingLocalToRemote));
    m_pendingFiles.clear();
    m_deletedFiles.clear();
    // The worker gets the two local manifests and reads the held server
    // manifest, which nothing changes until the result has been taken. Its
    // end comes back as a queued call; should the engine go first, the call
    // goes with it (the job is waited for before the object is gone).
    m_comparison.start(
        [local = std::move(m_localManifest), dsf = std::move(m_dsfManifest), server = m_serverManifest.get(),
         minimal = m_minimalInstall, folder = m_comparedFolder]() mutable {
            return ManifestComparison::compare(std::move(local), std::move(dsf), *server, minimal, &folder);
        },
        [this] { QMetaObject::invokeMethod(this, &UpdateEngine::comparisonEnded, Qt::QueuedConnection); });
    m_localManifest = FolderManifest();
    m_dsfManifest = FolderManifest();
}

void UpdateEngine::comparisonEnded()
{
    if (!m_comparison.isStarted() || m_comparison.isRunning())
        return;
    ManifestComparison::Result result = m_comparison.take();
    m_localManifest = std::move(result.local);
    m_dsfManifest = std::move(result.dsf);
    m_pendingFiles = std::move(result.pending);
    m_deletedFiles = std::move(result.deleted);
    m_listsGiven = true;

    m_wizard.showWheel(ProgressWheel::prgwLocalScan3, false);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText3,
                         StatusMessage::completed(MessageKey::kComparingLocalToRemote));
    if (m_pendingFiles.isEmpty() && m_deletedFiles.isEmpty()) {
        m_wizard.showMessage(StatusLabel::txtLocalScanBodyText4, StatusMessage::text(MessageKey::kInstallUpToDate));
        m_wizard.selectPanel(WizardPage::kSummary);
        m_wizard.enableContinue(1);
        m_wizard.enableBack(0);
        return;
    }
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText4,
                         StatusMessage::text(MessageKey::kInstallOutOfDate, {QString::number(m_deletedFiles.size()),
                                                                            QString::number(m_pendingFiles.size())}));
    m_wizard.setPanelCompleted(m_wizard.currentPage(), true);
    m_wizard.enableContinue(-1);
    m_wizard.enableBack(-1);
}

bool UpdateEngine::isInstalling() const
{
    return m_installStage->isWorking();
}

void UpdateEngine::startInstall()
{
    if (!m_listsGiven) {
        // Nothing to go by: nothing is fetched or deleted, and the Summary
        // (which would write "library.txt") is not offered. Back leads to
        // a comparison run anew.
        m_wizard.showMessage(StatusLabel::txtInstallBodyText2, StatusMessage::text(MessageKey::kErrorNotCompared));
        m_wizard.setPanelCompleted(WizardPage::kLocalScan, false);
        m_wizard.enableContinue(0);
        m_wizard.enableBack(-1);
        return;
    }
    m_installStage->start(m_pendingFiles, m_deletedFiles, m_comparedFolder, *m_serverManifest);
}

bool UpdateEngine::installDone() const
{
    return m_listsGiven
        && (m_installStage->hasEnded() || (m_pendingFiles.isEmpty() && m_deletedFiles.isEmpty()));
}

void UpdateEngine::buildLibrary(const LibrarySettings& settings)
{
    if (m_partialsInstallDone)
        return;
    m_partialsInstallDone = true;
    m_failures = m_installStage->failures();
    if (installDone()) {
        // Into the folder the comparison read.
        m_failures += LibraryDefinition(settings, &m_comparedFolder).build();
    } else {
        // A definition written now would announce a library never brought
        // up to date.
        m_failures.append({QStringLiteral("/library.txt"), StatusMessage::text(MessageKey::kErrorNotCompared)});
    }
    // The run's work in the folder is done: nothing keeps its disk busy now.
    m_comparedFolder.release();
    if (m_failures.isEmpty())
        return;
    m_wizard.showMessage(StatusLabel::txtInstallBodyText211, StatusMessage::text(MessageKey::kInstallIncomplete1));
    m_wizard.showMessage(StatusLabel::txtInstallBodyText21,
                         StatusMessage::text(MessageKey::kInstallIncomplete2, {QString::number(m_failures.size())}));
    m_wizard.showFailures(m_failures);
}
