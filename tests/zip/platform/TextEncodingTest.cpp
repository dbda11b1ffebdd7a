// Tests of TextEncoding: conversions checked against Python's codecs and the cases member names meet.
#include "PlatformTestSupport.h"

#include "zip/platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <set>

// One row of the parameterised conversion test: the input converted from one encoding to the other
// must equal expected. The encodings are held by reference, which works because each row binds to
// the objects that accessors such as TextEncoding::UTF8() return by reference.
struct ConversionCase {
    const char* name;
    const TextEncoding& from;
    const TextEncoding& to;
    std::string input;
    std::string expected;
};

// Lets gtest print a failing row by its name instead of dumping its fields.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextEncodingConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextEncodingConversion, Converts)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(TextEncoding::Convert(c.input, c.from, c.to), c.expected);
}

// The name generator makes each row's name the test's suffix, so names must stay unique
// identifiers. The rows cover invalid bytes passed through unchanged when source and target are
// the same encoding, characters the target lacks written as '?', a truncated trailing UTF-8
// sequence replaced by '?', and bytes that code page 1252 leaves undefined mapped to and from the
// C1 control of the same number.
INSTANTIATE_TEST_SUITE_P(
    MemberNames, TextEncodingConversion,
    ::testing::Values(
        ConversionCase{"Utf8StaysAsStored", TextEncoding::UTF8(), TextEncoding::UTF8(), "caf\xC3\xA9", "caf\xC3\xA9"},
        ConversionCase{"InvalidUtf8IsKeptWhenNothingIsConverted", TextEncoding::UTF8(), TextEncoding::UTF8(),
                       "\xFF\xFE", "\xFF\xFE"},
        ConversionCase{"Cp437EAcuteToUtf8", TextEncoding::DOSLatinUS(), TextEncoding::UTF8(), "caf\x82",
                       "caf\xC3\xA9"},
        ConversionCase{"Utf8EAcuteToCp437", TextEncoding::UTF8(), TextEncoding::DOSLatinUS(), "caf\xC3\xA9",
                       "caf\x82"},
        ConversionCase{"Cp1252EuroToUtf8", TextEncoding::WindowsLatin1(), TextEncoding::UTF8(), "\x80",
                       "\xE2\x82\xAC"},
        ConversionCase{"MacRomanEAcuteToUtf8", TextEncoding::MacRoman(), TextEncoding::UTF8(), "\x8E", "\xC3\xA9"},
        ConversionCase{"AlphaMissingFromCp1252BecomesQuestionMark", TextEncoding::UTF8(),
                       TextEncoding::WindowsLatin1(), "a\xCE\xB1z", "a?z"},
        ConversionCase{"UndefinedCp1252ByteBecomesItsC1Control", TextEncoding::WindowsLatin1(),
                       TextEncoding::UTF8(), "a\x81z", "a\xC2\x81z"},
        ConversionCase{"C1ControlBecomesTheUndefinedCp1252Byte", TextEncoding::UTF8(),
                       TextEncoding::WindowsLatin1(), "a\xC2\x9Dz", "a\x9Dz"},
        ConversionCase{"C1ControlOfADefinedCp1252ByteIsMissing", TextEncoding::UTF8(),
                       TextEncoding::WindowsLatin1(), "a\xC2\x80z", "a?z"},
        ConversionCase{"C1ControlMissingFromCp437", TextEncoding::UTF8(), TextEncoding::DOSLatinUS(),
                       "a\xC2\x81z", "a?z"},
        ConversionCase{"TruncatedUtf8AtTheEndIsReplaced", TextEncoding::UTF8(), TextEncoding::DOSLatinUS(),
                       "ab\xC3", "ab?"},
        ConversionCase{"EmptyStaysEmpty", TextEncoding::DOSLatinUS(), TextEncoding::UTF8(), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEncodingTest, BaseCodesFindTheirEncodings)
{
    // FromBase returns a pointer compared by address with each accessor's object, so every
    // accessor hands out one shared instance; an unknown base code gives nullptr.
    EXPECT_EQ(TextEncoding::FromBase(0x0400), &TextEncoding::DOSLatinUS());
    EXPECT_EQ(TextEncoding::FromBase(0x0500), &TextEncoding::WindowsLatin1());
    EXPECT_EQ(TextEncoding::FromBase(0x100), &TextEncoding::UTF8());
    EXPECT_EQ(TextEncoding::FromBase(0), &TextEncoding::MacRoman());
    EXPECT_EQ(TextEncoding::FromBase(0x7777), nullptr);
    EXPECT_EQ(TextEncoding::SystemDefault(), TextEncoding::UTF8());
    EXPECT_EQ(TextEncoding::WindowsANSI(), TextEncoding::WindowsLatin1());
}

// Every high byte of the three single-byte encodings decodes as Python's
// codecs decode it, a byte code page 1252 leaves undefined as the C1 control
// of its number (as the web's encoding standard reads windows-1252).
TEST(TextEncodingTest, HighBytesDecodeAsPythonDecodesThem)
{
    // The expected text comes from a python3 subprocess, so without python3 the test skips rather
    // than fails.
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
    // All 128 bytes from 0x80 to 0xFF in order, decoded in one call per encoding.
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += static_cast<char>(b);
    const struct {
        const TextEncoding& encoding;
        const char* python;
    } encodings[] = {{TextEncoding::DOSLatinUS(), "cp437"},
                     {TextEncoding::WindowsLatin1(), "cp1252"},
                     {TextEncoding::MacRoman(), "mac_roman"}};
    for (const auto& e : encodings) {
        // The 'c1' error handler turns each byte the codec cannot decode into the character of the
        // same number and moves on one byte, so cp1252's undefined bytes yield their C1 controls;
        // the UTF-8 written to stdout is then compared byte for byte.
        const auto expected = qmdtest::RunCommand(
            std::string("python3 -c \"import codecs, sys; codecs.register_error('c1', lambda e: "
                        "(chr(e.object[e.start]), e.start + 1)); "
                        "sys.stdout.buffer.write(bytes(range(128,256)).decode('")
            + e.python + "', 'c1').encode('utf-8'))\"");
        // An empty result means the command failed; ASSERT stops the test here instead of
        // dereferencing it.
        ASSERT_TRUE(expected) << e.python;
        EXPECT_EQ(e.encoding.ToUTF8(high), *expected) << e.python;
    }
}

// Names never merge: in each encoding every byte reads as a character of its
// own and is written back as that byte.
TEST(TextEncodingTest, EveryByteRoundTrips)
{
    for (const TextEncoding* encoding :
         {&TextEncoding::DOSLatinUS(), &TextEncoding::WindowsLatin1(), &TextEncoding::MacRoman()}) {
        SCOPED_TRACE(encoding->Name());
        std::set<std::string> characters;
        for (int b = 0; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            bool exact = true;
            // The four-argument Convert clears exact when it had to replace anything, so each
            // single byte must decode without loss and not to U+FFFD.
            const std::string text = TextEncoding::Convert(byte, *encoding, TextEncoding::UTF8(), exact);
            EXPECT_TRUE(exact) << b;
            EXPECT_NE(text, "\xEF\xBF\xBD") << b;
            characters.insert(text);
            EXPECT_EQ(encoding->FromUTF8(text), byte) << b;
        }
        // 256 distinct results means no two bytes share a character, and with the FromUTF8 check
        // above each byte maps to its own character and back.
        EXPECT_EQ(characters.size(), 256u);
    }
    bool exact = true;
    // The converse case: alpha has no byte in Windows Latin 1, so it is written as '?' and exact
    // is cleared.
    EXPECT_EQ(TextEncoding::Convert("a\xCE\xB1", TextEncoding::UTF8(), TextEncoding::WindowsLatin1(), exact), "a?");
    EXPECT_FALSE(exact);
}
