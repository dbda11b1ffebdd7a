// SceneryNarrowing: what a minimal install keeps of the server's manifest.
#include "update/SceneryNarrowing.h"

#include "manifest/CaseFold.h"
#include "manifest/CaseInsensitiveTable.h"
#include "manifest/FolderManifest.h"

namespace {

// "/objects/trees" for "/objects/trees/oak.obj"; "" for a file at the top.
QStringView folderOf(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView() : path.left(slash);
}

bool isBelow(QStringView path, QStringView folder)
{
    return path.size() > folder.size() && CaseFold::equal(path.left(folder.size()), folder);
}

} // namespace

FolderManifest SceneryNarrowing::narrowed(const FolderManifest& server, const FolderManifest& dsf)
{
    // The folders holding an object that the scenery uses and the server has.
    CaseInsensitiveTable<bool> sceneryFolders;
    dsf.pManifest.forEach([&](const QString& path, const Value&) {
        if (server.pManifest.hasKey(path))
            sceneryFolders.insert(folderOf(path).toString(), true);
    });

    FolderManifest kept;
    server.pManifest.forEach([&](const QString& path, const Value&) {
        if (dsf.pManifest.hasKey(path) || sceneryFolders.contains(folderOf(path)) || isBelow(path, u"/partials/")
            || isBelow(path, u"/placeholders/"))
            kept.pManifest.setValue(path, Value());
    });

    FolderManifest copy = server;
    copy.intersect(kept);
    return copy;
}
