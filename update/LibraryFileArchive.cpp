// LibraryFileArchive: a received library file's archive extracted, checked against the server's manifest and put in its place.
#include "update/LibraryFileArchive.h"

#include "update/FileReplacement.h"
#include "update/UpdatePrivate.h"

#include "manifest/Dictionary.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/SeqDataOutputStream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>

#include <sys/stat.h>

using Outcome = LibraryFileArchive::Outcome;

namespace {

Outcome failed(StatusMessage message, int error = 0)
{
    return {Outcome::Kind::Failed, std::move(message), error};
}

Outcome archiveError(const QString& message)
{
    return failed(StatusMessage::text(MessageKey::kError, {message}));
}

Outcome extractionFailed(const QString& rawPath, const QString& message)
{
    return failed(StatusMessage::text(MessageKey::kExtractionFailed, {rawPath, message}));
}

Outcome wrongSize(const QString& rawPath, quint64 size, const ExpectedFile& expected)
{
    return extractionFailed(
        rawPath, QStringLiteral("The file has %1 bytes where the list of files gives %2").arg(size).arg(expected.size));
}

Outcome cannotWrite(int error)
{
    return failed(StatusMessage::withSuffix(MessageKey::kErrorWritingFile, UpdatePrivate::reason(error)), error);
}

std::optional<quint64> wholeSize(const Value* value)
{
    if (!value)
        return std::nullopt;
    if (const qint64* whole = value->as<qint64>())
        return *whole >= 0 ? std::optional<quint64>(quint64(*whole)) : std::nullopt;
    const double* real = value->as<double>();
    if (real && std::isfinite(*real) && *real >= 0 && *real < 9007199254740992.0 && std::trunc(*real) == *real)
        return quint64(*real);
    return std::nullopt;
}

// Where the zip component writes the member's data: the new copy beside the
// file, hashed on the way.
class CheckedCopy : public SeqDataOutputStream {
public:
    CheckedCopy(FileReplacement& copy, Md5& md5)
        : m_copy(copy)
        , m_md5(md5)
    {
    }

    void ClearError() override {}
    bool Close() override { return m_copy.error() == 0; }
    bool Flush() override { return m_copy.error() == 0; }
    void GetErrorDescription(std::int64_t& code, std::string& message) override
    {
        code = m_copy.error();
        message = code == 0 ? std::string() : UpdatePrivate::reason(m_copy.error()).toStdString();
    }
    bool Open() override { return m_copy.error() == 0; }
    void PreAllocate(std::uint64_t) override {}
    // The data fork is written whole; only MacBinary data, which is not
    // asked for, skips.
    bool Skip(std::uint64_t) override { return false; }
    bool Write(std::string_view data) override
    {
        m_md5.addData(data.data(), data.size());
        return m_copy.write(data.data(), data.size());
    }

private:
    FileReplacement& m_copy;
    Md5& m_md5;
};

} // namespace

std::optional<ExpectedFile> ExpectedFile::of(const Value* entry)
{
    const Dictionary* record = entry ? entry->dictionary() : nullptr;
    if (!record)
        return std::nullopt;
    const std::optional<quint64> size = wholeSize(record->value(u"size"));
    const Value* digestValue = record->value(u"digest");
    const QString* digest = digestValue ? digestValue->as<QString>() : nullptr;
    if (!size || !digest || digest->size() != 32)
        return std::nullopt;
    ExpectedFile expected;
    expected.size = *size;
    for (int i = 0; i < 16; ++i) {
        const int high = UpdatePrivate::hexValue(digest->at(2 * i).unicode());
        const int low = UpdatePrivate::hexValue(digest->at(2 * i + 1).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        expected.digest[std::size_t(i)] = std::uint8_t(high << 4 | low);
    }
    return expected;
}

LibraryFileArchive::LibraryFileArchive(const ComparedFolder& folder, const NoFollowFolder& product)
    : m_folder(folder)
    , m_product(product)
{
}

LibraryFileArchive::~LibraryFileArchive() = default;

const NoFollowFolder* LibraryFileArchive::folderFor(const QStringList& folders, int& error)
{
    if (m_lastFolder && folders == m_lastFolders)
        return &*m_lastFolder;
    m_lastFolder.reset();
    m_lastFolder = NoFollowFolder::below(m_product.fd(), folders, NoFollowFolder::Missing::MakeOrRespell, error);
    m_lastFolders = folders;
    return m_lastFolder ? &*m_lastFolder : nullptr;
}

Outcome LibraryFileArchive::install(const QString& archiveFile, const QString& manifestPath, const ExpectedFile& expected)
{
    QStringList folders = manifestPath.split(u'/');
    const bool plain = folders.size() >= 2 && folders.first().isEmpty()
        && std::all_of(folders.begin() + 1, folders.end(), NoFollowFolder::isPlainName);
    if (!plain)
        return {Outcome::Kind::NoPlace, {}};
    folders.removeFirst();
    const QString name = folders.takeLast();
    // Its place first: missing folders on the way are made, a folder
    // standing under another letter case takes the path's, and a link on the
    // way stops the stage.
    int error = 0;
    const NoFollowFolder* folder = folderFor(folders, error);
    if (!folder && error == ELOOP)
        return {Outcome::Kind::NoPlace, {}};

    try {
        ZipArchive archive;
        if (!archive.Open(UpdatePrivate::zipItem(archiveFile), false))
            return archiveError(UpdatePrivate::zipMessage(archive.ErrorMessage()));
        if (archive.EntryCount() < 1)
            return archiveError(QLatin1String(UpdatePrivate::kArchiveHasNoMember));
        const std::shared_ptr<ZipEntry> entry = archive.Entry(1);
        const QString rawPath = UpdatePrivate::zipMessage(entry->RawPath());

        // Refused before anything is written: a folder, a link, or a member
        // whose size alone shows it is not the file (a declared size far
        // beyond the file's would otherwise fill the disk first).
        if (entry->IsDirectory())
            return extractionFailed(rawPath, QStringLiteral("The archive's member is a folder, not a file"));
        if (((entry->ExternalFileAttributes() >> 16) & S_IFMT) == S_IFLNK)
            return extractionFailed(rawPath, QStringLiteral("The archive's member is a symbolic link, not a file"));
        if (entry->Size() != expected.size)
            return wrongSize(rawPath, entry->Size(), expected);

        if (!folder)
            return cannotWrite(error);
        FileReplacement copy(folder->fd(), name);
        if (copy.error() != 0)
            return cannotWrite(copy.error());
        Md5 md5;
        CheckedCopy data(copy, md5);
        std::optional<MemoryBlock> macBinary;
        if (!entry->Extract(false, &data, nullptr, macBinary)) {
            if (copy.error() != 0)
                return cannotWrite(copy.error());
            return extractionFailed(rawPath, UpdatePrivate::zipMessage(entry->ErrorMessage()));
        }
        if (!archive.Close())
            return archiveError(UpdatePrivate::zipMessage(archive.ErrorMessage()));
        if (copy.written() != expected.size)
            return wrongSize(rawPath, copy.written(), expected);
        if (md5.result() != expected.digest)
            return extractionFailed(rawPath, QStringLiteral("The file's MD5 digest is not the one the list of files gives"));
        // Into the folder the comparison read, or not at all: a disk gone
        // meanwhile (even one unmounted lazily, whose folder this process
        // still holds) leaves the path leading elsewhere, and one that fails
        // leaves it not to be looked up.
        switch (m_folder.holds(error)) {
        case ComparedFolder::Found::Same:
        case ComparedFolder::Found::Refused:
            break;
        case ComparedFolder::Found::Changed:
            return {Outcome::Kind::FolderChanged, {}};
        case ComparedFolder::Found::Failing:
            return {Outcome::Kind::FolderFailing, {}, error};
        }
        // Without fsync: should the system go down before the data reaches
        // the disk, the next run's scan finds the digest wrong and fetches
        // the file again.
        if (!copy.commit(false))
            return cannotWrite(copy.error());
        return {};
    } catch (const std::exception&) {
        return archiveError(QStringLiteral("Unexpected error (exception)"));
    }
}
