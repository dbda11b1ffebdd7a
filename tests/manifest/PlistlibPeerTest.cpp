// Property lists against a real peer: Python's plistlib reads what we write, and we read what it writes.
#include "manifest/Dictionary.h"
#include "manifest/XMLDictionary.h"

#include "ManifestTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>

namespace {

// Base64 keeps each key, text or data token on one line whatever characters it holds, which peer()
// relies on when it splits the script's output at line feeds.
QString b64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The same token stream as plist_peer.py prints.
void tokens(const Value& value, QStringList& out)
{
    // Each value gives one token line, and a dictionary or array first gives its count and then
    // its members in order, so both sides must walk the tree in the same order for the lists to be
    // equal. Any kind without a case here prints an "unexpected kind" line, so it shows up as a
    // mismatch instead of being skipped.
    switch (value.kind()) {
    case Value::Kind::Dictionary: {
        const Dictionary& d = *value.dictionary();
        out.append(QStringLiteral("dict %1").arg(d.count()));
        d.forEach([&](const QString& key, const Value& item) {
            out.append("key " + b64(key.toUtf8()));
            tokens(item, out);
        });
        break;
    }
    case Value::Kind::Array:
        out.append(QStringLiteral("array %1").arg(value.array()->size()));
        for (const Value& item : *value.array())
            tokens(item, out);
        break;
    case Value::Kind::Boolean: out.append(QStringLiteral("bool %1").arg(int(*value.as<bool>()))); break;
    case Value::Kind::Integer: out.append(QStringLiteral("int %1").arg(*value.as<qint64>())); break;
    case Value::Kind::Real: {
        char text[64];
        // %.17g prints 17 significant digits, which is enough for two different doubles always to
        // print differently, so 0.1 or the largest double that lost any bits would fail the
        // comparison.
        std::snprintf(text, sizeof text, "real %.17g", *value.as<double>());
        out.append(QString::fromLatin1(text));
        break;
    }
    case Value::Kind::Text: out.append("str " + b64(value.as<QString>()->toUtf8())); break;
    case Value::Kind::Bytes: out.append("data " + b64(*value.as<QByteArray>())); break;
    // Dates are compared to the second, with no zone and no fraction, as yyyy-MM-ddTHH:mm:ss.
    case Value::Kind::Date: out.append("date " + value.as<QDateTime>()->toString(u"yyyy-MM-ddTHH:mm:ss")); break;
    default: out.append(QStringLiteral("unexpected kind %1").arg(int(value.kind()))); break;
    }
}

// The dictionary is copied into a shared one so that it can be wrapped in a Value, which makes the
// list start with "dict N" and then the key and value lines.
QStringList tokensOf(const Dictionary& d)
{
    auto copy = Dictionary::create();
    d.forEach([&](const QString& key, const Value& value) { copy->setValue(key, value); });
    QStringList out;
    tokens(Value(copy), out);
    return out;
}

// A nonzero exit is reported with the script's standard error. trimmed() drops the final line
// feed, so the split does not end with an empty token.
QStringList peer(const QString& mode, const QString& path)
{
    const ManifestTest::ProcessResult result =
        ManifestTest::run("python3", {QMD_MANIFEST_TEST_DIR "/plist_peer.py", mode, path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out).trimmed().split(u'\n');
}

TEST(PlistlibPeer, ReadsWhatWeWriteToTheSameValues)
{
    QByteArray bytes;
    // Because 31 is odd, any 256 consecutive values of i*31 fall on every byte value once, so
    // these 300 bytes include zero and every byte above 0x7F.
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i * 31));
    auto nested = Dictionary::create();
    nested->setValue("list", std::make_shared<ValueArray>(ValueArray{1, "two", std::make_shared<ValueArray>(),
                                                                     Dictionary::create()}));
    nested->setValue("flag", false);

    Dictionary d;
    d.setValue("XPlanePath", "/home/pilot/X-Plane 12");
    d.setValue("InstallType", "minimal");
    d.setValue("DeleteUnused", true);
    // The text holds each character that XML must escape, and also the CDATA end marker, so the
    // writer's escaping is checked by a parser other than ours.
    d.setValue("markup", "a < b & c > d \"quoted\" 'single' ]]>");
    d.setValue("unicode", QString::fromUtf8("Grüße, 東京, \xF0\x9F\x9B\xA9"));
    d.setValue("blanks", "  two leading, two trailing  ");
    d.setValue("empty", "");
    d.setValue("", "empty key");
    d.setValue("negative", -5);
    // 3 << 30 is 3221225472, which is above the 32-bit range, so the value must be written and
    // read as 64 bits.
    d.setValue("large", qint64(3) << 30);
    d.setValue("real", 0.1);
    d.setValue("huge", 1.7976931348623157e308);
    d.setValue("infinite", -std::numeric_limits<double>::infinity());
    // A parser turns a bare CR or CR LF in text into LF, so this key and its text only match if
    // the writer escapes their carriage returns.
    d.setValue("line\rends", "CR LF\r\n, CR\r, LF\n, tab\t");
    d.setValue("when", QDateTime(QDate(2019, 5, 1), QTime(12, 30, 0)));
    d.setValue("bytes", bytes);
    d.setValue("nested", nested);

    QTemporaryDir scratch;
    // Both layouts must give the same tokens, so the blanks used for indentation must never reach
    // a key or a value.
    for (bool indent : {true, false}) {
        const QString path = scratch.path() + (indent ? "/indented.plist" : "/flat.plist");
        ASSERT_TRUE(XMLDictionary::SaveXML(d, QFileInfo(path), true, indent));
        EXPECT_EQ(peer("dump", path), tokensOf(d)) << "indent " << indent;
    }
}

TEST(PlistlibPeer, WeReadWhatItWritesAndWriteItBackUnchanged)
{
    QTemporaryDir scratch;
    for (const char* mode : {"sample", "sample-array"}) {
        const QString path = scratch.path() + "/" + mode + ".plist";
        // In these modes the script writes the file at path and prints the tokens of what it
        // wrote, and those become the expected list.
        const QStringList written = peer(mode, path);

        Dictionary d;
        ASSERT_TRUE(XMLDictionary::LoadXML(d, QFileInfo(path))) << mode;
        QStringList ours = tokensOf(d);
        if (QString(mode) == "sample-array") {
            // A top-level array reads as the single pair "cfarray".
            ASSERT_EQ(d.keys(), QStringList{"cfarray"});
            // mid(2) drops the "dict 1" and "key" lines that tokensOf adds for the wrapping
            // cfarray pair, which leaves only the array's own tokens.
            ours = ours.mid(2);
        }
        EXPECT_EQ(ours, written) << mode;

        const QString again = scratch.path() + "/again-" + mode + ".plist";
        // The file we write back must dump to the script's first tokens, so a load and a save lose
        // nothing the peer can see.
        ASSERT_TRUE(XMLDictionary::SaveXML(d, QFileInfo(again), true, true));
        EXPECT_EQ(peer("dump", again), written) << mode;
    }
}

} // namespace
