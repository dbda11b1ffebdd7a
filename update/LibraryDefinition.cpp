// LibraryDefinition: the Summary page's work: the placeholder objects copied and "library.txt" composed from the partials.
#include "update/LibraryDefinition.h"

#include "update/FileReplacement.h"
#include "update/NoFollowFolder.h"
#include "update/UpdatePrivate.h"

#include <QFile>

#include <cerrno>
#include <iterator>

namespace {

// The folder below the product folder that receives the placeholder copies; its name also starts
// the path of every placeholder failure.
constexpr char kObjectFolder[] = "quillmandrel";

// The seasonal partial of each value of Seasons; any other value has none.
constexpr std::pair<const char*, const char*> kSeasonalPartials[] = {
    {"xplane", "seasonal_xplane.txt"},       {"fourseasons", "seasonal_fourseasons.txt"},
    {"sam", "seasonal_sam.txt"},             {"terramaxx", "seasonal_terramaxx.txt"},
    {"xambience", "seasonal_xambience.txt"},
};

bool is(const QString& value, const char* text)
{
    // The whole string is compared, ignoring case: "Visible" matches "visible", but "visible "
    // does not.
    return value.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

InstallFailure writeFailure(const QString& path, int error)
{
    return {path, StatusMessage::withSuffix(MessageKey::kErrorWritingFile, UpdatePrivate::reason(error))};
}

} // namespace

LibraryDefinition::LibraryDefinition(LibrarySettings settings, const ComparedFolder* compared)
    : m_settings(std::move(settings))
    , m_compared(compared)
{
}

LibraryDefinition::Product LibraryDefinition::openProductFolder() const
{
    Product product;
    // Without a comparison, the settings' path is opened directly and found stays Same, so
    // folderLost never objects; an open that fails shows up later through product.error.
    if (!m_compared) {
        product.folder = NoFollowFolder::open(m_settings.productFolder, {}, false, product.error);
        return product;
    }
    // The folder the comparison read, made by the install stage if it was
    // missing then; one that refuses the user still serves to read.
    ComparedFolder compared = *m_compared;
    product.found = compared.open(false, product.folder, product.error);
    return product;
}

std::optional<InstallFailure> LibraryDefinition::folderLost(ComparedFolder::Found found, int error) const
{
    // Refused passes like Same, because a folder that refuses the user can still be read and
    // written through the open descriptor.
    switch (found) {
    case ComparedFolder::Found::Same:
    case ComparedFolder::Found::Refused:
        return std::nullopt;
    case ComparedFolder::Found::Changed:
        return folderChanged();
    case ComparedFolder::Found::Failing:
        return writeFailure(QStringLiteral("/library.txt"), error);
    }
    // Reached only for a value outside the four enumerators, which is treated as a changed folder.
    return folderChanged();
}

InstallFailure LibraryDefinition::folderChanged() const
{
    // Without a comparison the folder's path in the message is empty.
    return {QStringLiteral("/library.txt"),
            StatusMessage::text(MessageKey::kErrorLibraryFolderChanged, {m_compared ? m_compared->path() : QString()})};
}

QList<InstallFailure> LibraryDefinition::build() const
{
    const Product product = openProductFolder();
    // This first check runs before anything is written, so a changed folder gets neither
    // placeholders nor a definition.
    if (const std::optional<InstallFailure> lost = folderLost(product.found, product.error))
        return {*lost};
    // Placeholder failures do not stop the definition; they are collected, and later failures are
    // appended after them.
    QList<InstallFailure> failures = copyPlaceholders(product);
    InstallFailure incomplete;
    const std::optional<QByteArray> text = compose(product, incomplete);
    if (!text) {
        failures.append(incomplete);
        return failures;
    }
    // Starts as the open's errno, so a product folder that never opened is reported with its own
    // reason.
    int error = product.error;
    if (product.folder) {
        FileReplacement libraryFile(product.folder->fd(), QStringLiteral("library.txt"));
        // To the disk before the rename: X-Plane reads it, and nothing
        // checks it the way the scan checks library files.
        if (libraryFile.write(*text) && libraryFile.sync()) {
            // Put in place only where the comparison's folder still is.
            int failure = 0;
            // The second check, just before the rename; with no comparison the folder counts as
            // the Same.
            const ComparedFolder::Found found = m_compared ? m_compared->holds(failure) : ComparedFolder::Found::Same;
            if (const std::optional<InstallFailure> lost = folderLost(found, failure)) {
                failures.append(*lost);
                return failures;
            }
            if (libraryFile.commit(false))
                return failures;
        }
        // A write, sync or commit that fails leaves the old "library.txt" in place, with the errno
        // taken from the replacement.
        error = libraryFile.error();
    }
    failures.append(writeFailure(QStringLiteral("/library.txt"), error));
    return failures;
}

QList<InstallFailure> LibraryDefinition::copyPlaceholders() const
{
    const Product product = openProductFolder();
    if (const std::optional<InstallFailure> lost = folderLost(product.found, product.error))
        return {*lost};
    return copyPlaceholders(product);
}

QList<InstallFailure> LibraryDefinition::copyPlaceholders(const Product& product) const
{
    QList<InstallFailure> failures;
    const QString objects = QStringLiteral("/") + QLatin1String(kObjectFolder);
    int error = product.error;
    // The object folder is made when it is missing; when the product folder did not open, error
    // keeps that open's errno for the failure.
    const std::optional<NoFollowFolder> target =
        product.folder ? NoFollowFolder::below(product.folder->fd(), {QLatin1String(kObjectFolder)},
                                               NoFollowFolder::Missing::Make, error)
                       : std::nullopt;
    if (!target) {
        failures.append(writeFailure(objects, error));
        return failures;
    }
    // Any value other than "visible", in any letter case, picks the invisible set.
    const bool visible = is(m_settings.backupLibraries, "visible");
    // The source set may be missing (Missing::Fail); each name is then removed from the object
    // folder below.
    const std::optional<NoFollowFolder> source = NoFollowFolder::below(
        product.folder->fd(),
        {QStringLiteral("placeholders"), visible ? QStringLiteral("visible") : QStringLiteral("invisible")},
        NoFollowFolder::Missing::Fail, error);

    for (std::size_t i = 0; i < std::size(kPlaceholders); ++i) {
        const QString name = QLatin1String(kPlaceholders[i]);
        const QString path = objects + u'/' + name;
        // The invisible set has no decal.
        const bool inSet = visible || i > 0;
        const FileDescriptor file = inSet && source ? source->openFile(name, error) : FileDescriptor();
        if (file.IsValid()) {
            FileReplacement copy(target->fd(), name);
            // A copy that fails is listed, and the loop goes on with the next name.
            if (!copy.copyFrom(file.Get()) || !copy.commit(false))
                failures.append(writeFailure(path, copy.error()));
            continue;
        }
        // Not in the set, or the release has no such file: none is left.
        error = target->removeFile(name);
        // ENOENT means the file is already absent, which is the wanted result, so it is no
        // failure.
        if (error != 0 && error != ENOENT) {
            failures.append(
                {path, StatusMessage::withSuffix(MessageKey::kErrorDeletingFile, UpdatePrivate::reason(error))});
        }
    }
    return failures;
}

std::optional<QByteArray> LibraryDefinition::readPartial(const Product& product, const QString& name,
                                                         int& error) const
{
    // Seeded with the open's errno, so a product folder that is absent reports why.
    error = product.error;
    const std::optional<NoFollowFolder> partials =
        product.folder ? NoFollowFolder::below(product.folder->fd(), {QStringLiteral("partials")},
                                               NoFollowFolder::Missing::Fail, error)
                       : std::nullopt;
    if (!partials)
        return std::nullopt;
    // Bounded by kMaxPartialSize; a larger file comes back as none, like a missing one.
    return partials->readFile(name, kMaxPartialSize, error);
}

QByteArray LibraryDefinition::getPartial(const QString& name) const
{
    int error = 0;
    // Unlike build, copyPlaceholders and compose, this does not check how the compared folder was
    // found; only the bytes, or an empty array, come back.
    return readPartial(openProductFolder(), name, error).value_or(QByteArray());
}

std::optional<QByteArray> LibraryDefinition::compose(InstallFailure& failure) const
{
    const Product product = openProductFolder();
    if (const std::optional<InstallFailure> lost = folderLost(product.found, product.error)) {
        failure = *lost;
        return std::nullopt;
    }
    return compose(product, failure);
}

std::optional<QByteArray> LibraryDefinition::compose(const Product& product, InstallFailure& failure) const
{
    // The partials every definition takes. Without one (the downloads of a
    // first install onto a full disk stored none) X-Plane would get a
    // definition without its header or its exports.
    const auto required = [&](const QString& name) -> std::optional<QByteArray> {
        int error = 0;
        std::optional<QByteArray> partial = readPartial(product, name, error);
        if (!partial) {
            // The failure names "/partials/" and the file, followed by the system's reason, under
            // "library.txt".
            failure = {QStringLiteral("/library.txt"),
                       StatusMessage::text(MessageKey::kError,
                                           {QStringLiteral("/partials/") + name + UpdatePrivate::reason(error)})};
        }
        return partial;
    };
    // The others a setting chooses, which a release may lack.
    const auto optional = [&](const QString& name) {
        int error = 0;
        // A missing or unreadable optional partial adds nothing to the text.
        return readPartial(product, name, error).value_or(QByteArray());
    };
    std::optional<QByteArray> text = required(QStringLiteral("header.txt"));
    if (!text)
        return std::nullopt;
    // Only the first table entry whose value matches is used: seasons "SAM" adds
    // "seasonal_sam.txt", and a value that is not in the table adds none.
    for (const auto& [value, partial] : kSeasonalPartials) {
        if (is(m_settings.seasons, value)) {
            *text += optional(QLatin1String(partial));
            break;
        }
    }
    const std::optional<QByteArray> exports = required(QStringLiteral("library.txt"));
    if (!exports)
        return std::nullopt;
    *text += *exports;
    // Every value but "disabled", in any letter case, includes the backup partial.
    if (!is(m_settings.backupLibraries, "disabled"))
        *text += optional(QStringLiteral("backup_library.txt"));
    if (m_settings.staticAircraft)
        *text += optional(QStringLiteral("extend_static_aircraft.txt"));
    if (m_settings.hdForests)
        *text += optional(QStringLiteral("extend_forests.txt"));
    return text;
}
