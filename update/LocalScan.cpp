// LocalScan: the Compare Local To Remote page's worker: the product folder's manifest and the scenery's DSF manifest.
#include "update/LocalScan.h"

#include "update/FileReplacement.h"
#include "update/TemporaryFolder.h"

#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct CaseFix {
    QStringList way; // the folders on the way, then the item
    const char* newName;
};

// Steps on the way that are not an existing folder end the fixes.
bool isFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

LocalScan::~LocalScan()
{
    m_cancel.store(true);
}

void LocalScan::start(const LocalScanInputs& inputs)
{
    m_cancel.store(false);
    m_job.start([inputs, cancel = &m_cancel] { return scan(inputs, cancel); });
}

LocalScan::Result LocalScan::scan(const LocalScanInputs& inputs, const std::atomic_bool* cancel, int hashThreads)
{
    Result result;
    FolderManifest::GatherOptions options;
    options.threads = hashThreads;
    options.cancel = cancel;

    result.folder = ComparedFolder::record(inputs.productFolder);
    removeLeftovers(inputs);
    preProcessLocalFolderItem(inputs.productFolder);
    result.local.gatherManifestFromLocalFolderItem(inputs.productFolder, options);
    // A folder that changed while it was read is none the comparison can
    // vouch for.
    if (!(ComparedFolder::record(inputs.productFolder) == result.folder))
        result.folder = ComparedFolder(inputs.productFolder);
    if (inputs.readsScenery())
        result.dsf.gatherManifestFromDSFFiles(inputs.xplaneFolder, inputs.scanDisabled, options);
    return result;
}

void LocalScan::preProcessLocalFolderItem(const QString& folder)
{
    static const CaseFix fixes[] = {
        {{"objects", "aircraft", "jets", "heavy", "b767-300ER"}, "b767-300er"},
        {{"doc", "B737-800 Easyjet.html"}, "B737-800 easyJet.html"},
        {{"doc", "A320 Easyjet.html"}, "A320 easyJet.html"},
    };
    const QByteArray root = QFile::encodeName(folder);
    for (const CaseFix& fix : fixes) {
        QByteArray parent = root;
        for (qsizetype i = 0; i + 1 < fix.way.size(); ++i) {
            if (!isFolder(parent))
                return;
            parent += '/' + QFile::encodeName(fix.way[i]);
        }
        if (!isFolder(parent))
            return;
        const QByteArray item = parent + '/' + QFile::encodeName(fix.way.last());
        struct stat st {};
        if (::lstat(item.constData(), &st) != 0)
            continue;
        const QByteArray renamed = parent + '/' + fix.newName;
        ::renameat2(AT_FDCWD, item.constData(), AT_FDCWD, renamed.constData(), RENAME_NOREPLACE);
    }
}

void LocalScan::removeLeftovers(const LocalScanInputs& inputs)
{
    const bool otherRunLive =
        !inputs.temporaryFolder.isEmpty() && TemporaryFolder::removeStaleFolders(inputs.temporaryFolder);
    if (!otherRunLive)
        FileReplacement::removeAbandonedCopies(inputs.productFolder);
}
