// ManifestArchive: a received manifest archive read into the server manifest, without a network.
#ifndef UPDATE_MANIFESTARCHIVE_H
#define UPDATE_MANIFESTARCHIVE_H

#include <QString>
#include <QtGlobal>

class FolderManifest;
class TemporaryFolder;

// The handling of "/manifest.xml.zip" once it is on disk: the archive's
// first member is extracted into a folder of its own below the temporary
// folder (a member named out of it lands inside it), and that document is
// read into the manifest. The archive may be no larger than kMaxArchiveSize
// and the document no larger than kMaxDocumentSize, so a hostile answer
// cannot exhaust memory. The zip component's exceptions end in a failure
// too. User-interface thread (the temporary folder's).
class ManifestArchive {
public:
    // About 6 and 20 times what a release of 100,000 files needs.
    static constexpr qint64 kMaxArchiveSize = qint64(64) << 20;
    static constexpr qint64 kMaxDocumentSize = qint64(128) << 20;

    // Empty when target holds the manifest; otherwise the suffix of
    // "wndMain.kErrorManifest" for the step that failed, with target empty:
    // " (0)" the file is no zip archive; " (1) " and the zip component's
    // message: the first member does not extract (also: the archive has no
    // member, or one larger than kMaxDocumentSize); " (2)" the archive does
    // not close; " (3)" the document is not a manifest, or a manifest of no
    // file at all (read as an order to delete the whole library, it would be
    // obeyed). The extracted document is removed once it has been read; the
    // archive file is the caller's.
    static QString read(const QString& archiveFile, TemporaryFolder& temporary, FolderManifest& target);
};

#endif // UPDATE_MANIFESTARCHIVE_H
