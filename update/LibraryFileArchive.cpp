// LibraryFileArchive: a received library file's archive extracted, checked against the server's manifest and put in its place.
#include "update/LibraryFileArchive.h"

#include "update/FileReplacement.h"
#include "update/NoFollowFolder.h"
#include "update/TemporaryFolder.h"
#include "update/UpdatePrivate.h"

#include "manifest/Dictionary.h"
#include "manifest/FolderManifest.h"
#include "zip/platform/FileDescriptor.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Outcome = LibraryFileArchive::Outcome;

namespace {

Outcome failed(StatusMessage message)
{
    return {Outcome::Kind::Failed, std::move(message)};
}

Outcome archiveError(const QString& message)
{
    return failed(StatusMessage::text(MessageKey::kError, {message}));
}

Outcome extractionFailed(const QString& rawPath, const QString& message)
{
    return failed(StatusMessage::text(MessageKey::kExtractionFailed, {rawPath, message}));
}

Outcome cannotWrite(int error)
{
    return failed(StatusMessage::withSuffix(MessageKey::kErrorWritingFile, UpdatePrivate::reason(error)));
}

Outcome wrongSize(const QString& rawPath, quint64 size, const ExpectedFile& expected)
{
    return extractionFailed(
        rawPath, QStringLiteral("The file has %1 bytes where the list of files gives %2").arg(size).arg(expected.size));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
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

// The member's data fork, extracted into its own folder, copied into a new
// copy beside destination and hashed on the way; renamed into place only
// when it is what the manifest says.
Outcome placeChecked(const QString& extracted, const QString& rawPath, const ExpectedFile& expected,
                     const QString& root, const QStringList& parts)
{
    const int source = ::open(QFile::encodeName(extracted).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (source < 0 && errno == ELOOP)
        return extractionFailed(rawPath, QStringLiteral("The archive's member is a symbolic link, not a file"));
    if (source < 0)
        return extractionFailed(rawPath, QStringLiteral("The extracted file cannot be read"));
    const FileDescriptor closer(source);
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode))
        return extractionFailed(rawPath, QStringLiteral("The archive's member is not a regular file"));
    if (quint64(st.st_size) != expected.size) {
        return wrongSize(rawPath, quint64(st.st_size), expected);
    }

    int error = 0;
    const std::optional<NoFollowFolder> folder = NoFollowFolder::open(root, parts.mid(0, parts.size() - 1), true, error);
    if (!folder)
        return cannotWrite(error);
    // The copy keeps the member's permissions, and its owner can always
    // read and replace it.
    FileReplacement replacement(folder->fd(), parts.last(), (st.st_mode & 0777) | 0600);

    Md5 md5;
    if (!replacement.copyFrom(source, &md5))
        return cannotWrite(replacement.error());
    if (replacement.written() != expected.size || md5.result() != expected.digest)
        return extractionFailed(rawPath, QStringLiteral("The file's MD5 digest is not the one the list of files gives"));
    // Without fsync: should the system go down before the data reaches the
    // disk, the next run's scan finds the digest wrong and fetches the file
    // again.
    if (!replacement.commit(false))
        return cannotWrite(replacement.error());
    return {};
}

Outcome extractAndPlace(const QString& archiveFile, const ExpectedFile& expected, const QString& extractionFolder,
                        const QString& root, const QStringList& parts)
{
    ZipArchive archive;
    if (!archive.Open(UpdatePrivate::zipItem(archiveFile), false))
        return archiveError(UpdatePrivate::zipMessage(archive.ErrorMessage()));
    if (archive.EntryCount() < 1)
        return archiveError(QLatin1String(UpdatePrivate::kArchiveHasNoMember));
    const std::shared_ptr<ZipEntry> entry = archive.Entry(1);
    const QString rawPath = UpdatePrivate::zipMessage(entry->RawPath());

    // Refused before anything is written: a folder, a link, or a member
    // whose size alone shows it is not the file (a declared size far beyond
    // the file's would otherwise fill the disk first).
    if (entry->IsDirectory())
        return extractionFailed(rawPath, QStringLiteral("The archive's member is a folder, not a file"));
    if (((entry->ExternalFileAttributes() >> 16) & S_IFMT) == S_IFLNK)
        return extractionFailed(rawPath, QStringLiteral("The archive's member is a symbolic link, not a file"));
    if (entry->Size() != expected.size) {
        return wrongSize(rawPath, entry->Size(), expected);
    }

    std::optional<FolderItem> destination;
    if (!extractionFolder.isEmpty())
        destination = entry->MakeDestination(UpdatePrivate::zipItem(extractionFolder), false);
    if (!entry->Extract(destination ? &*destination : nullptr))
        return extractionFailed(rawPath, UpdatePrivate::zipMessage(entry->ErrorMessage()));
    if (!archive.Close())
        return archiveError(UpdatePrivate::zipMessage(archive.ErrorMessage()));
    return placeChecked(UpdatePrivate::pathOf(*destination), rawPath, expected, root, parts);
}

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
        const int high = hexDigit(digest->at(2 * i));
        const int low = hexDigit(digest->at(2 * i + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        expected.digest[std::size_t(i)] = std::uint8_t(high << 4 | low);
    }
    return expected;
}

Outcome LibraryFileArchive::install(const QString& archiveFile, const QString& manifestPath,
                                    const ExpectedFile& expected, const FolderManifest& local,
                                    TemporaryFolder& temporary)
{
    // Its place first: missing folders on the way are made, a folder
    // standing under another letter case takes the path's, and a path that
    // cannot be placed below the root (or passes through a link) stops the
    // stage.
    if (!local.getLocalFolderItem(manifestPath) || !local.pRootFolderItem)
        return {Outcome::Kind::NoPlace, {}};
    const QStringList parts = manifestPath.split(u'/').mid(1);

    const QString extractionFolder = temporary.newFolder(QStringLiteral("file")).value_or(QString());
    Outcome outcome;
    try {
        outcome = extractAndPlace(archiveFile, expected, extractionFolder, *local.pRootFolderItem, parts);
    } catch (const std::exception&) {
        outcome = archiveError(QStringLiteral("Unexpected error (exception)"));
    }
    if (!extractionFolder.isEmpty())
        temporary.removeFolder(extractionFolder);
    return outcome;
}
