// DSFReader: the library's object paths named in an X-Plane DSF scenery file.
#include "manifest/DSFReader.h"

#include "manifest/DSFReaderPrivate.h"
#include "manifest/DiskPath.h"
#include "manifest/FileCloserPrivate.h"

#include <QByteArray>

#include <algorithm>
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
constexpr char kPrefix[] = "quillmandrel/";
constexpr qsizetype kPrefixLength = 13;
constexpr std::size_t kChunkSize = 64 * 1024;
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

// Reads up to size bytes at offset; fewer only at the end of the file.
qint64 readAt(int fd, void* data, std::size_t size, qint64 offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, static_cast<char*>(data) + done, size - done, off_t(offset + qint64(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    return qint64(done);
}

// The file itself, read by position: passing over costs nothing.
class FileSource final : public DSFByteSource {
public:
    FileSource(int fd, qint64 offset) : m_fd(fd), m_offset(offset) {}

    qint64 read(void* data, std::size_t size) override
    {
        const qint64 got = readAt(m_fd, data, size, m_offset);
        m_offset += got;
        return got;
    }

    void skip(qint64 count) override { m_offset += count; }

private:
    int m_fd;
    qint64 m_offset;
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
// DEFN and collects its strings.
void readObjectTable(DSFByteSource& source, QStringList& paths)
{
    // Atoms follow one another to the end of the file. Once DEFN is met its
    // own length is not a bound: headers are read on until the first OBJT.
    bool inDefinitions = false;
    qint64 objectTable = -1; // content length of the first OBJT
    while (objectTable < 0) {
        unsigned char atom[kHeaderSize];
        if (source.read(atom, kHeaderSize) < kHeaderSize)
            return;
        const std::uint32_t id = littleEndian32(atom);
        const std::int32_t length = std::int32_t(littleEndian32(atom + 4));
        // A length below 8 passes over nothing.
        const qint64 content = length > kHeaderSize ? qint64(length) - kHeaderSize : 0;
        if (!inDefinitions && id == kDEFN)
            inDefinitions = true;
        else if (inDefinitions && id == kOBJT)
            objectTable = content;
        else
            source.skip(content); // beyond the end of the file, the next header read ends the reading
    }

    // The strings of the first OBJT, as far as the file holds them.
    StringTable table(paths);
    std::vector<char> chunk(kChunkSize);
    while (objectTable > 0) {
        const qint64 got = source.read(chunk.data(), std::size_t(std::min<qint64>(objectTable, qint64(kChunkSize))));
        if (got <= 0)
            break;
        table.feed(chunk.data(), std::size_t(got));
        objectTable -= got;
    }
    table.finish();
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
    // O_NONBLOCK: a FIFO named like a DSF file must not stall the scan.
    const int fd = ::open(DiskPath::bytes(*pFolderItem).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kCannotOpen;
    const FileCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return kCannotOpen;

    unsigned char header[12];
    qint64 got = readAt(fd, header, sizeof header, 0);
    std::unique_ptr<DSFByteSource> source;
    if (got >= qint64(sizeof kSevenZipSignature) && std::memcmp(header, kSevenZipSignature, sizeof kSevenZipSignature) == 0) {
        source = openSevenZipMember(fd, kMaxDecompressedBytes);
        if (!source)
            return kNotDSF;
        got = source->read(header, sizeof header);
    } else {
        source = std::make_unique<FileSource>(fd, got);
    }
    if (got < 8 || std::memcmp(header, "XPLNEDSF", 8) != 0)
        return kNotDSF;
    if (got < 12 || std::int32_t(littleEndian32(header + 8)) != 1)
        return kOtherVersion;
    readObjectTable(*source, pQMDObjectPaths);
    return kRead;
}
