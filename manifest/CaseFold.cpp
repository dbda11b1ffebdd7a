// Letter-case-insensitive comparison and hashing of texts.
#include "manifest/CaseFold.h"

#include <QChar>

#include <cstdint>

namespace {

// Reads the code point at i, moves i past it and gives it folded. ASCII, the
// common case, never reaches the Unicode tables.
inline char32_t nextFolded(QStringView text, qsizetype& i) noexcept
{
    const char16_t unit = text[i].unicode();
    ++i;
    if (unit < 0x80)
        return (unit >= u'A' && unit <= u'Z') ? char32_t(unit + 32) : char32_t(unit);
    char32_t codePoint = unit;
    if (QChar::isHighSurrogate(unit) && i < text.size() && QChar::isLowSurrogate(text[i].unicode())) {
        codePoint = QChar::surrogateToUcs4(unit, text[i].unicode());
        ++i;
    }
    return QChar::toCaseFolded(codePoint);
}

} // namespace

namespace CaseFold {

bool equal(QStringView a, QStringView b) noexcept
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (nextFolded(a, i) != nextFolded(b, j))
            return false;
    }
    return i == a.size() && j == b.size();
}

std::size_t hash(QStringView text) noexcept
{
    // FNV-1a over the folded code points.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    qsizetype i = 0;
    while (i < text.size()) {
        h ^= nextFolded(text, i);
        h *= 0x100000001b3ULL;
    }
    return std::size_t(h ^ (h >> 32));
}

} // namespace CaseFold
