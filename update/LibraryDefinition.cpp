// LibraryDefinition: the Summary page's work: the placeholder objects copied and "library.txt" composed from the partials.
#include "update/LibraryDefinition.h"

#include "update/FileReplacement.h"
#include "update/NoFollowFolder.h"
#include "update/UpdatePrivate.h"

#include <QFile>

#include <cerrno>
#include <iterator>

namespace {

constexpr char kObjectFolder[] = "quillmandrel";

// The seasonal partial of each value of Seasons; any other value has none.
constexpr std::pair<const char*, const char*> kSeasonalPartials[] = {
    {"xplane", "seasonal_xplane.txt"},       {"fourseasons", "seasonal_fourseasons.txt"},
    {"sam", "seasonal_sam.txt"},             {"terramaxx", "seasonal_terramaxx.txt"},
    {"xambience", "seasonal_xambience.txt"},
};

bool is(const QString& value, const char* text)
{
    return value.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

InstallFailure writeFailure(const QString& path, int error)
{
    return {path, StatusMessage::withSuffix(MessageKey::kErrorWritingFile, UpdatePrivate::reason(error))};
}

} // namespace

LibraryDefinition::LibraryDefinition(LibrarySettings settings)
    : m_settings(std::move(settings))
{
}

QList<InstallFailure> LibraryDefinition::build() const
{
    QList<InstallFailure> failures = copyPlaceholders();
    InstallFailure incomplete;
    const std::optional<QByteArray> text = compose(incomplete);
    if (!text) {
        failures.append(incomplete);
        return failures;
    }
    int error = 0;
    std::optional<NoFollowFolder> product = NoFollowFolder::open(m_settings.productFolder, {}, false, error);
    if (product) {
        FileReplacement libraryFile(product->fd(), QStringLiteral("library.txt"));
        // To the disk before the rename: X-Plane reads it, and nothing
        // checks it the way the scan checks library files.
        if (libraryFile.write(*text) && libraryFile.commit(true))
            return failures;
        error = libraryFile.error();
    }
    failures.append(writeFailure(QStringLiteral("/library.txt"), error));
    return failures;
}

QList<InstallFailure> LibraryDefinition::copyPlaceholders() const
{
    QList<InstallFailure> failures;
    const QString objects = QStringLiteral("/") + QLatin1String(kObjectFolder);
    int error = 0;
    const std::optional<NoFollowFolder> target =
        NoFollowFolder::open(m_settings.productFolder, {QLatin1String(kObjectFolder)}, true, error);
    if (!target) {
        failures.append(writeFailure(objects, error));
        return failures;
    }
    const bool visible = is(m_settings.backupLibraries, "visible");
    const std::optional<NoFollowFolder> source = NoFollowFolder::open(
        m_settings.productFolder,
        {QStringLiteral("placeholders"), visible ? QStringLiteral("visible") : QStringLiteral("invisible")}, false,
        error);

    for (std::size_t i = 0; i < std::size(kPlaceholders); ++i) {
        const QString name = QLatin1String(kPlaceholders[i]);
        const QString path = objects + u'/' + name;
        // The invisible set has no decal.
        const bool inSet = visible || i > 0;
        const FileDescriptor file = inSet && source ? source->openFile(name, error) : FileDescriptor();
        if (file.IsValid()) {
            FileReplacement copy(target->fd(), name);
            if (!copy.copyFrom(file.Get()) || !copy.commit(false))
                failures.append(writeFailure(path, copy.error()));
            continue;
        }
        // Not in the set, or the release has no such file: none is left.
        error = target->removeFile(name);
        if (error != 0 && error != ENOENT) {
            failures.append(
                {path, StatusMessage::withSuffix(MessageKey::kErrorDeletingFile, UpdatePrivate::reason(error))});
        }
    }
    return failures;
}

std::optional<QByteArray> LibraryDefinition::readPartial(const QString& name, int& error) const
{
    const std::optional<NoFollowFolder> partials =
        NoFollowFolder::open(m_settings.productFolder, {QStringLiteral("partials")}, false, error);
    if (!partials)
        return std::nullopt;
    return partials->readFile(name, kMaxPartialSize, error);
}

QByteArray LibraryDefinition::getPartial(const QString& name) const
{
    int error = 0;
    return readPartial(name, error).value_or(QByteArray());
}

std::optional<QByteArray> LibraryDefinition::compose(InstallFailure& failure) const
{
    // The partials every definition takes. Without one (the downloads of a
    // first install onto a full disk stored none) X-Plane would get a
    // definition without its header or its exports.
    const auto required = [&](const QString& name) -> std::optional<QByteArray> {
        int error = 0;
        std::optional<QByteArray> partial = readPartial(name, error);
        if (!partial) {
            failure = {QStringLiteral("/library.txt"),
                       StatusMessage::text(MessageKey::kError,
                                           {QStringLiteral("/partials/") + name + UpdatePrivate::reason(error)})};
        }
        return partial;
    };
    std::optional<QByteArray> text = required(QStringLiteral("header.txt"));
    if (!text)
        return std::nullopt;
    for (const auto& [value, partial] : kSeasonalPartials) {
        if (is(m_settings.seasons, value)) {
            *text += getPartial(QLatin1String(partial));
            break;
        }
    }
    const std::optional<QByteArray> exports = required(QStringLiteral("library.txt"));
    if (!exports)
        return std::nullopt;
    *text += *exports;
    if (!is(m_settings.backupLibraries, "disabled"))
        *text += getPartial(QStringLiteral("backup_library.txt"));
    if (m_settings.staticAircraft)
        *text += getPartial(QStringLiteral("extend_static_aircraft.txt"));
    if (m_settings.hdForests)
        *text += getPartial(QStringLiteral("extend_forests.txt"));
    return text;
}
