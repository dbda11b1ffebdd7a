// DiskPath: a name or path as the file system holds it (bytes) and as the manifest keys it (text), without loss.
#include "manifest/DiskPath.h"

#include <QChar>

namespace {

// The character a byte that is not UTF-8 reads as: U+DC80 to U+DCFF, as
// bytes 0x80 to 0xFF are the only ones that can be invalid.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at data[0] (of size bytes), with
// its code point; 0 when there is none.
int sequenceAt(const unsigned char* data, qsizetype size, char32_t& codePoint)
{
    const unsigned char lead = data[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F; // beyond are the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // beyond is past U+10FFFF
    } else {
        return 0;
    }
    if (size < length || data[1] < low || data[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(data[i]))
            return 0;
    }
    codePoint = char32_t(lead) & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        codePoint = codePoint << 6 | (char32_t(data[i]) & 0x3F);
    return length;
}

void appendUtf8(QByteArray& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.append(char(codePoint));
    } else if (codePoint < 0x800) {
        out.append(char(0xC0 | codePoint >> 6));
        out.append(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.append(char(0xE0 | codePoint >> 12));
        out.append(char(0x80 | (codePoint >> 6 & 0x3F)));
        out.append(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.append(char(0xF0 | codePoint >> 18));
        out.append(char(0x80 | (codePoint >> 12 & 0x3F)));
        out.append(char(0x80 | (codePoint >> 6 & 0x3F)));
        out.append(char(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

namespace DiskPath {

QString text(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < size;) {
        if (data[i] < 0x80) {
            result.append(QChar(char16_t(data[i])));
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const int length = sequenceAt(data + i, size - i, codePoint);
        if (length == 0) {
            result.append(QChar(char16_t(kEscapeBase + data[i])));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(codePoint)) {
            result.append(QChar(QChar::highSurrogate(codePoint)));
            result.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            result.append(QChar(char16_t(codePoint)));
        }
        i += length;
    }
    return result;
}

QByteArray bytes(QStringView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(result, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (isEscape(unit)) {
            result.append(char(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(result, QChar::ReplacementCharacter);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

QString shown(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t unit = result[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < result.size() && QChar::isLowSurrogate(result[i + 1].unicode()))
            ++i;
        else if (isEscape(unit))
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace DiskPath
