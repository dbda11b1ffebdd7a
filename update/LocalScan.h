// LocalScan: the Compare Local To Remote page's worker: the product folder's manifest and the scenery's DSF manifest.
#ifndef UPDATE_LOCALSCAN_H
#define UPDATE_LOCALSCAN_H

#include "update/BackgroundJob.h"
#include "update/ComparedFolder.h"
#include "update/UpdateInputs.h"

#include "manifest/FolderManifest.h"

#include <atomic>

// Runs on a thread of its own, on a copy of its inputs, and touches nothing
// the user-interface thread uses: it holds the folder the product folder's
// path leads to (ComparedFolder), removes what runs killed midway left
// (their temporary folders, and the new copies of files they had not put in
// place yet, which the gathering would never see), fixes the letter case of
// three known names in the product folder, gathers the manifest of every
// file below it (size and MD5 digest) and, when the stored install type is
// "minimal", the manifest of the library objects the scenery's DSF files
// name, with what of the scenery could not be read. Its two manifests are
// handed over when it has ended. It reports nothing itself.
class LocalScan {
public:
    struct Result {
        FolderManifest local;
        FolderManifest dsf;
        // The product folder that local was gathered from, held, as the scan
        // found it both before and after it read; nothing recorded when it
        // changed meanwhile.
        ComparedFolder folder;
    };

    // Files hashed at once while gathering.
    static constexpr int kHashThreads = 4;

    LocalScan() = default;
    // A scan still running is asked to stop and waited for.
    ~LocalScan();

    // Starts the scan; the previous result must have been taken.
    void start(const LocalScanInputs& inputs);
    // From start() until the scan has ended.
    bool isRunning() const { return m_job.isRunning(); }
    // The manifests, once the scan has ended.
    Result takeResult() { return m_job.take(); }

    // The whole scan on the calling thread (the worker's body).
    static Result scan(const LocalScanInputs& inputs, const std::atomic_bool* cancel = nullptr,
                       int hashThreads = kHashThreads);

    // The letter-case fixes, below folder, in this order, each only where
    // its item exists: "objects/aircraft/jets/heavy/b767-300ER" becomes
    // "b767-300er", "doc/B737-800 Easyjet.html" becomes "B737-800
    // easyJet.html", "doc/A320 Easyjet.html" becomes "A320 easyJet.html".
    // The way to each item is taken child by child; once a folder on the
    // way is missing (or is a symbolic link, which is never entered) the
    // fixes end there, the later ones too. A rename never replaces an item
    // already standing under the new name.
    static void preProcessLocalFolderItem(const QString& folder);

    // Removes the stale temporary folders beside the run's own
    // (TemporaryFolder::removeStaleFolders) and then, unless another run
    // that still lives may be writing into the product folder, the new
    // copies killed runs left there (FileReplacement::removeAbandonedCopies).
    static void removeLeftovers(const LocalScanInputs& inputs);

private:
    std::atomic_bool m_cancel{false};
    BackgroundJob<Result> m_job;
};

#endif // UPDATE_LOCALSCAN_H
