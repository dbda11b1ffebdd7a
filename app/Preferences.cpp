// The preference keys and typed access to the preferences dictionary.
#include "Preferences.h"

#include "manifest/Dictionary.h"

namespace Preferences {

namespace {

template <typename T>
std::optional<T> held(const Dictionary &preferences, const char *key)
{
    const Value *value = preferences.value(QString::fromLatin1(key));
    const T *typed = value ? value->as<T>() : nullptr;
    return typed ? std::optional<T>(*typed) : std::nullopt;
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

void setText(Dictionary &preferences, const char *key, const QString &value)
{
    preferences.setValue(QString::fromLatin1(key), Value(value));
}

void setBoolean(Dictionary &preferences, const char *key, bool value)
{
    preferences.setValue(QString::fromLatin1(key), Value(value));
}

} // namespace Preferences
