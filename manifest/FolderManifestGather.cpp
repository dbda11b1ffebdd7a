// FolderManifest: gathering sizes and MD5 digests from a folder tree.
#include "manifest/FolderManifest.h"

#include "manifest/DiskPath.h"
#include "manifest/FolderWalkPrivate.h"
#include "manifest/Md5.h"
#include "manifest/Utilities.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kReadBufferSize = std::size_t(1) << 18;

struct FileJob {
    QByteArray relativePath;
    std::optional<Md5::FileDigest> digest;
};

// Hashes every job, on threads workers taking the next job in turn; each
// job's result lands in its own slot, so the order of the jobs, and with it
// the table, does not depend on which worker finished first.
void hashFiles(const QByteArray& root, std::vector<FileJob>& jobs, int threads, const std::atomic_bool* cancel)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        const auto buffer = std::make_unique<std::byte[]>(kReadBufferSize);
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= jobs.size() || (cancel && cancel->load(std::memory_order_relaxed)))
                return;
            jobs[i].digest = Md5::ofFile(root + '/' + jobs[i].relativePath, buffer.get(), kReadBufferSize, cancel);
        }
    };
    const std::size_t helpers = std::min(std::size_t(std::max(threads, 1)), jobs.size());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < helpers; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

bool FolderManifest::gatherManifestFromLocalFolderItem(const QString& folder, const GatherOptions& options)
{
    pManifest.clear();
    pCaseVariants.clear();
    pRootFolderItem = folder;
    return doGatherManifestFromFolderItem(folder, options);
}

bool FolderManifest::doGatherManifestFromFolderItem(const QString& folder, const GatherOptions& options)
{
    const QByteArray root = DiskPath::bytes(folder);
    std::vector<FileJob> jobs;
    const bool walked = FolderWalk::walk(
        root,
        [&](const QByteArray& relativePath, FolderWalk::Type type) {
            // Links are left out: the server's copy then replaces the link
            // itself. Devices and FIFOs are no library files.
            if (type == FolderWalk::Type::File)
                jobs.push_back(FileJob{relativePath, std::nullopt});
        },
        options.cancel);

    int threads = options.threads;
    if (threads <= 0)
        threads = int(std::max(1U, std::thread::hardware_concurrency()));
    if (walked)
        hashFiles(root, jobs, threads, options.cancel);
    if (!walked || (options.cancel && options.cancel->load())) {
        pManifest.clear();
        pCaseVariants.clear();
        return false;
    }

    static const QString kSize = QStringLiteral("size");
    static const QString kDigest = QStringLiteral("digest");
    for (FileJob& job : jobs) {
        if (!job.digest)
            continue; // unreadable: treated as missing, so fetched again
        auto entry = Dictionary::create();
        entry->setValue(kSize, Value(qint64(job.digest->size)));
        entry->setValue(kDigest, Utilities::binToHex(QByteArrayView(job.digest->digest.data(), 16), u""));
        // The file's own path, which gives its bytes back (DiskPath): a ":"
        // is a character of a name like any other, so a name holding one is
        // never the file with "/" in its place, which the release may list;
        // nor is a name that is not UTF-8 one that shows as it does.
        const QString key = u'/' + DiskPath::text(job.relativePath);
        // Storing under a present key would keep its spelling with this
        // file's digest: one file's name with another's content.
        if (pManifest.hasKey(key))
            pCaseVariants.append({key, Value(std::move(entry))});
        else
            pManifest.setValue(key, Value(std::move(entry)));
        job.relativePath = QByteArray();
    }
    return true;
}
