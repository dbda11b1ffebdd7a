// ManifestArchive: a received manifest archive read into the server manifest, without a network.
#include "update/ManifestArchive.h"

#include "update/TemporaryFolder.h"
#include "update/UpdatePrivate.h"

#include "manifest/FolderManifest.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <QFile>

#include <exception>
#include <optional>

namespace {

// Extracts the archive's first member; the document's path, or the failure
// suffix.
struct Extracted {
    QString document;
    QString failure;
};

Extracted extractDocument(const QString& archiveFile, TemporaryFolder& temporary)
{
    // The suffix of the step under way, should the zip component raise.
    QString step = QStringLiteral(" (0)");
    try {
        ZipArchive archive;
        if (!archive.Open(UpdatePrivate::zipItem(archiveFile), false))
            return {{}, step};
        step = QStringLiteral(" (1) Unexpected error (exception)");
        if (archive.EntryCount() < 1)
            return {{}, QStringLiteral(" (1) ") + QLatin1String(UpdatePrivate::kArchiveHasNoMember)};
        const std::shared_ptr<ZipEntry> entry = archive.Entry(1);
        if (entry->Size() > ManifestArchive::kMaxDocumentSize) {
            return {{},
                    QStringLiteral(" (1) The manifest document is larger than %1 bytes")
                        .arg(ManifestArchive::kMaxDocumentSize)};
        }
        // A folder of its own, so the member's path cannot meet anything
        // else of the run.
        std::optional<FolderItem> destination;
        if (const std::optional<QString> folder = temporary.newFolder(QStringLiteral("manifest")))
            destination = entry->MakeDestination(UpdatePrivate::zipItem(*folder), false);
        if (!entry->Extract(destination ? &*destination : nullptr))
            return {{}, QStringLiteral(" (1) ") + UpdatePrivate::zipMessage(entry->ErrorMessage())};
        step = QStringLiteral(" (2)");
        if (!archive.Close())
            return {{}, step};
        return {UpdatePrivate::pathOf(*destination), {}};
    } catch (const std::exception&) {
        return {{}, step};
    }
}

} // namespace

QString ManifestArchive::read(const QString& archiveFile, TemporaryFolder& temporary, FolderManifest& target)
{
    target.pManifest.clear();
    const Extracted extracted = extractDocument(archiveFile, temporary);
    if (!extracted.failure.isEmpty())
        return extracted.failure;

    std::optional<QByteArray> bytes = UpdatePrivate::readRegularFile(extracted.document, kMaxDocumentSize);
    const bool read = bytes && target.gatherManifestFromXMLString(std::move(*bytes)) && !target.pManifest.isEmpty();
    if (!read) {
        target.pManifest.clear();
        return QStringLiteral(" (3)");
    }
    QFile::remove(extracted.document);
    return {};
}
