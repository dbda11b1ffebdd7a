// Lookup of localized texts through Qt's translators.
#include "LocalizedText.h"

#include <QCoreApplication>

QString LocalizedText::operator()() const
{
    // translate() returns the source text itself when no translator knows
    // the message, which is exactly the fallback to the English default.
    return QCoreApplication::translate(key, englishDefault);
}
