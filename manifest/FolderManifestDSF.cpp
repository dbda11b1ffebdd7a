// FolderManifest: gathering the library objects that the scenery's DSF files use.
#include "manifest/FolderManifest.h"

#include "manifest/DSFReader.h"
#include "manifest/DiskPath.h"
#include "manifest/FolderWalkPrivate.h"
#include "manifest/Utilities.h"

#include <sys/stat.h>

bool FolderManifest::gatherManifestFromDSFFiles(const std::optional<QString>& xplaneFolder, bool includeDisabled,
                                                const GatherOptions& options)
{
    pManifest.clear();
    pUnreadSceneryItems.clear();
    if (!xplaneFolder)
        return true;
    QString base = *xplaneFolder;
    if (!base.endsWith(u'/'))
        base += u'/';
    bool complete = doGatherManifestFromDSFFiles(base + QStringLiteral("Custom Scenery"), options);
    if (complete && includeDisabled)
        complete = doGatherManifestFromDSFFiles(base + QStringLiteral("Custom Scenery (disabled)"), options);
    if (!complete) {
        pManifest.clear();
        pUnreadSceneryItems.clear();
    }
    return complete;
}

bool FolderManifest::doGatherManifestFromDSFFiles(const QString& folder, const GatherOptions& options)
{
    const QByteArray root = DiskPath::bytes(folder);
    // Scenery packages are often symbolic links to folders elsewhere: they
    // are entered, for reading only, each folder once.
    return FolderWalk::walkFollowingLinks(
        root,
        [&](const QByteArray& relativePath, FolderWalk::Type type) {
            const auto unread = [&] {
                pUnreadSceneryItems.append(DiskPath::text(relativePath.isEmpty() ? root : root + '/' + relativePath));
            };
            if (type == FolderWalk::Type::Unlisted) {
                unread();
                return;
            }
            if (type == FolderWalk::Type::Link) {
                // A link the walk did not enter: to a file, or to nothing
                // (a package kept on a disk that is not mounted).
                struct stat st {};
                if (::stat((root + '/' + relativePath).constData(), &st) != 0) {
                    unread();
                    return;
                }
                if (!S_ISREG(st.st_mode))
                    return;
            } else if (type != FolderWalk::Type::File) {
                return;
            }
            // Any file whose name ends in "dsf", letter case aside, is
            // tried; the reader refuses what is not a DSF file.
            if (relativePath.size() < 3 || qstricmp(relativePath.right(3).constData(), "dsf") != 0)
                return;
            DSFReader reader(DiskPath::text(root + '/' + relativePath));
            reader.setCancel(options.cancel);
            switch (reader.load()) {
            case DSFReader::kNotDSF:
            case DSFReader::kCancelled:
                return;
            case DSFReader::kCannotOpen:
            case DSFReader::kOtherVersion:
            case DSFReader::kMalformed:
            case DSFReader::kCannotRead:
                // What such a file names is not known: what it gave is
                // kept, but not as the whole of it.
                unread();
                break;
            default:
                break;
            }
            for (const QString& path : reader.getPaths())
                pManifest.setValue(Utilities::normaliseFilePath(path), Value(path));
        },
        options.cancel);
}
