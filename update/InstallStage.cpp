// InstallStage: the Install page's work: the deletions, then one download at a time, each file installed as it arrives.
#include "update/InstallStage.h"

#include "update/FileReplacement.h"
#include "update/HttpClient.h"
#include "update/NoFollowFolder.h"
#include "update/UpdatePrivate.h"

#include "manifest/DiskPath.h"
#include "manifest/FolderManifest.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>

namespace {

// How long one slice of deletions may hold the user-interface thread.
constexpr qint64 kDeletionSliceMs = 8;

// The file the product folder's disk is tried with: a new copy of it is
// made, written, taken to the disk and removed, never put in place.
constexpr char kDiskCheckName[] = "disk-check";

} // namespace

bool InstallStage::failsForEveryFile(int error)
{
    return error == EROFS || error == ENOSPC || error == EDQUOT;
}

std::optional<StatusMessage> InstallStage::holdsForEveryFile(const QString& path, int error, const StatusMessage& message)
{
    if (error == 0)
        return std::nullopt;
    if (failsForEveryFile(error))
        return message;
    // The product folder itself gone or replaced, its disk failing, or
    // refusing the user.
    if (std::optional<StatusMessage> lost = folderLost())
        return lost;
    if (const int refused = m_product->usable())
        return productFolderRefused(refused);
    // An input/output error comes from a bad sector under this one file as
    // from a disk that fails every access (pulled without being unmounted,
    // or dying), whose mount and folder stay while the checks above answer
    // from what the system keeps in memory, and so may a file system not
    // connected (a FUSE file system whose process is gone): only a new file
    // taken to the disk tells which.
    if (ComparedFolder::diskFails(error)) {
        if (const int failure = productFolderFailure())
            return productFolderRefused(failure);
        return std::nullopt;
    }
    QStringList folders = path.split(u'/');
    if (error != EACCES || folders.size() < 2)
        return std::nullopt;
    folders.removeFirst();
    folders.removeLast();
    const std::optional<NoFollowFolder::Refusal> refusal = NoFollowFolder::refusal(m_folder->path(), folders);
    if (!refusal || refusal->depth == 0)
        return std::nullopt;
    const RefusingFolder refusing{u'/' + folders.first(refusal->depth).join(u'/'), refusal->entry};
    if (!m_refusingFolders.contains(refusing))
        m_refusingFolders.append(refusing);
    return std::nullopt;
}

int InstallStage::productFolderFailure() const
{
    // A new copy, as every file put in place begins: made, written and
    // taken to the disk in the product folder itself, then removed as it
    // goes. Should the run be killed meanwhile, a later scan sweeps it by
    // its marker, where the file system takes one; on one without user
    // extended attributes (exFAT, FAT) it stays, hidden, beside the files.
    FileReplacement check(m_product->fd(), QLatin1String(kDiskCheckName));
    check.write(QByteArrayLiteral("Quillmandrel Installer: a check that the disk takes a new file\n"));
    check.sync();
    return check.error();
}

StatusMessage InstallStage::productFolderRefused(int error) const
{
    return StatusMessage::withSuffix(MessageKey::kErrorWritingFile, UpdatePrivate::reason(m_folder->path(), error));
}

StatusMessage InstallStage::folderChanged() const
{
    return StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {m_folder->path()});
}

std::optional<StatusMessage> InstallStage::folderLost() const
{
    int error = 0;
    switch (m_folder->holds(error)) {
    case ComparedFolder::Found::Same:
    case ComparedFolder::Found::Refused:
        return std::nullopt;
    case ComparedFolder::Found::Changed:
        return folderChanged();
    case ComparedFolder::Found::Failing:
        return productFolderRefused(error);
    }
    return folderChanged();
}

bool InstallStage::folderHolds()
{
    const std::optional<StatusMessage> lost = folderLost();
    if (lost)
        stop(*lost);
    return !lost;
}

bool InstallStage::inRefusingFolder(const QString& path) const
{
    const QString folder = path.left(path.lastIndexOf(u'/'));
    return std::any_of(m_refusingFolders.begin(), m_refusingFolders.end(), [&](const RefusingFolder& refusing) {
        return folder == refusing.path || (refusing.entry && folder.startsWith(refusing.path + u'/'));
    });
}

StatusMessage InstallStage::percentage(double part, double whole)
{
    return StatusMessage::literal(QString::number(qRound(part * 100 / whole)) + u'%');
}

InstallStage::InstallStage(WizardReport& wizard, HttpClient& sockFile, const ServerSettings& servers,
                           TemporaryFolder& temporary, QObject* parent)
    : QObject(parent)
    , m_wizard(wizard)
    , m_sockFile(sockFile)
    , m_servers(servers)
    , m_temporary(temporary)
{
    m_deletionSlice.setInterval(0);
    connect(&m_deletionSlice, &QTimer::timeout, this, &InstallStage::deleteSlice);
    m_tmrUpdateFolderStructure.setInterval(kTick);
    connect(&m_tmrUpdateFolderStructure, &QTimer::timeout, this, &InstallStage::tmrUpdateFolderStructure_Action);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryPause);
    connect(&m_retry, &QTimer::timeout, this, &InstallStage::downloadNextFile);

    connect(&m_sockFile, &HttpClient::fileReceived, this, &InstallStage::sockFile_FileReceived);
    connect(&m_sockFile, &HttpClient::error, this, &InstallStage::sockFile_Error);
    connect(&m_sockFile, &HttpClient::receiveProgress, this,
            [this](qint64 received, qint64 total, const QByteArray&) { sockFile_ReceiveProgress(received, total); });
}

InstallStage::~InstallStage() = default;

void InstallStage::start(QStringList& pendingFiles, const QStringList& deletedFiles, ComparedFolder& folder,
                         const FolderManifest& server)
{
    if (m_state != State::Idle)
        return;
    m_pending = &pendingFiles;
    m_deleted = &deletedFiles;
    m_folder = &folder;
    m_server = &server;
    m_total = int(pendingFiles.size());

    m_wizard.enableBack(0);
    m_wizard.enableContinue(0);
    m_wizard.showMessage(StatusLabel::txtInstallBodyText2, StatusMessage::empty());
    m_wizard.setProgress(ProgressBar::prgBarOverall, 0, m_total);
    // The product folder itself, before any deletion or request: the one the
    // comparison read, or none (one missing then is made now, in the "Custom
    // Scenery" that was there then); one that cannot be made, refuses the
    // user or lies on a disk that fails would fail every file, and a
    // download then is only time lost.
    int error = 0;
    switch (m_folder->open(true, m_product, error)) {
    case ComparedFolder::Found::Changed:
        stop(folderChanged());
        return;
    case ComparedFolder::Found::Refused:
    case ComparedFolder::Found::Failing:
        stop(productFolderRefused(error));
        return;
    case ComparedFolder::Found::Same:
        break;
    }
    m_installer.emplace(*m_folder, *m_product);
    if (m_deleted->isEmpty()) {
        m_wizard.showMessage(StatusLabel::txtInstallBodyText1, StatusMessage::text(MessageKey::kNoFilesToDelete));
        startDownloads();
        return;
    }
    m_wizard.showWheel(ProgressWheel::prgwInstall1, true);
    m_state = State::Deleting;
    m_nextDeletion = 0;
    m_deletionSlice.start();
}

void InstallStage::deleteSlice()
{
    QElapsedTimer slice;
    slice.start();
    const QString count = QString::number(m_deleted->size());
    while (m_nextDeletion < m_deleted->size() && !slice.hasExpired(kDeletionSliceMs)) {
        if (!folderHolds())
            return;
        const QString& path = m_deleted->at(m_nextDeletion);
        // A name that is not UTF-8 shows with U+FFFD, and is reached by its own bytes.
        const QString shown = DiskPath::shown(path);
        ++m_nextDeletion;
        m_wizard.showMessage(StatusLabel::txtInstallBodyText1,
                             StatusMessage::text(MessageKey::kDeletingFiles, {shown, QString::number(m_nextDeletion), count}));
        const int error = deleteFile(path);
        if (error == 0) {
            ++m_filesDeleted;
            continue;
        }
        // A file that is already gone is what the deletion was for.
        if (error == ENOENT)
            continue;
        const StatusMessage reason = StatusMessage::withSuffix(MessageKey::kErrorDeletingFile, UpdatePrivate::reason(error));
        if (const std::optional<StatusMessage> stopped = holdsForEveryFile(path, error, reason)) {
            stop(*stopped);
            return;
        }
        m_failures.append({shown, reason});
    }
    if (m_nextDeletion < m_deleted->size())
        return;
    m_deletionSlice.stop();
    m_wizard.showMessage(StatusLabel::txtInstallBodyText1,
                         StatusMessage::completed(MessageKey::kDeletedFiles, {QString::number(m_filesDeleted)}));
    startDownloads();
}

int InstallStage::deleteFile(const QString& path) const
{
    // The file's own path below the root, taken apart at "/" alone; nothing
    // on the way is created, and a link on the way is never passed through.
    QStringList parts = path.split(u'/');
    int error = EINVAL;
    if (parts.size() >= 2 && parts.first().isEmpty()) {
        parts.removeFirst();
        const QString name = parts.takeLast();
        if (const std::optional<NoFollowFolder> folder =
                NoFollowFolder::below(m_product->fd(), parts, NoFollowFolder::Missing::Fail, error)) {
            error = folder->removeFile(name);
        }
    }
    return error;
}

void InstallStage::startDownloads()
{
    m_state = State::Downloading;
    m_workerRunning = true;
    m_tmrUpdateFolderStructure.start();
    downloadNextFile();
}

void InstallStage::tmrUpdateFolderStructure_Action()
{
    const int left = int(m_pending->size());
    // The last file is still being put in place.
    if (left == 0 && m_extraction.isStarted())
        return;
    if (m_workerRunning && left > 0) {
        const int done = m_total - left;
        m_wizard.showMessage(StatusLabel::txtInstallBodyText2,
                             StatusMessage::text(MessageKey::kDownloadingFiles,
                                                 {m_pending->first(), QString::number(done + 1), QString::number(m_total)}));
        m_wizard.setProgress(ProgressBar::prgBarOverall, done, m_total);
        m_wizard.showMessage(StatusLabel::txtOverallPercent, percentage(done, m_total));
        m_wizard.showProgress(ProgressBar::prgBarOverall, true);
        m_wizard.showProgress(ProgressBar::prgBarFile, true);
        return;
    }
    m_tmrUpdateFolderStructure.stop();
    m_state = State::Completed;
    releaseProductFolder();
    m_wizard.showMessage(StatusLabel::txtInstallBodyText2,
                         StatusMessage::completed(MessageKey::kDownloadedFiles, {QString::number(m_filesPlaced)}));
    m_wizard.setPanelCompleted(m_wizard.currentPage(), true);
    m_wizard.showProgress(ProgressBar::prgBarOverall, false);
    m_wizard.showProgress(ProgressBar::prgBarFile, false);
    m_wizard.selectPanel(WizardPage::kSummary);
    m_wizard.enableContinue(1);
    m_wizard.enableBack(0);
}

void InstallStage::stop(const StatusMessage& reason)
{
    m_deletionSlice.stop();
    m_tmrUpdateFolderStructure.stop();
    m_retry.stop();
    m_wizard.showMessage(StatusLabel::txtInstallBodyText2, reason);
    m_workerRunning = false;
    m_sockFileWorking = false;
    m_state = State::Stopped;
    releaseProductFolder();
    // Nothing more is done in the folder this run (Summary, should it come,
    // writes nothing into it either), so its disk is let go now. A file
    // still put in place on the worker reads the hold until it has ended.
    if (m_folder && !m_extraction.isStarted())
        m_folder->release();
}

void InstallStage::releaseProductFolder()
{
    // A file still put in place on the worker keeps them until it has ended
    // (the stage waits for it as it goes).
    if (m_extraction.isStarted())
        return;
    m_installer.reset();
    m_product.reset();
}
