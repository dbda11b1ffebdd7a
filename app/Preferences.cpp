// The preference keys and typed access to the preferences dictionary.
#include "Preferences.h"

#include "manifest/CaseFold.h"
#include "manifest/Dictionary.h"

namespace Preferences {

namespace {

template <typename T>
std::optional<T> held(const Dictionary &preferences, const char *key)
{
    // A missing key gives a null value, and as<T> gives null for a value of another kind, so both
    // cases come back as nullopt.
    const Value *value = preferences.value(QString::fromLatin1(key));
    const T *typed = value ? value->as<T>() : nullptr;
    return typed ? std::optional<T>(*typed) : std::nullopt;
}

// The stored text in its list's spelling when it is one of values, letter
// case aside; otherwise fallback.
template <std::size_t N>
QString oneOf(const Dictionary &preferences, const char *key, const char *const (&values)[N], const QString &fallback)
{
    if (const std::optional<QString> stored = text(preferences, key)) {
        // The values are tried in list order. For example, a stored "FourSeasons" matches
        // "fourseasons" and returns that spelling, while "winter" matches nothing and gives the
        // fallback.
        for (const char *value : values) {
            if (CaseFold::equal(*stored, QString::fromLatin1(value)))
                return QLatin1String(value);
        }
    }
    return fallback;
}

} // namespace

std::optional<QString> text(const Dictionary &preferences, const char *key)
{
    return held<QString>(preferences, key);
}

std::optional<bool> boolean(const Dictionary &preferences, const char *key)
{
    return held<bool>(preferences, key);
}

LibrarySettings librarySettings(const Dictionary &preferences)
{
    LibrarySettings settings;
    // The default-constructed settings supply each fallback, so an unusable stored value reads as
    // the Settings page's default. The product folder is never set here.
    settings.seasons = oneOf(preferences, kSeasons, kSeasonsValues, settings.seasons);
    settings.backupLibraries = oneOf(preferences, kBackupLibraries, kBackupLibrariesValues, settings.backupLibraries);
    // A text stored under a Boolean key is treated as absent, so the default is kept.
    settings.staticAircraft = boolean(preferences, kStaticAircraft).value_or(settings.staticAircraft);
    settings.hdForests = boolean(preferences, kHDForests).value_or(settings.hdForests);
    return settings;
}

void setText(Dictionary &preferences, const char *key, const QString &value)
{
    // Whatever value was stored under the key is replaced, whatever its kind.
    preferences.setValue(QString::fromLatin1(key), Value(value));
}

void setBoolean(Dictionary &preferences, const char *key, bool value)
{
    preferences.setValue(QString::fromLatin1(key), Value(value));
}

} // namespace Preferences
