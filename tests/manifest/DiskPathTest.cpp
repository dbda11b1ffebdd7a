// Tests of DiskPath: names of the file system as text and back, without loss.
#include "manifest/DiskPath.h"

#include "ManifestTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

// A text of UTF-16 units.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

QByteArray bytesOf(std::initializer_list<int> list)
{
    QByteArray bytes;
    for (int byte : list)
        bytes.append(char(byte));
    return bytes;
}

// Two names that show alike ("\xff.obj" and the valid "\xef\xbf\xbd.obj", both
// shown as U+FFFD ".obj") are two texts.
TEST(DiskPath, EveryNameReadsAsATextThatGivesItsBytesBack)
{
    const QString replacement(QChar::ReplacementCharacter);
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
        bool utf8; // the text is what it shows
    } cases[] = {
        // UTF-8 reads as it always did.
        {"ASCII", "objects/trees/oak_01.obj", "objects/trees/oak_01.obj", true},
        {"a colon is a character", "objects/trees:oak_01.obj", "objects/trees:oak_01.obj", true},
        {"two, three and four bytes", "\xc3\x9cn\xc3\xaf" "code/\xe5\x90\x8d.obj \xf0\x9f\x8c\xb2",
         QString::fromUtf8("Ünïcode/名.obj 🌲"), true},
        {"the replacement character itself", "\xef\xbf\xbd.obj", replacement + ".obj", true},
        {"a noncharacter", "\xef\xbf\xbe", units({0xFFFE}), true},
        // Qt's own reading drops a leading byte order mark.
        {"a byte order mark first", "\xef\xbb\xbf" "a.obj", units({0xFEFF}) + "a.obj", true},
        {"the last code point", "\xf4\x8f\xbf\xbf", units({0xDBFF, 0xDFFF}), true},
        {"the empty name", "", "", true},
        // Not UTF-8: each byte of no valid sequence shows as U+FFFD.
        {"Latin-1", "objects/M\xfcnchen.obj", "objects/M" + replacement + "nchen.obj", false},
        {"a byte that never starts a sequence", "\xff.obj", replacement + ".obj", false},
        {"a continuation alone", "\x80", replacement, false},
        {"a sequence cut short", "\xe2\x82/a", replacement + replacement + "/a", false},
        {"an overlong slash", "\xc0\xaf", replacement + replacement, false},
        {"an overlong three-byte form", "\xe0\x80\xaf", replacement + replacement + replacement, false},
        {"an encoded surrogate", "\xed\xa0\x80", replacement + replacement + replacement, false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement, false},
        {"a four-byte character then a stray byte", "\xf0\x9f\x8c\xb2\xfc", QString::fromUtf8("🌲") + replacement,
         false},
    };
    QSet<QString> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = DiskPath::text(c.bytes);
        EXPECT_EQ(DiskPath::bytes(text), c.bytes);
        EXPECT_EQ(DiskPath::shown(text), c.shown);
        EXPECT_EQ(text == c.shown, c.utf8);
        EXPECT_FALSE(texts.contains(text)) << "two names read as one text";
        texts.insert(text);
    }
}

// Every short byte string: Qt's reading, wherever it gives the bytes back,
// is ours; every other string still comes back whole.
TEST(DiskPath, AgreesWithQtWhereverQtLosesNothing)
{
    std::vector<QByteArray> names;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b)
            names.push_back(bytesOf({a, b}));
    }
    const unsigned char seconds[] = {0x2F, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int lead = 0xE0; lead <= 0xF5; ++lead) {
        for (unsigned char second : seconds) {
            for (int third = 0; third < 256; ++third) {
                names.push_back(bytesOf({lead, second, third}));
                names.push_back(bytesOf({lead, second, third, 0x80}));
                names.push_back(bytesOf({lead, second, third, 0xBF}));
            }
        }
    }
    for (const QByteArray& name : names) {
        const QString text = DiskPath::text(name);
        ASSERT_EQ(DiskPath::bytes(text), name) << name.toHex().constData();
        const QString qt = QFile::decodeName(name);
        if (QFile::encodeName(qt) == name && !name.startsWith("\xef\xbb\xbf"))
            ASSERT_EQ(text, qt) << name.toHex().constData();
        else
            ASSERT_NE(text, qt) << name.toHex().constData();
    }
}

TEST(DiskPath, ATextThatNoNameGaveIsWrittenAsUtf8)
{
    const QString text = QString::fromUtf8("/objects/Ünïcode/名前 🌲.obj");
    EXPECT_EQ(DiskPath::bytes(text), QFile::encodeName(text));
    const QByteArray replacement("\xef\xbf\xbd");
    EXPECT_EQ(DiskPath::bytes(units({u'a', 0xD800, u'b'})), "a" + replacement + "b"); // a high surrogate alone
    EXPECT_EQ(DiskPath::bytes(units({0xDC7F})), replacement);                         // a low one of no byte
    EXPECT_EQ(DiskPath::bytes(units({0xDBFF})), replacement);                         // a high one at the end
    // A pair is a character, and a byte after it is a byte.
    EXPECT_EQ(DiskPath::bytes(units({0xD83C, 0xDF32, 0xDCFC})), QByteArray("\xf0\x9f\x8c\xb2\xfc"));
}

} // namespace
