// ManifestDownload: the server's manifest: its archive fetched, its document extracted and read.
#ifndef UPDATE_MANIFESTDOWNLOAD_H
#define UPDATE_MANIFESTDOWNLOAD_H

#include "update/ServerSettings.h"

#include <QObject>
#include <QString>


class FolderManifest;
class HttpClient;
class TemporaryFolder;
class WizardReport;

// Fetches "/manifest.xml.zip" from the download host into the run's
// temporary folder, extracts the archive's first member below it, and reads
// that document into the manifest it was given. On success it shows the
// manifest line done and emits loaded(); every failure shows its message in
// the manifest line instead, hides the manifest wheel, emits failed() and
// ends there (the page stays as the scan left it: both buttons disabled).
// The messages:
// - the request fails without an answer: "wndMain.kError" with the reason;
// - "wndMain.kErrorManifest" and a suffix for the step that failed:
//   " (4)" a status other than 200; " (0)" the file is no zip archive;
//   " (1) " and the zip component's message: the first member does not
//   extract (also: the archive has no member, or a member larger than
//   kMaxDocumentSize); " (2)" the archive does not close; " (3)" the document
//   is not a manifest, or a manifest with no file at all (read as an order
//   to delete the whole library, it would be obeyed).
// The received archive is handled by ManifestArchive, which bounds the
// archive's and the document's sizes. User-interface thread.
class ManifestDownload : public QObject {
    Q_OBJECT
public:
    // All borrowed; sockManifest's answers come here.
    ManifestDownload(WizardReport& wizard, HttpClient& sockManifest, const ServerSettings& servers,
                     TemporaryFolder& temporary, QObject* parent = nullptr);

    // Requests the manifest; the document will be read into target, which
    // must outlive the request.
    void start(FolderManifest& target);

    QUrl address() const;

signals:
    void loaded();
    void failed();

private:
    void sockManifest_FileReceived(const QUrl& address, int status, const QString& file);
    void sockManifest_Error(const QString& reason);
    void showManifestError(const QString& suffix);

    WizardReport& m_wizard;
    HttpClient& m_sockManifest;
    ServerSettings m_servers;
    TemporaryFolder& m_temporary;
    FolderManifest* m_target = nullptr;
};

#endif // UPDATE_MANIFESTDOWNLOAD_H
