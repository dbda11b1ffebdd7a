// TextEncoding: the text encodings of member names, converted through iconv.
#include "TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Length of the UTF-8 sequence starting at s, or 1 when it is not a valid
// one, so an unconvertible character is skipped whole.
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t left)
{
    std::size_t length = 1;
    if (s[0] >= 0xC2 && s[0] <= 0xDF)
        length = 2;
    else if (s[0] >= 0xE0 && s[0] <= 0xEF)
        length = 3;
    else if (s[0] >= 0xF0 && s[0] <= 0xF4)
        length = 4;
    if (length > left)
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 1;
    return length;
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : mHandle(::iconv_open(to.c_str(), from.c_str()))
    {
    }
    ~Converter()
    {
        if (IsValid())
            ::iconv_close(mHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsValid() const { return mHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return mHandle; }

private:
    iconv_t mHandle;
};

// iconv's MACINTOSH table predates two changes in Apple's own Mac Roman table
// (0xC6 INCREMENT instead of GREEK CAPITAL DELTA, 0xF0 the Apple logo's
// private code point instead of an older one); Apple's reading holds.
struct CodePointFix {
    std::string_view iconv;
    std::string_view apple;
};
constexpr CodePointFix kMacRomanFixes[] = {{"\xCE\x94", "\xE2\x88\x86"}, {"\xEE\x80\x9E", "\xEF\xA3\xBF"}};

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kLastC1 = 0x9F;
// The lead byte of the two-byte UTF-8 form of U+0080 to U+00BF.
constexpr unsigned char kUtf8LeadC2 = 0xC2;

} // namespace

TextEncoding::TextEncoding(std::uint32_t base, const char* name) : mBase(base), mName(name)
{
    if (base == kBaseUnicode)
        return;
    // Which bytes of the C1 range iconv's table of this encoding leaves
    // undefined: those are read as their C1 controls.
    Converter converter("UTF-8", mName);
    if (!converter.IsValid())
        return;
    for (unsigned byte = kFirstC1; byte <= kLastC1; ++byte) {
        char in = static_cast<char>(byte);
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char buffer[8];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        if (::iconv(converter.Handle(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)
            && errno == EILSEQ)
            mUndefinedC1 |= std::uint32_t{1} << (byte - kFirstC1);
    }
}

bool TextEncoding::IsUndefinedByte(unsigned char byte) const noexcept
{
    return byte >= kFirstC1 && byte <= kLastC1 && (mUndefinedC1 & (std::uint32_t{1} << (byte - kFirstC1))) != 0;
}

const TextEncoding& TextEncoding::UTF8()
{
    static const TextEncoding encoding(kBaseUnicode, "UTF-8");
    return encoding;
}

const TextEncoding& TextEncoding::DOSLatinUS()
{
    static const TextEncoding encoding(kBaseDOSLatinUS, "CP437");
    return encoding;
}

const TextEncoding& TextEncoding::WindowsLatin1()
{
    static const TextEncoding encoding(kBaseWindowsLatin1, "CP1252");
    return encoding;
}

const TextEncoding& TextEncoding::MacRoman()
{
    static const TextEncoding encoding(kBaseMacRoman, "MACINTOSH");
    return encoding;
}

const TextEncoding& TextEncoding::SystemDefault()
{
    return UTF8();
}

const TextEncoding& TextEncoding::WindowsANSI()
{
    return WindowsLatin1();
}

const TextEncoding* TextEncoding::FromBase(std::uint32_t base)
{
    switch (base) {
    case kBaseMacRoman: return &MacRoman();
    case kBaseUnicode: return &UTF8();
    case kBaseDOSLatinUS: return &DOSLatinUS();
    case kBaseWindowsLatin1: return &WindowsLatin1();
    default: return nullptr;
    }
}

std::string TextEncoding::Convert(std::string_view bytes, const TextEncoding& from,
                                  const TextEncoding& to)
{
    bool exact = true;
    return Convert(bytes, from, to, exact);
}

std::string TextEncoding::Convert(std::string_view bytes, const TextEncoding& from, const TextEncoding& to,
                                  bool& exact)
{
    if (from == to || bytes.empty())
        return std::string(bytes);
    if (to == MacRoman() && from == UTF8()) {
        std::string text(bytes);
        for (const CodePointFix& fix : kMacRomanFixes)
            text = ReplaceAll(std::move(text), fix.apple, fix.iconv);
        return ConvertWithIconv(text, from, to, exact);
    }
    std::string converted = ConvertWithIconv(bytes, from, to, exact);
    if (from == MacRoman() && to == UTF8())
        for (const CodePointFix& fix : kMacRomanFixes)
            converted = ReplaceAll(std::move(converted), fix.iconv, fix.apple);
    return converted;
}

std::string TextEncoding::ConvertWithIconv(std::string_view bytes, const TextEncoding& from,
                                           const TextEncoding& to, bool& exact)
{
    const std::string_view replacement = to == UTF8() ? std::string_view("\xEF\xBF\xBD") : "?";
    Converter converter(to.mName, from.mName);
    if (!converter.IsValid()) {
        exact = false;
        return std::string(bytes);
    }

    std::string out;
    out.reserve(bytes.size() * 2);
    char buffer[1024];
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = ::iconv(converter.Handle(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        const auto* at = reinterpret_cast<const unsigned char*>(in);
        if (errno == EILSEQ && to == UTF8() && from.IsUndefinedByte(at[0])) {
            out += static_cast<char>(kUtf8LeadC2);
            out += static_cast<char>(at[0]);
            ++in;
            --inLeft;
            continue;
        }
        if (errno == EILSEQ && from == UTF8() && inLeft >= 2 && at[0] == kUtf8LeadC2 && to.IsUndefinedByte(at[1])) {
            out += static_cast<char>(at[1]);
            in += 2;
            inLeft -= 2;
            continue;
        }
        // EILSEQ (invalid input, or a character `to` lacks) or EINVAL (an
        // incomplete sequence at the end): replace it and go on.
        std::size_t skip = 1;
        if (from == UTF8())
            skip = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), inLeft);
        if (errno == EINVAL)
            skip = inLeft;
        out += replacement;
        exact = false;
        in += skip;
        inLeft -= skip;
    }
    // Flush a stateful converter's pending output (none of ours has any).
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    ::iconv(converter.Handle(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
}
