// InstallStage: the downloads: one request at a time, its answer handled, its progress shown.
#include "update/InstallStage.h"

#include "update/HttpClient.h"
#include "update/LibraryFilePath.h"
#include "update/TemporaryFolder.h"
#include "update/UpdatePrivate.h"

#include "manifest/FolderManifest.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <limits>

namespace {

// The largest archive accepted for a file of size bytes: its data stored or
// deflated (deflate adds a few bytes a block at worst) with the archive's
// headers, names, extra fields and comment. A server cannot fill the disk
// with a body beyond it.
qint64 archiveLimit(quint64 size)
{
    constexpr quint64 kHeaders = quint64(1) << 20;
    const quint64 limit = size + size / 64 + kHeaders;
    return limit > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(limit);
}

} // namespace

void InstallStage::downloadNextFile()
{
    // Paths that need no request (no usable manifest entry) fail at once and
    // the next one is taken, in a loop rather than by recursion.
    while (m_state == State::Downloading && !m_sockFileWorking) {
        if (m_pending->isEmpty()) {
            m_workerRunning = false;
            return;
        }
        // Nothing is fetched for a folder that is no longer the one compared.
        if (!folderHolds())
            return;
        const QString& path = m_pending->first();
        const std::optional<QStringList> components = LibraryFilePath::components(path);
        if (!components) {
            stop();
            return;
        }
        // A folder found refusing the user fails the files in it without
        // fetching them.
        if (inRefusingFolder(path)) {
            fileFailed(m_pending->takeFirst(),
                       StatusMessage::withSuffix(MessageKey::kErrorWritingFile, UpdatePrivate::reason(EACCES)));
            continue;
        }
        const std::optional<ExpectedFile> expected = ExpectedFile::of(m_server->pManifest.value(path));
        if (!expected) {
            fileFailed(m_pending->takeFirst(),
                       StatusMessage::text(MessageKey::kError,
                                           {QStringLiteral("The list of files gives no size and digest for this file")}));
            continue;
        }
        const std::optional<QString> file = m_temporary.newFilePath(QStringLiteral("file"));
        if (!file) {
            stop();
            return;
        }
        m_request = {path, *expected, *file};
        m_sockFile.setMaximumBodySize(archiveLimit(expected->size));
        m_sockFile.get(LibraryFilePath::archiveAddress(m_servers.downloadHost, *components), *file);
        m_sockFileWorking = true;
    }
}

void InstallStage::sockFile_FileReceived(const QUrl&, int status, const QString& file)
{
    if (!m_sockFileWorking || m_extraction.isStarted())
        return;
    m_attempt = 0;
    m_filesUnanswered = 0;
    // An answer, whatever it holds, settles the path for this run.
    m_request.path = m_pending->takeFirst();
    m_request.file = file;
    if (status != 200) {
        fileFailed(m_request.path, StatusMessage::text(MessageKey::kErrorHTTP, {QString::number(status)}));
        fileHandled();
        return;
    }
    // A small file is put in place at once: that takes less time than
    // handing it to a thread. A large one goes to a worker, so the window
    // stays live however large it is; its end comes back as a queued call,
    // dropped should the stage go first (it waits for the worker).
    if (m_request.expected.size <= kExtractHere) {
        filePlaced(m_installer->install(m_request.file, m_request.path, m_request.expected));
        return;
    }
    m_extraction.start(
        [installer = &*m_installer, request = m_request] {
            return installer->install(request.file, request.path, request.expected);
        },
        [this] { QMetaObject::invokeMethod(this, &InstallStage::extractionEnded, Qt::QueuedConnection); });
}

void InstallStage::extractionEnded()
{
    if (m_extraction.isStarted() && !m_extraction.isRunning())
        filePlaced(m_extraction.take());
}

void InstallStage::filePlaced(const LibraryFileArchive::Outcome& outcome)
{
    using Kind = LibraryFileArchive::Outcome::Kind;
    if (outcome.kind == Kind::NoPlace || outcome.kind == Kind::FolderChanged || outcome.kind == Kind::FolderFailing) {
        QFile::remove(m_request.file);
        if (outcome.kind == Kind::NoPlace)
            stop(StatusMessage::text(MessageKey::kErrorWritingFile));
        else if (outcome.kind == Kind::FolderFailing)
            stop(productFolderRefused(outcome.error));
        else
            stop(folderChanged());
        return;
    }
    if (outcome.kind == Kind::Failed) {
        if (const std::optional<StatusMessage> stopped =
                holdsForEveryFile(m_request.path, outcome.error, outcome.message)) {
            QFile::remove(m_request.file);
            stop(*stopped);
            return;
        }
        fileFailed(m_request.path, outcome.message);
    } else {
        ++m_filesPlaced;
    }
    fileHandled();
}

void InstallStage::fileHandled()
{
    QFile::remove(m_request.file);
    m_sockFileWorking = false;
    downloadNextFile();
}

void InstallStage::sockFile_Error(const QString& reason)
{
    if (!m_sockFileWorking)
        return;
    m_sockFileWorking = false;
    // The download is written to the temporary folder as it comes: a folder
    // that is full, read-only or refuses the user fails every other download
    // too, and trying again would only fail the same way.
    if (const int error = m_sockFile.writeError(); failsForEveryFile(error) || error == EACCES) {
        stop(StatusMessage::withSuffix(MessageKey::kErrorWritingFile,
                                       UpdatePrivate::reason(m_temporary.path(), error)));
        return;
    }
    // A proxy that refused the credentials (or asked for some, and none are
    // set) refuses every other request too: each try would be one more
    // failed log-in for the user's account.
    if (m_sockFile.proxyRefusedCredentials()) {
        stop(StatusMessage::text(MessageKey::kError, {reason}));
        return;
    }
    if (++m_attempt < kAttempts) {
        m_retry.start();
        return;
    }
    m_attempt = 0;
    const StatusMessage message = StatusMessage::text(MessageKey::kError, {reason});
    fileFailed(m_pending->takeFirst(), message);
    if (++m_filesUnanswered < kUnansweredFiles) {
        downloadNextFile();
        return;
    }
    // The server is taken for unreachable: what is still pending waits for
    // another run.
    for (const QString& path : std::as_const(*m_pending))
        m_failures.append({path, message});
    m_workerRunning = false;
}

void InstallStage::sockFile_ReceiveProgress(qint64 received, qint64 total)
{
    if (total <= 0) {
        // The server did not say how much is coming.
        m_wizard.setProgress(ProgressBar::prgBarFile, 0, 0);
        m_wizard.showMessage(StatusLabel::txtFilePercent, StatusMessage::empty());
        return;
    }
    // The bar counts in int; a file beyond that is shown in proportion.
    const double scale = total > INT_MAX ? double(INT_MAX) / double(total) : 1.0;
    m_wizard.setProgress(ProgressBar::prgBarFile, int(double(received) * scale), int(double(total) * scale));
    m_wizard.showMessage(StatusLabel::txtFilePercent, percentage(double(received), double(total)));
}

void InstallStage::fileFailed(const QString& path, const StatusMessage& reason)
{
    m_wizard.showMessage(StatusLabel::txtInstallBodyText2, reason);
    m_failures.append({path, reason});
}
