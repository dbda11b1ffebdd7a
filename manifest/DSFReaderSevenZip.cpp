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
    // size: the member's size as the archive gives it; -1 when it gives none.
    SevenZipMember(ArchivePtr archive, qint64 maxBytes, qint64 size)
        : m_archive(std::move(archive)), m_left(maxBytes), m_size(size), m_maxBytes(maxBytes)
    {
    }

    qint64 read(void* data, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size && !m_ended) {
            if (m_left == 0) {
                // The bound: a member that goes on past it is not read whole.
                m_failed = m_size < 0 || m_size > m_maxBytes;
                m_ended = true;
                break;
            }
            const std::size_t want = std::size_t(std::min<qint64>(qint64(size - done), m_left));
            const la_ssize_t got = archive_read_data(m_archive.get(), static_cast<char*>(data) + done, want);
            if (got <= 0) {
                // The end of the member, or data that cannot be decoded.
                m_failed = got < 0;
                m_ended = true;
                break;
            }
            done += std::size_t(got);
            m_left -= got;
        }
        return qint64(done);
    }

    qint64 skip(qint64 count) override
    {
        if (m_discard.empty())
            m_discard.resize(kBlockSize);
        qint64 passed = 0;
        while (passed < count) {
            const qint64 got = read(m_discard.data(), std::size_t(std::min<qint64>(count - passed, qint64(kBlockSize))));
            if (got <= 0)
                break;
            passed += got;
        }
        return passed;
    }

    bool failed() const override { return m_failed; }
    qint64 size() const override { return m_size; }
    bool skipsWithoutReading() const override { return false; }

private:
    ArchivePtr m_archive;
    qint64 m_left; // bytes the member may still produce
    qint64 m_size;
    qint64 m_maxBytes;
    bool m_ended = false;
    bool m_failed = false;
    std::vector<char> m_discard;
};

} // namespace

std::unique_ptr<DSFByteSource> openSevenZipMember(int fd, qint64 maxBytes, SevenZipOpening& opening)
{
    opening = SevenZipOpening::Unreadable;
    ArchivePtr a(archive_read_new());
    if (!a || archive_read_support_format_7zip(a.get()) != ARCHIVE_OK
        || archive_read_open_fd(a.get(), fd, kBlockSize) != ARCHIVE_OK)
        return nullptr;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) {
            opening = SevenZipOpening::NoFile;
            return nullptr;
        }
        // A directory that cannot be read (an encrypted one among them) is
        // no answer about what the archive holds.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return nullptr;
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        if (archive_entry_is_data_encrypted(entry))
            return nullptr;
        const qint64 size = archive_entry_size_is_set(entry) ? qint64(archive_entry_size(entry)) : -1;
        opening = SevenZipOpening::Opened;
        return std::make_unique<SevenZipMember>(std::move(a), maxBytes, size);
    }
}
