// LooseVersion: a version text split into numbers and letter runs, ordered by its numbers.
#include "manifest/LooseVersion.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A component as a signed 64-bit integer. A number beyond that range is held
// at the nearest end of it: converting it directly would be undefined.
std::int64_t weightOf(const QList<LooseVersion::Component>& components, qsizetype i)
{
    if (i >= components.size())
        return 0;
    const double* number = std::get_if<double>(&components[i]);
    if (!number)
        return 0;
    if (*number >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(std::trunc(*number));
}

} // namespace

LooseVersion::LooseVersion(const QString& text)
{
    if (!text.isEmpty())
        parse(text);
}

void LooseVersion::parse(const QString& text)
{
    vstring = text;
    QList<Component> components;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        if (isDigit(text[i])) {
            while (i < n && isDigit(text[i]))
                ++i;
            // Leading zeros do not count; a run too long for a double is
            // held at a double's precision, and beyond its range as infinity.
            bool ok = false;
            const double number = text.mid(start, i - start).toDouble(&ok);
            components.append(ok ? number : std::numeric_limits<double>::infinity());
        } else if (isLetter(text[i])) {
            while (i < n && isLetter(text[i]))
                ++i;
            components.append(text.mid(start, i - start));
        } else {
            ++i; // "." and every other character only separate
        }
    }
    version = std::move(components);
}

int LooseVersion::Operator_Compare(const LooseVersion& other) const
{
    const qsizetype n = std::max(version.size(), other.version.size());
    for (qsizetype i = 0; i < n; ++i) {
        const std::int64_t a = weightOf(version, i);
        const std::int64_t b = weightOf(other.version, i);
        if (a < b)
            return -1;
        if (a > b)
            return 1;
    }
    return 0;
}
