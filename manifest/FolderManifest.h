// FolderManifest: manifest path to size and MD5 digest of a folder tree, or to object paths of DSF files.
#ifndef MANIFEST_FOLDERMANIFEST_H
#define MANIFEST_FOLDERMANIFEST_H

#include "manifest/Dictionary.h"

#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// How a gathering may run.
struct FolderManifestGatherOptions {
    // Files hashed at once; 0 takes one per processor. The table is the same
    // whatever the number.
    int threads = 1;
    // When set (by any thread) the gathering stops soon, leaving the table
    // empty and giving false.
    const std::atomic_bool* cancel = nullptr;
};

// The table pManifest maps a manifest path ("/objects/a.obj"; letter case
// aside, CaseFold) to an entry, in the order the paths were stored. A folder
// entry is a dictionary holding "size" (integer) and "digest" (32 hexadecimal
// digits of the file's MD5); a DSF entry is the object path as text.
//
// Threads: an object is used by one thread at a time. The gatherings may run
// on a worker thread; they take a cancel flag, which another thread may set,
// and touch nothing outside the object.
class FolderManifest {
public:
    using GatherOptions = FolderManifestGatherOptions;

    FolderManifest();

    // Empties the table, makes folder the root and records every regular
    // file below it, leaving out names that begin with "." (and everything
    // below such a folder), symbolic links and special files. A file that
    // cannot be read is left out. Where the file system tells letter case
    // apart, two files whose paths differ only in case are one key: the
    // table keeps the first met, and each other one goes, with its own
    // entry, into pCaseVariants. A file's key is its own path below the
    // root as DiskPath reads it, which gives the name's bytes back: a ":"
    // in a name stays a ":", and a name that is not UTF-8 holds characters
    // that no name of the server's manifest can, so it is never one of the
    // release's files and no two names share a key. False only when
    // cancelled.
    bool gatherManifestFromLocalFolderItem(const QString& folder, const GatherOptions& options = {});

    // Empties the table and records the object paths that the DSF files
    // below xplaneFolder's "Custom Scenery" (and, with includeDisabled,
    // "Custom Scenery (disabled)") name with the library's prefix. No folder
    // gives an empty table. What could not be read is kept in
    // pUnreadSceneryItems. False only when cancelled; the reading of a file
    // stops soon too.
    bool gatherManifestFromDSFFiles(const std::optional<QString>& xplaneFolder, bool includeDisabled,
                                    const GatherOptions& options = {});

    // Empties the table and loads it from a manifest document. The table is
    // left empty when the file cannot be read or the document is refused.
    void gatherManifestFromXMLFile(const QFileInfo& file);

    // Empties the table and loads it from a manifest document's text (or its
    // bytes). True when the document loads and every value of its top
    // dictionary is a dictionary holding "size" and "digest"; otherwise false
    // with the table empty. Bytes are parsed in place (see XMLDictionary).
    bool gatherManifestFromXMLString(const QString& text);
    bool gatherManifestFromXMLString(QByteArray bytes);

    // Called on the local manifest with the server's as other. Appends to
    // pending the paths that differ in size or digest (as this table writes
    // them), then the paths only other holds (as other writes them); appends
    // to deleted the paths only this table holds. Paths among
    // pDifferenceExclusions go in neither list.
    void getDifferences(const FolderManifest& other, QStringList& pending, QStringList& deleted) const;

    // The absolute path of the item that a manifest path names below the
    // root, creating the missing folders on the way (never the last part).
    // None, creating nothing, without a root or for a path with no part or an
    // empty, ".", ".." or NUL-holding part. None too when a part on the way
    // is a symbolic link: a link never redirects the item out of the root.
    // The item itself may be a link; replace it (write beside it, then
    // rename) rather than write through it. A folder on the way that is
    // missing under its own spelling but stands under one other spelling,
    // letter case aside, is renamed to the path's spelling, not made anew.
    std::optional<QString> getLocalFolderItem(const QString& manifestPath) const;

    // Removes every path that other does not hold, apart from
    // pIntersectionExclusions (an exclusion ending in "/" keeps every path
    // below it).
    void intersect(const FolderManifest& other);

    // Writes the table as an indented xmldict document. False when the file
    // cannot be written.
    bool save(const QFileInfo& file) const;

    Dictionary pManifest;
    std::optional<QString> pRootFolderItem;
    QStringList pIntersectionExclusions;
    // The files the installer writes itself (the eleven placeholders in
    // "quillmandrel" and "library.txt"), which no comparison deletes or fetches.
    QStringList pDifferenceExclusions;
    // Files gathered from disk whose paths equal a key of the table, letter
    // case aside, each as the file system spells it, with its own entry.
    QList<QPair<QString, Value>> pCaseVariants;
    // After gatherManifestFromDSFFiles: what the scenery folders hold that
    // may name objects and could not be read, so the table may lack objects
    // that scenery uses: a DSF file that cannot be opened or read, a 7-Zip
    // one that cannot be decoded (encrypted, say), one of another version or
    // damaged (too short for its 8-byte signature, an empty file too; cut
    // short, at an atom's end too, so that its atoms do not end where its
    // closing digest begins; or an atom shorter than its head), a
    // link that leads nowhere (a package on a disk that is not mounted), a
    // folder that cannot be listed. Absolute paths, for showing only.
    QStringList pUnreadSceneryItems;

private:
    bool doGatherManifestFromFolderItem(const QString& folder, const GatherOptions& options);
    bool doGatherManifestFromDSFFiles(const QString& folder, const GatherOptions& options);
    bool acceptLoadedManifest(bool loaded);
};

#endif // MANIFEST_FOLDERMANIFEST_H
