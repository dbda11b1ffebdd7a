// FolderManifest: gathering the library objects that the scenery's DSF files use.
#include "manifest/FolderManifest.h"

#include "manifest/DSFReader.h"
#include "manifest/DiskPath.h"
#include "manifest/FolderWalkPrivate.h"
#include "manifest/Utilities.h"

bool FolderManifest::gatherManifestFromDSFFiles(const std::optional<QString>& xplaneFolder, bool includeDisabled,
                                                const GatherOptions& options)
{
    pManifest.clear();
    if (!xplaneFolder)
        return true;
    QString base = *xplaneFolder;
    if (!base.endsWith(u'/'))
        base += u'/';
    bool complete = doGatherManifestFromDSFFiles(base + QStringLiteral("Custom Scenery"), options);
    if (complete && includeDisabled)
        complete = doGatherManifestFromDSFFiles(base + QStringLiteral("Custom Scenery (disabled)"), options);
    if (!complete)
        pManifest.clear();
    return complete;
}

bool FolderManifest::doGatherManifestFromDSFFiles(const QString& folder, const GatherOptions& options)
{
    const QByteArray root = DiskPath::bytes(folder);
    // Scenery packages are often symbolic links to folders elsewhere: they
    // are entered, for reading only, each folder once.
    return FolderWalk::walkFollowingLinks(
        root,
        [&](const QByteArray& relativePath, FolderWalk::Type) {
            // Any entry whose name ends in "dsf", letter case aside, is
            // tried; the reader refuses what is not a regular DSF file.
            if (relativePath.size() < 3 || qstricmp(relativePath.right(3).constData(), "dsf") != 0)
                return;
            DSFReader reader(DiskPath::text(root + '/' + relativePath));
            if (reader.load() != DSFReader::kRead)
                return;
            for (const QString& path : reader.getPaths())
                pManifest.setValue(Utilities::normaliseFilePath(path), Value(path));
        },
        options.cancel);
}
