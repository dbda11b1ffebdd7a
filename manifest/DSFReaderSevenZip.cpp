// DSFReader: the DSF file inside a 7-Zip archive, as most scenery ships it, read through libarchive.
#include "manifest/DSFReaderPrivate.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

class SevenZipMember final : public DSFByteSource {
public:
    SevenZipMember(ArchivePtr archive, qint64 maxBytes) : m_archive(std::move(archive)), m_left(maxBytes) {}

    qint64 read(void* data, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size && m_left > 0 && !m_ended) {
            const std::size_t want = std::size_t(std::min<qint64>(qint64(size - done), m_left));
            const la_ssize_t got = archive_read_data(m_archive.get(), static_cast<char*>(data) + done, want);
            if (got <= 0) {
                // The end of the member, or damaged data: either way the end.
                m_ended = true;
                break;
            }
            done += std::size_t(got);
            m_left -= got;
        }
        return qint64(done);
    }

    void skip(qint64 count) override
    {
        if (m_discard.empty())
            m_discard.resize(kBlockSize);
        while (count > 0) {
            const qint64 got = read(m_discard.data(), std::size_t(std::min<qint64>(count, qint64(kBlockSize))));
            if (got <= 0)
                return;
            count -= got;
        }
    }

private:
    ArchivePtr m_archive;
    qint64 m_left; // bytes the member may still produce
    bool m_ended = false;
    std::vector<char> m_discard;
};

} // namespace

std::unique_ptr<DSFByteSource> openSevenZipMember(int fd, qint64 maxBytes)
{
    ArchivePtr a(archive_read_new());
    if (!a || archive_read_support_format_7zip(a.get()) != ARCHIVE_OK
        || archive_read_open_fd(a.get(), fd, kBlockSize) != ARCHIVE_OK)
        return nullptr;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a.get(), &entry);
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return nullptr;
        if (archive_entry_filetype(entry) == AE_IFREG)
            return std::make_unique<SevenZipMember>(std::move(a), maxBytes);
    }
}
