// ManifestComparison: which library files to download and which to delete.
#include "update/ManifestComparison.h"

#include "update/CaseConvergence.h"
#include "update/SceneryNarrowing.h"

#include <QSet>

#include <optional>

ManifestComparison::Result ManifestComparison::compare(FolderManifest local, FolderManifest dsf,
                                                       const FolderManifest& server, bool minimal,
                                                       const ComparedFolder* folder)
{
    std::optional<FolderManifest> narrowed;
    if (minimal)
        narrowed = SceneryNarrowing::narrowed(server, dsf);
    const FolderManifest& compared = narrowed ? *narrowed : server;

    Result result;
    // The spelling kept is the release's own, also where the narrowed copy
    // lacks the path: a file that stays takes it all the same.
    CaseConvergence convergence(server);
    QList<CaseConvergence::Variant> variants;
    if (local.pRootFolderItem) {
        ComparedFolder scanned = folder ? *folder : ComparedFolder::record(*local.pRootFolderItem);
        std::optional<NoFollowFolder> root;
        int error = 0;
        // A folder that only refuses writes is opened all the same: its
        // renames fail one by one and leave the files as they are.
        scanned.open(false, root, error);
        if (root)
            variants = convergence.converge(local, *root);
    }
    local.getDifferences(compared, result.pending, result.deleted);
    // Scenery that could not be read may use any file of the release: then
    // no file the release still lists is deleted, and the narrowed copy only
    // adds and updates. Files the release no longer lists go as ever.
    if (narrowed && !dsf.pUnreadSceneryItems.isEmpty())
        result.deleted.removeIf([&](const QString& path) { return server.pManifest.hasKey(path); });
    // A changed file is listed as the local manifest spells it; where it
    // could not take the server's spelling, the address must still be the
    // server's.
    for (QString& path : result.pending)
        path = convergence.serverSpelling(path);
    // A second spelling goes with its path, or beside the file kept once
    // that stands under the release's own spelling; while the file kept
    // could not take it, the other spellings stay too.
    const QSet<QString> deleted(result.deleted.cbegin(), result.deleted.cend());
    for (const CaseConvergence::Variant& variant : variants) {
        if (deleted.contains(variant.kept) || convergence.serverSpelling(variant.kept) == variant.kept)
            result.deleted.append(variant.path);
    }
    result.local = std::move(local);
    result.dsf = std::move(dsf);
    return result;
}
