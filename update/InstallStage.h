// InstallStage: the Install page's work: the deletions, then one download at a time, each file installed as it arrives.
#ifndef UPDATE_INSTALLSTAGE_H
#define UPDATE_INSTALLSTAGE_H

#include "update/BackgroundJob.h"
#include "update/ComparedFolder.h"
#include "update/LibraryFileArchive.h"
#include "update/ServerSettings.h"
#include "update/WizardReport.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

class FolderManifest;
class HttpClient;
class TemporaryFolder;

// A state machine on the user-interface thread, where sockFile's events
// arrive; no thread waits for anything.
//
// Every deletion and every write lands in the product folder the comparison
// read (ComparedFolder): the stage opens it once and works inside it, and
// finds its path leading there still before each deletion, each request and
// each file put in place.
//
// 1. Deleting: Back and Continue go off; every path of pDeletedFiles is
//    deleted from the product folder, a slice at a time between events,
//    each announced in the first line ("wndMain.kDeletingFiles"), then
//    "wndMain.kDeletedFiles" + Done with the number of files removed (or
//    "wndMain.kNoFilesToDelete"). A path reaches the file the scan found
//    under it, by the bytes of its name (DiskPath; a ":" is a character of
//    a name), and shows with U+FFFD for what is not UTF-8.
// 2. Downloading: the first pending path's archive is requested (the
//    stand-in for the download worker thrUpdateFolderStructure and its
//    downloadNextFile); its answer takes the path off pPendingFiles, the
//    archive is extracted, checked and put in place (LibraryFileArchive;
//    a file over kExtractHere on a worker, which has sole use of the
//    installer and the product folder's manifest meanwhile), and as soon as
//    that has ended the next request goes out, one at a time over the
//    client's kept-alive connection. The file bar follows the client's
//    progress events; tmrUpdateFolderStructure ticks every 500 ms with the
//    second line ("wndMain.kDownloadingFiles") and the overall bar.
// 3. Completed: the first tick after the last file has been handled shows
//    "wndMain.kDownloadedFiles" + Done with the number of files put in
//    place, completes the page and selects Summary (Continue on, Back off).
// Stopped: the page stays with both buttons off, the reason in the second
// line, and nothing more is requested, when
// - the product folder's path no longer leads to the folder the comparison
//   read (gone, replaced by another folder or a link, a disk pulled from
//   under it, or one mounted over it; a plain unmount of its disk is
//   refused while the folder is held): "wndMain.kErrorLibraryFolderChanged" with
//   the folder, before the deletions and the first request, or at the first
//   deletion, request or file put in place that finds it so; what is in
//   place stays, and so does the old "library.txt";
// - the product folder's path cannot be looked up, or the folder itself
//   looked at, since its disk fails (an input/output error, or a FUSE file
//   system whose process is gone: ComparedFolder::Failing), at the same
//   moments: "wndMain.kErrorWritingFile" with the folder and the system's
//   reason, as for the failures below, not as a folder changed;
// - the product folder itself cannot be had, before the deletions and the
//   first request: it was missing at the scan and cannot be made now (one
//   missing then is made in the "Custom Scenery" that was there then), or it
//   refuses the user (it cannot be entered, read or written, or lies on a
//   read-only file system): "wndMain.kErrorWritingFile" with the folder and
//   the system's reason; so too at the first failure of a write or deletion
//   once the product folder is found refusing;
// - a pending path cannot be placed inside the product folder (an empty,
//   ".", ".." or NUL component after ":" has become "/", or a symbolic link
//   on its way): before its request, with "wndMain.kErrorWritingFile";
// - writing or deleting in the product folder fails for a reason that
//   holds for every file (holdsForEveryFile: a read-only file system, no
//   space or quota left, the product folder itself refusing the user): at
//   the first such failure, with its message and the system's reason;
// - a write or deletion fails with an input/output error, or as not
//   connected, and so does a new file made in the product folder and taken
//   to its disk right after (a disk pulled without being unmounted, or
//   dying, fails every access while its mount and the folder stay; so does
//   a FUSE file system whose process is gone): before anything more is
//   deleted or requested, with "wndMain.kErrorWritingFile", the folder and
//   the system's reason; where the new file goes to the disk (a bad sector
//   under one file), only that file fails;
// - a download cannot be created or written in the temporary folder for
//   such a reason, or since the folder refuses the user
//   (HttpClient::writeError): "wndMain.kErrorWritingFile" with the folder
//   and the system's reason;
// - the proxy refuses the credentials, or asks for some and none are set
//   (HttpClient::proxyRefusedCredentials): at once, with "wndMain.kError"
//   and the client's reason, the file neither tried again nor failed.
// A folder below the root that refuses the user ("Permission denied") fails
// only the files in it: once a file's failure has shown it, the files still
// pending there fail without a request ("wndMain.kErrorWritingFile" with the
// system's reason), and in a folder that cannot even be entered, those in
// every folder below it too; the other files are fetched.
//
// Failures of one file show in the second line until the next tick and are
// kept for the Summary page (failures()): a status other than 200
// ("wndMain.kErrorHTTP"; not requested again in the run); an archive that
// does not install (LibraryFileArchive's messages; the old copy stays); a
// request without an answer, tried kAttempts times with kRetryPause between
// ("wndMain.kError" with the client's reason). After kUnansweredFiles files
// in a row without an answer the server is taken for unreachable: the paths
// still pending are not requested in this run and count as failures with
// the last reason. A deletion that fails (the file already gone aside) is
// a failure too ("wndMain.kErrorDeletingFile"); a file already gone is
// neither a failure nor counted as deleted.
class InstallStage : public QObject {
    Q_OBJECT
public:
    // tmrUpdateFolderStructure's period, as the form gives it.
    static constexpr int kTick = 500;
    static constexpr int kAttempts = 3;
    static constexpr std::chrono::milliseconds kRetryPause{2000};
    static constexpr int kUnansweredFiles = 3;
    // A file up to this size is extracted on the user-interface thread (a
    // few milliseconds at most); a larger one on a worker.
    static constexpr quint64 kExtractHere = quint64(1) << 20;

    // All borrowed for the stage's lifetime; sockFile's answers come here.
    InstallStage(WizardReport& wizard, HttpClient& sockFile, const ServerSettings& servers,
                 TemporaryFolder& temporary, QObject* parent = nullptr);
    ~InstallStage() override;

    // Page 5 entered uncompleted. pendingFiles loses each path once it has
    // been handled; folder is the product folder the comparison read (made
    // here, and held so, when it was missing then); every argument must
    // outlive the stage's work. Ignored while the stage is at work or after
    // it has run.
    void start(QStringList& pendingFiles, const QStringList& deletedFiles, ComparedFolder& folder,
               const FolderManifest& server);

    // From start() until the stage has completed or stopped.
    bool isWorking() const { return m_state == State::Deleting || m_state == State::Downloading; }
    bool isStopped() const { return m_state == State::Stopped; }
    // Once the stage has completed or stopped.
    bool hasEnded() const { return m_state == State::Completed || m_state == State::Stopped; }
    // What the stage could not do, in the order it happened.
    const QList<InstallFailure>& failures() const { return m_failures; }

    void setRetryPause(std::chrono::milliseconds pause) { m_retry.setInterval(pause); }

private:
    enum class State { Idle, Deleting, Downloading, Completed, Stopped };

    struct Request {
        QString path;
        ExpectedFile expected;
        QString file;
    };

    // A share as the percentage labels show it: whole percent and "%".
    static StatusMessage percentage(double part, double whole);
    // A folder below the root found refusing the user (NoFollowFolder::
    // Refusal), as a path below the root ("/objects/port").
    struct RefusingFolder {
        QString path;
        bool entry = false;

        friend bool operator==(const RefusingFolder&, const RefusingFolder&) = default;
    };

    // Whether a write that failed with errno error fails for every other
    // file of the file system too: a read-only file system, no space left
    // (or the quota reached).
    static bool failsForEveryFile(int error);
    // Whether a write or deletion of the file at path below the product
    // folder that failed with errno error, told as message, would fail for
    // every other file too, and then what the stage stops with: message for
    // failsForEveryFile; what folderLost gives when the product folder's
    // path leads elsewhere now or its disk fails; productFolderRefused when
    // the product folder refuses the user, or, after an error of a failing
    // disk (ComparedFolder::diskFails), when it takes no new file
    // (productFolderFailure). Permission denied by a folder below
    // it is kept in m_refusingFolders instead; a failure of one file alone
    // (a link or a folder in its way, a name the file system refuses, a file
    // the folder lets others keep, an input/output error where the product
    // folder takes a new file) neither.
    std::optional<StatusMessage> holdsForEveryFile(const QString& path, int error, const StatusMessage& message);
    // Whether the product folder's disk still takes a new file: 0, or the
    // errno of what failed when a new file made in the product folder is
    // written and taken to the disk (fsync). The file is removed again.
    int productFolderFailure() const;
    // "wndMain.kErrorWritingFile" naming the product folder and the
    // system's reason for errno error.
    StatusMessage productFolderRefused(int error) const;
    // "wndMain.kErrorLibraryFolderChanged" naming the product folder.
    StatusMessage folderChanged() const;
    // What the stage stops with when the product folder's path leads
    // elsewhere than to the folder the comparison read (folderChanged), or
    // cannot be looked up, or the folder looked at, since its disk fails
    // (productFolderRefused with the errno); none while it leads there.
    std::optional<StatusMessage> folderLost() const;
    // Stops the stage so when the product folder is lost; whether it still
    // leads there.
    bool folderHolds();
    // Whether the file at path lies in a folder found refusing the user.
    bool inRefusingFolder(const QString& path) const;

    void deleteSlice();
    // Removes the file the scan found at a local path: 0, or the errno of
    // the failure (ENOENT when it is gone already).
    int deleteFile(const QString& path) const;
    void startDownloads();
    void downloadNextFile();
    void sockFile_FileReceived(const QUrl& address, int status, const QString& file);
    // The worker has put the received file in place, or not.
    void extractionEnded();
    void filePlaced(const LibraryFileArchive::Outcome& outcome);
    // The answer has been handled: its archive goes and the next request is
    // sent.
    void fileHandled();
    void sockFile_Error(const QString& reason);
    void sockFile_ReceiveProgress(qint64 received, qint64 total);
    void tmrUpdateFolderStructure_Action();
    void fileFailed(const QString& path, const StatusMessage& reason);
    void stop(const StatusMessage& reason = StatusMessage::text(MessageKey::kErrorWritingFile));
    // Closes the stage's own descriptors of the product folder once its work
    // has ended (the engine holds the folder until page 6's work is done).
    void releaseProductFolder();

    WizardReport& m_wizard;
    HttpClient& m_sockFile;
    ServerSettings m_servers;
    TemporaryFolder& m_temporary;

    QStringList* m_pending = nullptr;
    const QStringList* m_deleted = nullptr;
    ComparedFolder* m_folder = nullptr;
    const FolderManifest* m_server = nullptr;
    // The product folder, open from the start of the stage.
    std::optional<NoFollowFolder> m_product;

    State m_state = State::Idle;
    // The number of paths pending when the stage began (the overall bar's
    // maximum).
    int m_total = 0;
    qsizetype m_nextDeletion = 0;
    // The files the deletions removed, and the files put in place.
    qsizetype m_filesDeleted = 0;
    int m_filesPlaced = 0;
    // The download worker's life: from the end of the deletions until no
    // path is pending, the server is given up, or the stage stops.
    bool m_workerRunning = false;
    // pSockFileWorking: a request is in flight and its answer not handled.
    bool m_sockFileWorking = false;
    Request m_request;
    int m_attempt = 0;
    int m_filesUnanswered = 0;
    QList<InstallFailure> m_failures;
    QList<RefusingFolder> m_refusingFolders;
    std::optional<LibraryFileArchive> m_installer;

    QTimer m_deletionSlice;
    QTimer m_tmrUpdateFolderStructure;
    QTimer m_retry;
    // Declared last: it ends (and is waited for) before the installer it
    // uses goes.
    BackgroundJob<LibraryFileArchive::Outcome> m_extraction;
};

#endif // UPDATE_INSTALLSTAGE_H
