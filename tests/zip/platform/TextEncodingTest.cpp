// Tests of TextEncoding: conversions checked against Python's codecs and the cases member names meet.
#include "PlatformTestSupport.h"

#include "zip/platform/TextEncoding.h"

#include <gtest/gtest.h>

struct ConversionCase {
    const char* name;
    const TextEncoding& from;
    const TextEncoding& to;
    std::string input;
    std::string expected;
};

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
        ConversionCase{"UndefinedCp1252ByteBecomesReplacementCharacter", TextEncoding::WindowsLatin1(),
                       TextEncoding::UTF8(), "a\x81z", "a\xEF\xBF\xBDz"},
        ConversionCase{"TruncatedUtf8AtTheEndIsReplaced", TextEncoding::UTF8(), TextEncoding::DOSLatinUS(),
                       "ab\xC3", "ab?"},
        ConversionCase{"EmptyStaysEmpty", TextEncoding::DOSLatinUS(), TextEncoding::UTF8(), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEncodingTest, BaseCodesFindTheirEncodings)
{
    EXPECT_EQ(TextEncoding::FromBase(0x0400), &TextEncoding::DOSLatinUS());
    EXPECT_EQ(TextEncoding::FromBase(0x0500), &TextEncoding::WindowsLatin1());
    EXPECT_EQ(TextEncoding::FromBase(0x100), &TextEncoding::UTF8());
    EXPECT_EQ(TextEncoding::FromBase(0), &TextEncoding::MacRoman());
    EXPECT_EQ(TextEncoding::FromBase(0x7777), nullptr);
    EXPECT_EQ(TextEncoding::SystemDefault(), TextEncoding::UTF8());
    EXPECT_EQ(TextEncoding::WindowsANSI(), TextEncoding::WindowsLatin1());
}

// Every high byte of the three single-byte encodings decodes as Python's
// codecs decode it (Python's replacement for an undefined byte is U+FFFD
// too).
TEST(TextEncodingTest, HighBytesDecodeAsPythonDecodesThem)
{
    if (!qmdtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 is missing";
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
        const auto expected = qmdtest::RunCommand(
            std::string("python3 -c \"import sys; sys.stdout.buffer.write(bytes(range(128,256)).decode('")
            + e.python + "', 'replace').encode('utf-8'))\"");
        ASSERT_TRUE(expected) << e.python;
        EXPECT_EQ(e.encoding.ToUTF8(high), *expected) << e.python;
        // And back: every character that decoded encodes to its byte again.
        if (expected->find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(e.encoding.FromUTF8(*expected), high) << e.python;
        }
    }
}
