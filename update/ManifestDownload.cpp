// ManifestDownload: the server's manifest: its archive fetched, its document extracted and read.
#include "update/ManifestDownload.h"

#include "update/HttpClient.h"
#include "update/ManifestArchive.h"
#include "update/TemporaryFolder.h"
#include "update/WizardReport.h"

#include <QFile>

ManifestDownload::ManifestDownload(WizardReport& wizard, HttpClient& sockManifest, const ServerSettings& servers,
                                   TemporaryFolder& temporary, QObject* parent)
    : QObject(parent)
    , m_wizard(wizard)
    , m_sockManifest(sockManifest)
    , m_servers(servers)
    , m_temporary(temporary)
{
    // The client accepts at most ManifestArchive's archive limit (64 << 20 bytes, 64 MiB), so the
    // body is bounded before ManifestArchive reads it.
    m_sockManifest.setMaximumBodySize(ManifestArchive::kMaxArchiveSize);
    connect(&m_sockManifest, &HttpClient::fileReceived, this, &ManifestDownload::sockManifest_FileReceived);
    connect(&m_sockManifest, &HttpClient::error, this, &ManifestDownload::sockManifest_Error);
}

QUrl ManifestDownload::address() const
{
    return ServerSettings::address(m_servers.downloadHost, u"/manifest.xml.zip");
}

void ManifestDownload::start(FolderManifest& target)
{
    // Kept for sockManifest_FileReceived, which reads the answer into it later; the target must
    // outlive the request.
    m_target = &target;
    const std::optional<QString> file = m_temporary.newFilePath(QStringLiteral("manifest.xml.zip"));
    // Without a file to receive into, no request is sent and the request-failure path reports it,
    // so the page still gets failed().
    if (!file) {
        sockManifest_Error(QStringLiteral("The temporary folder could not be made"));
        return;
    }
    m_sockManifest.get(address(), *file);
}

void ManifestDownload::showManifestError(const QString& suffix)
{
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2,
                         StatusMessage::withSuffix(MessageKey::kErrorManifest, suffix));
    m_wizard.showWheel(ProgressWheel::prgwLocalScan2, false);
    emit failed();
}

void ManifestDownload::sockManifest_Error(const QString& reason)
{
    m_wizard.showWheel(ProgressWheel::prgwLocalScan2, false);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2, StatusMessage::text(MessageKey::kError, {reason}));
    emit failed();
}

void ManifestDownload::sockManifest_FileReceived(const QUrl&, int status, const QString& file)
{
    // Any other status, redirects included, ends with suffix " (4)"; the received file is not
    // removed here.
    if (status != 200) {
        showManifestError(QStringLiteral(" (4)"));
        return;
    }
    // On failure target is left empty and the suffix names the step, " (0)" to " (3)".
    const QString failure = ManifestArchive::read(file, m_temporary, *m_target);
    if (!failure.isEmpty()) {
        showManifestError(failure);
        return;
    }
    // ManifestArchive leaves the archive to its caller, and it is removed only after a successful
    // read.
    QFile::remove(file);
    m_wizard.showWheel(ProgressWheel::prgwLocalScan2, false);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2,
                         StatusMessage::completed(MessageKey::kDownloadingManifest));
    emit loaded();
}
