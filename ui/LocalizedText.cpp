// Lookup of localized texts through Qt's translators.
#include "LocalizedText.h"

#include <QCoreApplication>

QString LocalizedText::key() const
{
    return QLatin1String(owner) + QLatin1Char('.') + QLatin1String(source.name);
}

QString LocalizedText::englishDefault() const
{
    return QString::fromUtf8(source.englishDefault);
}

QString LocalizedText::operator()() const
{
    // translate() returns the source text itself when no translator knows
    // the message, which is exactly the fallback to the English default.
    return QCoreApplication::translate(owner, source.englishDefault, source.name);
}
