// ManifestDownload: the server's manifest: its archive fetched, its document extracted and read.
#include "update/ManifestDownload.h"

#include "update/HttpClient.h"
#include "update/TemporaryFolder.h"
#include "update/WizardReport.h"

#include "manifest/FolderManifest.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <QFile>

#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fromZip(const std::string& message)
{
    return QString::fromStdString(message);
}

FolderItem itemOf(const QString& path)
{
    return FolderItem(QFile::encodeName(path).toStdString());
}

// The document's bytes as they are: a regular file (a link is not followed)
// of at most limit bytes; none otherwise.
std::optional<QByteArray> readDocument(const QString& path, qint64 limit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        QByteArray buffer(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, std::size_t(buffer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        if (done == buffer.size())
            bytes = std::move(buffer);
    }
    ::close(fd);
    return bytes;
}

} // namespace

ManifestDownload::ManifestDownload(WizardReport& wizard, HttpClient& sockManifest, const ServerSettings& servers,
                                   TemporaryFolder& temporary, QObject* parent)
    : QObject(parent)
    , m_wizard(wizard)
    , m_sockManifest(sockManifest)
    , m_servers(servers)
    , m_temporary(temporary)
{
    m_sockManifest.setMaximumBodySize(kMaxArchiveSize);
    connect(&m_sockManifest, &HttpClient::fileReceived, this, &ManifestDownload::sockManifest_FileReceived);
    connect(&m_sockManifest, &HttpClient::error, this, &ManifestDownload::sockManifest_Error);
}

QUrl ManifestDownload::address() const
{
    return ServerSettings::address(m_servers.downloadHost, u"/manifest.xml.zip");
}

void ManifestDownload::start(FolderManifest& target)
{
    m_target = &target;
    const std::optional<QString> file = m_temporary.newFilePath(QStringLiteral("manifest.xml.zip"));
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
}

void ManifestDownload::sockManifest_Error(const QString& reason)
{
    m_wizard.showWheel(ProgressWheel::prgwLocalScan2, false);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2, StatusMessage::text(MessageKey::kError, {reason}));
}

std::optional<QString> ManifestDownload::extractDocument(const QString& archiveFile)
{
    // The suffix of the step under way, should the zip component raise.
    QString step = QStringLiteral(" (0)");
    try {
        ZipArchive archive;
        if (!archive.Open(itemOf(archiveFile), false)) {
            showManifestError(step);
            return std::nullopt;
        }
        step = QStringLiteral(" (1) Unexpected error (exception)");
        if (archive.EntryCount() < 1) {
            showManifestError(QStringLiteral(" (1) The archive has no member"));
            return std::nullopt;
        }
        const std::shared_ptr<ZipEntry> entry = archive.Entry(1);
        if (entry->Size() > kMaxDocumentSize) {
            showManifestError(QStringLiteral(" (1) The manifest document is larger than %1 bytes").arg(kMaxDocumentSize));
            return std::nullopt;
        }
        // A folder of its own, so the member's path cannot meet anything
        // else of the run.
        std::optional<FolderItem> destination;
        if (const std::optional<QString> folder = m_temporary.newFolder(QStringLiteral("manifest")))
            destination = entry->MakeDestination(itemOf(*folder), false);
        if (!entry->Extract(destination ? &*destination : nullptr)) {
            showManifestError(QStringLiteral(" (1) ") + fromZip(entry->ErrorMessage()));
            return std::nullopt;
        }
        step = QStringLiteral(" (2)");
        if (!archive.Close()) {
            showManifestError(step);
            return std::nullopt;
        }
        return QFile::decodeName(QByteArray::fromStdString(destination->NativePath()));
    } catch (const std::exception&) {
        showManifestError(step);
        return std::nullopt;
    }
}

void ManifestDownload::sockManifest_FileReceived(const QUrl&, int status, const QString& file)
{
    if (status != 200) {
        showManifestError(QStringLiteral(" (4)"));
        return;
    }
    const std::optional<QString> document = extractDocument(file);
    if (!document)
        return;
    QFile::remove(file);
    m_wizard.showWheel(ProgressWheel::prgwLocalScan2, false);

    std::optional<QByteArray> bytes = readDocument(*document, kMaxDocumentSize);
    const bool read = bytes && m_target->gatherManifestFromXMLString(std::move(*bytes))
        && !m_target->pManifest.isEmpty();
    if (!read) {
        m_target->pManifest.clear();
        showManifestError(QStringLiteral(" (3)"));
        return;
    }
    QFile::remove(*document);
    m_wizard.showMessage(StatusLabel::txtLocalScanBodyText2,
                         StatusMessage::completed(MessageKey::kDownloadingManifest));
    emit loaded();
}
