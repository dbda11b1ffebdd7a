// ManifestComparison: which library files to download and which to delete.
#ifndef UPDATE_MANIFESTCOMPARISON_H
#define UPDATE_MANIFESTCOMPARISON_H

#include "update/ComparedFolder.h"

#include "manifest/FolderManifest.h"

#include <QStringList>

// The comparison of the product folder with the release on the server. It
// runs on a thread of its own (it renames files, CaseConvergence): the
// local and DSF manifests are handed to it and handed back with the result;
// the server manifest is only read, and nobody changes it meanwhile.
class ManifestComparison {
public:
    struct Result {
        FolderManifest local; // as the product folder spells its files now
        FolderManifest dsf;
        // The paths to download, as the server spells them: first the
        // changed ones (in the local manifest's order), then the new ones
        // (in the server's order).
        QStringList pending;
        // The local files to delete, as the folder spells them: the files
        // the server does not list (in the local manifest's order), then
        // the second spellings that give way to the release's own.
        QStringList deleted;
    };

    // For a minimal install the comparison is with a copy of server narrowed
    // to what the scenery uses (SceneryNarrowing); the held server manifest
    // itself is never narrowed. First the local files take the letter case
    // of the whole release, server (CaseConvergence), in either install:
    // where two local files differ only in case, the one spelled as the
    // release is the one kept. Then the differences are listed; the
    // placeholder files the installer writes itself (the difference
    // exclusions) are in neither list. Where the DSF gathering could not
    // read all the scenery (dsf's pUnreadSceneryItems), the objects it uses
    // are not known: a minimal install then deletes no local file that
    // server lists, in any spelling, only those it does not list. A second
    // spelling of a file goes when the file itself goes, or when the file
    // kept stands under the release's own spelling; never while none does.
    // The renames take place only in folder, the folder the scan read
    // (none: the one local was gathered from, as it is now); where its path
    // leads elsewhere now, nothing is renamed and the lists are local's as
    // gathered (the install stage then stops before it changes anything).
    static Result compare(FolderManifest local, FolderManifest dsf, const FolderManifest& server, bool minimal,
                          const ComparedFolder* folder = nullptr);
};

#endif // UPDATE_MANIFESTCOMPARISON_H
