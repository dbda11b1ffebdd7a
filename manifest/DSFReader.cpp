// DSFReader: the library's object paths named in an X-Plane DSF scenery file.
#include "manifest/DSFReader.h"

#include "manifest/DSFReaderPrivate.h"
#include "manifest/DiskPath.h"
#include "manifest/FileCloserPrivate.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atom ids as little-endian 32-bit values ("NFED" and "TJBO" on disk).
constexpr std::uint32_t kDEFN = 0x4445464E;
constexpr std::uint32_t kOBJT = 0x4F424A54;
constexpr int kHeaderSize = 8;
// The MD5 digest of everything before it, which ends a DSF file.
constexpr int kDigestSize = 16;
constexpr char kPrefix[] = "quillmandrel/";
constexpr qsizetype kPrefixLength = 13;
constexpr std::size_t kChunkSize = 64 * 1024;
// What is passed over between two looks at the cancel flag.
constexpr qint64 kSkipStep = qint64(1) << 20;
// A 7-Zip archive begins with these bytes.
constexpr unsigned char kSevenZipSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// What one compressed DSF file may give at most. The object table stands near
// the start of a DSF file (after its header atom), so this is far more than
// any scenery needs, and a small archive that would decode to gigabytes is
// read no further.
constexpr qint64 kMaxDecompressedBytes = qint64(64) << 20;

std::uint32_t littleEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool isSet(const std::atomic_bool* flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// The file itself, read by position: passing over costs nothing.
class FileSource final : public DSFByteSource {
public:
    FileSource(int fd, qint64 size) : m_fd(fd), m_size(size) {}

    qint64 read(void* data, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got =
                ::pread(m_fd, static_cast<char*>(data) + done, size - done, off_t(m_offset + qint64(done)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                m_failed = true;
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        m_offset += qint64(done);
        return qint64(done);
    }

    qint64 skip(qint64 count) override
    {
        const qint64 passed = std::clamp<qint64>(m_size - m_offset, 0, count);
        m_offset += passed;
        return passed;
    }

    bool failed() const override { return m_failed; }

private:
    int m_fd;
    qint64 m_size; // as the file was when opened
    qint64 m_offset = 0;
    bool m_failed = false;
};

// Collects the zero-ended strings of a table fed in chunks.
class StringTable {
public:
    explicit StringTable(QStringList& paths) : m_paths(paths) {}

    void feed(const char* data, std::size_t size)
    {
        const char* const end = data + size;
        while (data < end) {
            const char* zero = static_cast<const char*>(std::memchr(data, 0, std::size_t(end - data)));
            append(data, (zero ? zero : end) - data);
            if (!zero)
                return;
            finishPiece();
            data = zero + 1;
        }
    }

    // The bytes after the last zero, when the table is cut short, are a piece too.
    void finish()
    {
        if (!m_piece.isEmpty() || m_overlong)
            finishPiece();
    }

private:
    void append(const char* data, qsizetype size)
    {
        if (m_overlong)
            return;
        if (m_piece.size() + size > DSFReader::kMaxObjectPathBytes + 12) {
            m_overlong = true;
            m_piece.clear();
            return;
        }
        m_piece.append(data, size);
    }

    void finishPiece()
    {
        if (!m_overlong && m_piece.size() >= kPrefixLength
            && qstrnicmp(m_piece.constData(), kPrefix, kPrefixLength) == 0)
            m_paths.append(QString::fromUtf8(m_piece.constData() + 12, m_piece.size() - 12));
        m_piece.clear();
        m_overlong = false;
    }

    QStringList& m_paths;
    QByteArray m_piece;
    bool m_overlong = false;
};

// Reads the atoms after the 12-byte header up to the first OBJT at or after
// DEFN and collects its strings; gives load's result.
int readObjectTable(DSFByteSource& source, QStringList& paths, const std::atomic_bool* cancel)
{
    // Atoms follow one another to the end of the file. Once DEFN is met its
    // own length is not a bound: headers are read on until the first OBJT.
    bool inDefinitions = false;
    qint64 objectTable = -1; // content length of the first OBJT
    while (objectTable < 0) {
        if (isSet(cancel))
            return DSFReader::kCancelled;
        unsigned char atom[kHeaderSize];
        const qint64 got = source.read(atom, kHeaderSize);
        if (got < kHeaderSize) {
            if (source.failed())
                return DSFReader::kCannotRead;
            // The end between two atoms, or within a header.
            return got == 0 ? DSFReader::kRead : DSFReader::kMalformed;
        }
        const std::uint32_t id = littleEndian32(atom);
        const std::int32_t length = std::int32_t(littleEndian32(atom + 4));
        // The digest that ends a DSF file reads as a header (the file's atoms
        // end there) with its last 8 bytes after it; as any other header, its
        // length may be shorter than the header itself or run past the end.
        if (length < kHeaderSize) {
            // Nothing after an atom shorter than its head can be found.
            unsigned char rest[kDigestSize - kHeaderSize + 1];
            const qint64 left = source.read(rest, sizeof rest);
            if (source.failed())
                return DSFReader::kCannotRead;
            return left == kDigestSize - kHeaderSize ? DSFReader::kRead : DSFReader::kMalformed;
        }
        const qint64 content = qint64(length) - kHeaderSize;
        if (!inDefinitions && id == kDEFN) {
            inDefinitions = true;
        } else if (inDefinitions && id == kOBJT) {
            objectTable = content;
        } else {
            for (qint64 passed = 0; passed < content;) {
                if (isSet(cancel))
                    return DSFReader::kCancelled;
                const qint64 step = std::min(content - passed, kSkipStep);
                const qint64 skipped = source.skip(step);
                passed += skipped;
                if (skipped < step) {
                    if (source.failed())
                        return DSFReader::kCannotRead;
                    return passed == kDigestSize - kHeaderSize ? DSFReader::kRead : DSFReader::kMalformed;
                }
            }
        }
    }

    // The strings of the first OBJT, as far as the file holds them.
    StringTable table(paths);
    std::vector<char> chunk(kChunkSize);
    while (objectTable > 0) {
        if (isSet(cancel))
            return DSFReader::kCancelled;
        const qint64 want = std::min<qint64>(objectTable, qint64(kChunkSize));
        const qint64 got = source.read(chunk.data(), std::size_t(want));
        table.feed(chunk.data(), std::size_t(got));
        objectTable -= got;
        if (got < want) {
            table.finish();
            return source.failed() ? DSFReader::kCannotRead : DSFReader::kMalformed;
        }
    }
    table.finish();
    return DSFReader::kRead;
}

} // namespace

DSFReader::DSFReader(std::optional<QString> file)
    : pFolderItem(std::move(file))
{
}

void DSFReader::clear()
{
    pQMDObjectPaths.clear();
}

int DSFReader::load()
{
    if (!pFolderItem)
        return kCannotOpen;
    if (isSet(m_cancel))
        return kCancelled;
    // O_NONBLOCK: a FIFO named like a DSF file must not stall the scan.
    const int fd = ::open(DiskPath::bytes(*pFolderItem).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kCannotOpen;
    const FileCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return kCannotOpen;

    std::unique_ptr<DSFByteSource> source = std::make_unique<FileSource>(fd, qint64(st.st_size));
    unsigned char header[12];
    qint64 got = source->read(header, sizeof header);
    if (got >= qint64(sizeof kSevenZipSignature) && std::memcmp(header, kSevenZipSignature, sizeof kSevenZipSignature) == 0) {
        SevenZipOpening opening = SevenZipOpening::Unreadable;
        source = openSevenZipMember(fd, kMaxDecompressedBytes, opening);
        if (!source)
            return opening == SevenZipOpening::NoFile ? kNotDSF : kCannotRead;
        got = source->read(header, sizeof header);
    }
    if (got < qint64(sizeof header) && source->failed())
        return kCannotRead;
    if (got < 8 || std::memcmp(header, "XPLNEDSF", 8) != 0)
        return kNotDSF;
    if (got < 12 || std::int32_t(littleEndian32(header + 8)) != 1)
        return kOtherVersion;
    // Paths are kept only from a reading that was not cancelled.
    QStringList found;
    const int result = readObjectTable(*source, found, m_cancel);
    if (result != kCancelled)
        pQMDObjectPaths += found;
    return result;
}
