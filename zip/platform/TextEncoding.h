// TextEncoding: the text encodings of member names, converted through iconv.
#ifndef ZIP_PLATFORM_TEXTENCODING_H
#define ZIP_PLATFORM_TEXTENCODING_H

#include <cstdint>
#include <string>
#include <string_view>

// Text in the zip component is a byte string plus the encoding it is in; the
// rest of the program works in UTF-8. The encodings are fixed objects made
// once and never changed, so any thread may use them; every conversion opens
// its own iconv descriptor.
//
// Each encoding has a base code in the numbering the archive code uses to tell
// them apart: 0 Mac Roman, 0x100 Unicode (UTF-8), 0x0400 DOS Latin US (code
// page 437), 0x0500 Windows Latin 1 (code page 1252).
class TextEncoding {
public:
    static constexpr std::uint32_t kBaseMacRoman = 0;
    static constexpr std::uint32_t kBaseUnicode = 0x100;
    static constexpr std::uint32_t kBaseDOSLatinUS = 0x0400;
    static constexpr std::uint32_t kBaseWindowsLatin1 = 0x0500;

    static const TextEncoding& UTF8();
    static const TextEncoding& DOSLatinUS();
    static const TextEncoding& WindowsLatin1();
    static const TextEncoding& MacRoman();
    // The system's default encoding and its "Windows ANSI" encoding: UTF-8
    // and Windows Latin 1 here.
    static const TextEncoding& SystemDefault();
    static const TextEncoding& WindowsANSI();
    // The encoding of a base code above, or nullptr.
    static const TextEncoding* FromBase(std::uint32_t base);

    std::uint32_t Base() const noexcept { return mBase; }
    // A readable name ("UTF-8", "CP437", "CP1252", "MACINTOSH"), also the
    // name iconv knows it by.
    const std::string& Name() const noexcept { return mName; }

    // Converts bytes in `from` into `to`. Equal encodings give the bytes back
    // unchanged (even when they are not valid). Otherwise a character `to`
    // lacks, or a byte sequence invalid in `from`, becomes U+FFFD when `to`
    // is UTF-8 and "?" otherwise. Never fails.
    //
    // A byte that a single-byte encoding leaves undefined (code page 1252's
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D) is read as the C1 control character
    // of the same number, as the web's encoding standard reads windows-1252,
    // and that character is written as the byte again: every byte string
    // decodes to a text of its own and encodes back to itself.
    static std::string Convert(std::string_view bytes, const TextEncoding& from,
                               const TextEncoding& to);
    // The same; exact becomes False when a character had to be replaced (it
    // is left alone otherwise).
    static std::string Convert(std::string_view bytes, const TextEncoding& from, const TextEncoding& to,
                               bool& exact);
    std::string ToUTF8(std::string_view bytes) const { return Convert(bytes, *this, UTF8()); }
    std::string FromUTF8(std::string_view text) const { return Convert(text, UTF8(), *this); }

    bool operator==(const TextEncoding& other) const noexcept { return mBase == other.mBase; }
    bool operator!=(const TextEncoding& other) const noexcept { return !(*this == other); }

private:
    TextEncoding(std::uint32_t base, const char* name);
    static std::string ConvertWithIconv(std::string_view bytes, const TextEncoding& from, const TextEncoding& to,
                                        bool& exact);
    // Whether the byte is one of the C1 range (0x80 to 0x9F) that this
    // single-byte encoding leaves undefined.
    bool IsUndefinedByte(unsigned char byte) const noexcept;

    std::uint32_t mBase;
    std::string mName;
    // Bit n: the byte 0x80 + n is undefined in this encoding.
    std::uint32_t mUndefinedC1 = 0;
};

#endif // ZIP_PLATFORM_TEXTENCODING_H
