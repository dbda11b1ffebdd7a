// DSFReader: the library's object paths named in an X-Plane DSF scenery file.
#include "manifest/DSFReader.h"

#include "manifest/DSFReaderPrivate.h"
#include "manifest/DiskPath.h"
#include "manifest/FileCloserPrivate.h"
#include "manifest/Md5.h"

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
constexpr qint64 kFileHeaderSize = 12;
constexpr qint64 kHeaderSize = 8;
// The MD5 digest of everything before it, which ends a DSF file.
constexpr qint64 kDigestSize = 16;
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
    qint64 size() const override { return m_size; }
    bool skipsWithoutReading() const override { return true; }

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

// Reads size bytes from source's position in chunks, handing each to take;
// kRead when they are all there.
template <typename Take>
int readInChunks(DSFByteSource& source, qint64 size, const std::atomic_bool* cancel, Take take)
{
    std::vector<char> chunk(kChunkSize);
    while (size > 0) {
        if (isSet(cancel))
            return DSFReader::kCancelled;
        const qint64 want = std::min<qint64>(size, qint64(kChunkSize));
        const qint64 got = source.read(chunk.data(), std::size_t(want));
        take(chunk.data(), std::size_t(got));
        size -= got;
        if (got < want)
            return source.failed() ? DSFReader::kCannotRead : DSFReader::kMalformed;
    }
    return DSFReader::kRead;
}

// The strings of an object table of size bytes, read from source's
// position, as far as they are there.
int readStrings(DSFByteSource& source, qint64 size, QStringList& paths, const std::atomic_bool* cancel)
{
    StringTable table(paths);
    const int result =
        readInChunks(source, size, cancel, [&](const char* data, std::size_t got) { table.feed(data, got); });
    table.finish();
    return result;
}

// Not one of load's results: the atoms end where the digest begins, and
// none is an object table.
constexpr int kNoTable = 0;

// Reads the atoms after the 12-byte header up to the first OBJT at or after
// DEFN and collects its strings; gives load's result, or kNoTable. The
// atoms must end exactly where the 16-byte digest that ends the file
// begins: an atom that runs into it is damaged, and so is a file whose
// atoms end before or after it. Where passing over costs nothing, the atoms
// after the table are followed to the digest too; in a 7-Zip archive that
// would take decoding the whole of what is often a large mesh, so there the
// reading ends with the table, which must end before the digest, as every
// atom before it must.
int readObjectTable(DSFByteSource& source, QStringList& paths, const std::atomic_bool* cancel)
{
    const qint64 size = source.size();
    const qint64 atomsEnd = size - kDigestSize;
    qint64 offset = kFileHeaderSize;
    // Atoms follow one another to the digest. Once DEFN is met its own
    // length is no bound: headers are read on until the first OBJT.
    bool inDefinitions = false;
    bool tableRead = false;
    while (offset != atomsEnd) {
        if (isSet(cancel))
            return DSFReader::kCancelled;
        // A head that would run into the digest, or no room for a digest.
        if (atomsEnd - offset < kHeaderSize)
            return DSFReader::kMalformed;
        unsigned char atom[kHeaderSize];
        if (source.read(atom, kHeaderSize) < kHeaderSize)
            return source.failed() ? DSFReader::kCannotRead : DSFReader::kMalformed;
        const std::uint32_t id = littleEndian32(atom);
        const std::int32_t length = std::int32_t(littleEndian32(atom + 4));
        // Nothing after an atom shorter than its own head can be found.
        if (length < kHeaderSize)
            return DSFReader::kMalformed;
        const qint64 atomEnd = offset + length;
        if (!inDefinitions && id == kDEFN) {
            // Its atoms follow, each judged on its own.
            inDefinitions = true;
            offset += kHeaderSize;
        } else if (inDefinitions && id == kOBJT && !tableRead) {
            // A table cut short still gives what the file holds of it.
            const qint64 held = std::min<qint64>(length - kHeaderSize, size - offset - kHeaderSize);
            const int result = readStrings(source, held, paths, cancel);
            if (result != DSFReader::kRead)
                return result;
            if (atomEnd > atomsEnd)
                return DSFReader::kMalformed;
            tableRead = true;
            offset = atomEnd;
            if (!source.skipsWithoutReading())
                return DSFReader::kRead;
        } else {
            if (atomEnd > atomsEnd)
                return DSFReader::kMalformed;
            for (qint64 passed = 0; passed < length - kHeaderSize;) {
                if (isSet(cancel))
                    return DSFReader::kCancelled;
                const qint64 step = std::min(length - kHeaderSize - passed, kSkipStep);
                const qint64 skipped = source.skip(step);
                passed += skipped;
                if (skipped < step)
                    return source.failed() ? DSFReader::kCannotRead : DSFReader::kMalformed;
            }
            offset = atomEnd;
        }
    }
    return tableRead ? DSFReader::kRead : kNoTable;
}

// Whether the 16 bytes after the first length bytes of source (read from
// its start) are the MD5 digest of those bytes: kRead when they are,
// kMalformed when not.
int checkDigest(DSFByteSource& source, qint64 length, const std::atomic_bool* cancel)
{
    Md5 md5;
    const int result =
        readInChunks(source, length, cancel, [&](const char* data, std::size_t got) { md5.addData(data, got); });
    if (result != DSFReader::kRead)
        return result;
    unsigned char digest[kDigestSize];
    if (source.read(digest, kDigestSize) < kDigestSize)
        return source.failed() ? DSFReader::kCannotRead : DSFReader::kMalformed;
    const Md5::Digest computed = md5.result();
    return std::memcmp(computed.data(), digest, kDigestSize) == 0 ? DSFReader::kRead : DSFReader::kMalformed;
}

// The DSF file open on fd from its start: the file itself, or the file
// inside the 7-Zip archive it is (packed). Null, with the result of load,
// when there is nothing to read.
std::unique_ptr<DSFByteSource> openAtStart(int fd, qint64 fileSize, bool packed, int& result)
{
    if (!packed)
        return std::make_unique<FileSource>(fd, fileSize);
    SevenZipOpening opening = SevenZipOpening::Unreadable;
    std::unique_ptr<DSFByteSource> source;
    if (::lseek(fd, 0, SEEK_SET) == 0)
        source = openSevenZipMember(fd, kMaxDecompressedBytes, opening);
    if (!source)
        result = opening == SevenZipOpening::NoFile ? DSFReader::kNotDSF : DSFReader::kCannotRead;
    return source;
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

    unsigned char header[kFileHeaderSize];
    const qint64 fileSize = qint64(st.st_size);
    qint64 got = FileSource(fd, fileSize).read(header, sizeof header);
    const bool packed = got >= qint64(sizeof kSevenZipSignature)
                        && std::memcmp(header, kSevenZipSignature, sizeof kSevenZipSignature) == 0;
    int result = kRead;
    std::unique_ptr<DSFByteSource> source = openAtStart(fd, fileSize, packed, result);
    if (!source)
        return result;
    got = source->read(header, sizeof header);
    if (got < qint64(sizeof header) && source->failed())
        return kCannotRead;
    // Too short for its signature, a file (a copy cut short or still under
    // way) may yet be a DSF file: what it names is not known.
    if (got < 8)
        return kMalformed;
    if (std::memcmp(header, "XPLNEDSF", 8) != 0)
        return kNotDSF;
    if (got < kFileHeaderSize || std::int32_t(littleEndian32(header + 8)) != 1)
        return kOtherVersion;
    // Where the atoms end is judged by the file's length; an archive that
    // does not give it leaves a file that cannot be judged whole.
    if (source->size() < 0)
        return kCannotRead;
    // Paths are kept only from a reading that was not cancelled.
    QStringList found;
    result = readObjectTable(*source, found, m_cancel);
    if (result == kNoTable) {
        // Without a table the file names nothing, which holds only when it
        // is whole. What stands where the digest should may still be an
        // atom cut short 16 bytes after its start, so the digest itself is
        // checked, over the file read anew.
        source.reset();
        source = openAtStart(fd, fileSize, packed, result);
        if (source)
            result = checkDigest(*source, source->size() - kDigestSize, m_cancel);
    }
    if (result != kCancelled)
        pQMDObjectPaths += found;
    return result;
}
