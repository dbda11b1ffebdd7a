// Tests of the XML dictionary writer: the exact text of both vocabularies.
#include "manifest/Dictionary.h"
#include "manifest/XMLDictionary.h"

#include "ManifestTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <limits>

namespace {

// Every expected text begins with this declaration and then its vocabulary's DOCTYPE line, each
// ending in a line feed, so a change to either line shows up in every test below.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
const QString kPlistDoctype = QStringLiteral(
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n");
const QString kXmldictDoctype = QStringLiteral(
    "<!DOCTYPE xmldict PUBLIC \"-//Corvantix//DTD XMLDICT 1.1//EN\" \"http://www.corvantix.com/DTDs/xmldict-1.1.dtd\">\n");

// Exports in the property-list vocabulary, selected by the second argument being true; indentation
// is on unless a test asks for the compact form.
QString plist(const Dictionary& d, bool indent = true)
{
    return XMLDictionary::ExportXMLString(d, true, indent);
}

// The same export with the second argument false, which selects the xmldict vocabulary.
QString xmldict(const Dictionary& d, bool indent = true)
{
    return XMLDictionary::ExportXMLString(d, false, indent);
}

// Texts are compared as std::string, which GoogleTest prints readably.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

// Arrays are held through shared pointers, so storing one ArrayPtr under two keys stores the same
// container twice; the repeat test below depends on that identity.
ArrayPtr arrayOf(std::initializer_list<Value> values)
{
    return std::make_shared<ValueArray>(values);
}

TEST(XMLDictionaryWriter, EmptyDictionaries)
{
    // An empty dictionary still gives a complete document: the property list keeps an empty top
    // dict element, while xmldict writes nothing between its root tags, its keys otherwise sitting
    // directly inside the root.
    const Dictionary empty;
    EXPECT_TEXT(plist(empty), kDeclaration + kPlistDoctype + "<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
    EXPECT_TEXT(xmldict(empty), kDeclaration + kXmldictDoctype + "<xmldict version=\"1.1\">\n</xmldict>\n");
    // Without indentation the top level keeps its line ends.
    EXPECT_TEXT(plist(empty, false), kDeclaration + kPlistDoctype + "<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
}

TEST(XMLDictionaryWriter, PreferencesLayout)
{
    Dictionary prefs;
    // The path holds an ampersand and angle brackets, which must come out as &amp;, &lt; and &gt;;
    // the empty text below must come out as the self-closing string element.
    prefs.setValue("XPlanePath", "/home/pilot/X-Plane 12 & more <beta>");
    prefs.setValue("InstallType", "full");
    prefs.setValue("DeleteUnused", true);
    prefs.setValue("Seasons", "");
    prefs.setValue("HDForests", false);
    // Keys come out in insertion order, not sorted, each key line followed by its value line and
    // indented by one tab per level.
    EXPECT_TEXT(plist(prefs), kDeclaration + kPlistDoctype
                                + "<plist version=\"1.0\">\n"
                                  "<dict>\n"
                                  "\t<key>XPlanePath</key>\n"
                                  "\t<string>/home/pilot/X-Plane 12 &amp; more &lt;beta&gt;</string>\n"
                                  "\t<key>InstallType</key>\n"
                                  "\t<string>full</string>\n"
                                  "\t<key>DeleteUnused</key>\n"
                                  "\t<true/>\n"
                                  "\t<key>Seasons</key>\n"
                                  "\t<string/>\n"
                                  "\t<key>HDForests</key>\n"
                                  "\t<false/>\n"
                                  "</dict>\n"
                                  "</plist>\n");
}

TEST(XMLDictionaryWriter, CfarrayStandsForItsValue)
{
    Dictionary top;
    // A top dictionary whose only key is CFArray is written as the array alone, with no dict
    // element and no key line, in both vocabularies.
    top.setValue("CFArray", arrayOf({"a", "b"}));
    EXPECT_TEXT(plist(top), kDeclaration + kPlistDoctype
                              + "<plist version=\"1.0\">\n"
                                "\t<array>\n"
                                "\t\t<string>a</string>\n"
                                "\t\t<string>b</string>\n"
                                "\t</array>\n"
                                "</plist>\n");
    EXPECT_TEXT(xmldict(top), kDeclaration + kXmldictDoctype
                                + "<xmldict version=\"1.1\">\n"
                                  "\t<array>\n"
                                  "\t\t<string>a</string>\n"
                                  "\t\t<string>b</string>\n"
                                  "\t</array>\n"
                                  "</xmldict>\n");

    // The rule matches the key in any letter case and applies to nested dictionaries too, but only
    // when it is the dictionary's sole key; beside another key it is written as an ordinary key.
    // The Writable rows further down refuse the sole-key nested shape.
    Dictionary nested;
    auto alone = Dictionary::create();
    alone->setValue("cfarray", arrayOf({1}));
    auto withOther = Dictionary::create();
    withOther->setValue("cfarray", 1);
    withOther->setValue("x", 2);
    nested.setValue("outer", alone);
    nested.setValue("two", withOther);
    EXPECT_TEXT(plist(nested), kDeclaration + kPlistDoctype
                                 + "<plist version=\"1.0\">\n"
                                   "<dict>\n"
                                   "\t<key>outer</key>\n"
                                   "\t<dict>\n"
                                   "\t\t<array>\n"
                                   "\t\t\t<integer>1</integer>\n"
                                   "\t\t</array>\n"
                                   "\t</dict>\n"
                                   "\t<key>two</key>\n"
                                   "\t<dict>\n"
                                   "\t\t<key>cfarray</key>\n"
                                   "\t\t<integer>1</integer>\n"
                                   "\t\t<key>x</key>\n"
                                   "\t\t<integer>2</integer>\n"
                                   "\t</dict>\n"
                                   "</dict>\n"
                                   "</plist>\n");
}

TEST(XMLDictionaryWriter, AContainerMetAgainIsWrittenEmpty)
{
    // A dictionary that contains itself: the second meeting is written as an empty dict instead of
    // recursing without end.
    auto self = Dictionary::create();
    self->setValue("self", self);
    EXPECT_TEXT(xmldict(*self), kDeclaration + kXmldictDoctype
                                  + "<xmldict version=\"1.1\">\n"
                                    "\t<key>self</key>\n"
                                    "\t<dict>\n"
                                    "\t</dict>\n"
                                    "</xmldict>\n");
    // The dictionary holds a shared pointer to itself, so while the entry stays its reference
    // count never reaches zero.
    self->remove(u"self"); // break the cycle

    // Repeats are caught across the whole document, not only along the current path: the same
    // dictionary under a second key, with no cycle involved, is written empty. The array is empty
    // either way, so its two rows only check that a repeat still gets an array element.
    auto shared = Dictionary::create();
    shared->setValue("k", 1);
    auto list = arrayOf({});
    Dictionary twice;
    twice.setValue("first", shared);
    twice.setValue("second", shared);
    twice.setValue("list", list);
    twice.setValue("again", list);
    EXPECT_TEXT(xmldict(twice), kDeclaration + kXmldictDoctype
                                  + "<xmldict version=\"1.1\">\n"
                                    "\t<key>first</key>\n"
                                    "\t<dict>\n"
                                    "\t\t<key>k</key>\n"
                                    "\t\t<integer>1</integer>\n"
                                    "\t</dict>\n"
                                    "\t<key>second</key>\n"
                                    "\t<dict>\n"
                                    "\t</dict>\n"
                                    "\t<key>list</key>\n"
                                    "\t<array>\n"
                                    "\t</array>\n"
                                    "\t<key>again</key>\n"
                                    "\t<array>\n"
                                    "\t</array>\n"
                                    "</xmldict>\n");
}

TEST(XMLDictionaryWriter, EveryKindOfValueInBothVocabularies)
{
    // Byte values 0, 7, 14 and so on, wrapping when stored as char, give binary data that is not
    // text.
    QByteArray forty;
    for (int i = 0; i < 40; ++i)
        forty.append(char(i * 7));
    // Forty bytes make 14 groups of three, the last one short, so the base64 is 14 × 4 = 56
    // characters; the assertion keeps the line-splitting expectation below meaningful.
    const QString base64 = QString::fromLatin1(forty.toBase64());
    ASSERT_EQ(base64.size(), 56);

    Dictionary d;
    d.setValue("neg", -5);
    // 2^40 = 1099511627776 checks that integers wider than 32 bits are written in full.
    d.setValue("big", qint64(1) << 40);
    d.setValue("real", 0.1);
    // The same clock reading comes out as "yyyy-MM-dd hh:mm:ss" in xmldict and as ISO 8601 with a
    // Z suffix in the property list.
    d.setValue("when", QDateTime(QDate(2019, 5, 1), QTime(12, 30, 0)));
    d.setValue("bytes", forty);
    // Colours, null, single-precision reals and file references have elements only in xmldict; the
    // property list writes each of them as false.
    d.setValue("red", Colour{0xFF0000});
    d.setValue("black", Colour{0});
    d.setValue("nil", Value());
    d.setValue("single", SingleReal{1.5f});
    d.setValue("singles", arrayOf({SingleReal{1}, SingleReal{2}}));
    d.setValue("file", FileReference{"/tmp/x"});

    // Base64 data sits on its own lines between the tags, indented to the element's level and
    // broken after 45 characters, so 56 characters become lines of 45 and 11. Colours are
    // upper-case hex without zero padding (black is #0), single reals come out as null, and the
    // file reference as base64 inside a file element.
    EXPECT_TEXT(xmldict(d), kDeclaration + kXmldictDoctype
                              + "<xmldict version=\"1.1\">\n"
                                "\t<key>neg</key>\n\t<integer>-5</integer>\n"
                                "\t<key>big</key>\n\t<integer>1099511627776</integer>\n"
                                "\t<key>real</key>\n\t<real>0.1</real>\n"
                                "\t<key>when</key>\n\t<date>2019-05-01 12:30:00</date>\n"
                                "\t<key>bytes</key>\n\t<data>\n\t"
                                + base64.left(45) + "\n\t" + base64.mid(45)
                                + "\n\t</data>\n"
                                  "\t<key>red</key>\n\t<color>#FF0000</color>\n"
                                  "\t<key>black</key>\n\t<color>#0</color>\n"
                                  "\t<key>nil</key>\n\t<null/>\n"
                                  "\t<key>single</key>\n\t<null/>\n"
                                  "\t<key>singles</key>\n\t<array>\n\t\t<null/>\n\t\t<null/>\n\t</array>\n"
                                  "\t<key>file</key>\n\t<file>\n\tL3RtcC94\n\t</file>\n"
                                  "</xmldict>\n");

    // Integers, reals, dates and data keep their elements in the property list, while every
    // xmldict-only kind, including the two inside the array, becomes false.
    EXPECT_TEXT(plist(d), kDeclaration + kPlistDoctype
                            + "<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>neg</key>\n\t<integer>-5</integer>\n"
                              "\t<key>big</key>\n\t<integer>1099511627776</integer>\n"
                              "\t<key>real</key>\n\t<real>0.1</real>\n"
                              "\t<key>when</key>\n\t<date>2019-05-01T12:30:00Z</date>\n"
                              "\t<key>bytes</key>\n\t<data>\n\t"
                            + base64.left(45) + "\n\t" + base64.mid(45)
                            + "\n\t</data>\n"
                              "\t<key>red</key>\n\t<false/>\n"
                              "\t<key>black</key>\n\t<false/>\n"
                              "\t<key>nil</key>\n\t<false/>\n"
                              "\t<key>single</key>\n\t<false/>\n"
                              "\t<key>singles</key>\n\t<array>\n\t\t<false/>\n\t\t<false/>\n\t</array>\n"
                              "\t<key>file</key>\n\t<false/>\n"
                              "</dict>\n</plist>\n");
}

TEST(XMLDictionaryWriter, WithoutIndentationNothingIsLaidOutInsideTheTopContainer)
{
    // A tab inside a text stays a literal tab, and 60 bytes of data give 80 base64 characters.
    Dictionary d;
    auto inner = Dictionary::create();
    inner->setValue("list", arrayOf({"x\ty", QByteArray(60, 'z')}));
    d.setValue("inner", inner);
    // Only the top container's tags keep their line ends; everything between "<dict>" and
    // "\n</dict>" is cut out below and compared as one run of elements.
    const QString text = plist(d, false);
    const QString prefix = kDeclaration + kPlistDoctype + "<plist version=\"1.0\">\n<dict>";
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    ASSERT_TRUE(text.endsWith("\n</dict>\n</plist>\n"));
    // Length of the middle part: the whole text minus the prefix minus the 18-character suffix.
    const QString inside = text.mid(prefix.size(), text.size() - prefix.size() - QString("\n</dict>\n</plist>\n").size());
    const QString base64 = QString::fromLatin1(QByteArray(60, 'z').toBase64());
    // left(45) plus mid(45) is the whole 80 characters, so the compact form inserts no break at
    // the 45-character point.
    EXPECT_TEXT(inside, "<key>inner</key><dict><key>list</key><array><string>x\ty</string><data>" + base64.left(45)
                          + base64.mid(45) + "</data></array></dict>");
}

TEST(XMLDictionaryWriter, WritesOnlyWhatReadsBackEqual)
{
    // A carriage return is written as a reference, since XML reads a bare one
    // as a line feed; infinities as numbers that read back as infinities.
    Dictionary kept;
    // The key holds a bare CR; the value holds a CR LF pair and a trailing CR, and each must come
    // back exactly.
    kept.setValue("a\rb", "one\r\ntwo\r");
    kept.setValue("r", std::numeric_limits<double>::infinity());
    kept.setValue("s", -std::numeric_limits<double>::infinity());
    // Each check runs once per vocabulary on the same dictionary.
    for (bool propertyList : {true, false}) {
        ASSERT_TRUE(XMLDictionary::Writable(kept, propertyList));
        const QString text = XMLDictionary::ExportXMLString(kept, propertyList, true);
        EXPECT_TRUE(text.contains("<key>a&#13;b</key>")) << text.toStdString();
        // No raw CR anywhere in the output, in values as well as in keys.
        EXPECT_FALSE(text.contains(u'\r'));
        Dictionary back;
        ASSERT_TRUE(XMLDictionary::LoadXML(back, text));
        // The key is looked up with its raw CR, so the &#13; reference was turned back into the
        // character on reading.
        EXPECT_EQ(*back.value(u"a\rb")->as<QString>(), "one\r\ntwo\r");
        EXPECT_EQ(*back.value(u"r")->as<double>(), std::numeric_limits<double>::infinity());
        EXPECT_EQ(*back.value(u"s")->as<double>(), -std::numeric_limits<double>::infinity());
    }

    // What XML cannot hold, or what the reader would drop, refuses the whole
    // save before anything is written: a control character in a folder name
    // must not make the preferences file unreadable.
    auto nest = [](int levels) {
        // nest(1) is one empty array; each further level wraps the previous value in a new
        // one-element array, so nest(n) holds n arrays one inside another.
        auto inner = std::make_shared<ValueArray>();
        Value value(inner);
        for (int i = 1; i < levels; ++i)
            value = Value(std::make_shared<ValueArray>(ValueArray{value}));
        return value;
    };
    // Builds a fresh dictionary with a single entry, used to put a CFArray-only dictionary inside
    // another.
    auto only = [](const char* key, Value value) {
        auto d = Dictionary::create();
        d->setValue(QString::fromUtf8(key), std::move(value));
        return d;
    };
    // Each row gives the expected Writable result for the property list and for xmldict; a false
    // there also means SaveXML must refuse in that vocabulary.
    const struct {
        const char* name;
        QString key;
        Value value;
        bool propertyList;
        bool xmldict;
    } rows[] = {
        {"tab, line feed, carriage return", "k", "\t\n\r", true, true},
        {"a control character in a text", "XPlanePath", QString("/home/pilot/X\x01Plane"), false, false},
        {"a control character in a key", QString("k\x1F"), "v", false, false},
        {"NUL in a text", "k", QString(QChar(0)) + "after", false, false},
        {"U+FFFE", "k", QString(QChar(0xFFFE)), false, false},
        {"U+FFFF in an array", "k", Value(std::make_shared<ValueArray>(ValueArray{QString(QChar(0xFFFF))})), false, false},
        {"half a surrogate pair", "k", QString(QChar(0xD800)) + "x", false, false},
        {"a whole surrogate pair", "k", QString::fromUtf8("\xF0\x9F\x9B\xA9"), true, true},
        {"NaN", "k", std::numeric_limits<double>::quiet_NaN(), false, false},
        {"a nested dictionary whose one key is cfarray", "k", Value(only("CFArray", nest(1))), false, false},
        {"a nested dictionary with cfarray and more", "k",
         [] {
             // Beside another key, cfarray is an ordinary key, so this nested dictionary writes
             // and reads back in both vocabularies.
             auto d = Dictionary::create();
             d->setValue("cfarray", 1);
             d->setValue("x", 2);
             return Value(d);
         }(),
         true, true},
        {"the top cfarray holding an array", "cfarray", nest(1), true, false},
        {"the top cfarray holding a text", "cfarray", "x", false, false},
        {"the top cfarray holding a dictionary", "cfarray", Value(Dictionary::create()), false, false},
        // A property list holds one element more (its top "dict") than xmldict.
        {"containers as deep as the property list reader takes", "k", nest(XMLDictionary::kMaxDepth - 1), true, true},
        {"one deeper: as deep as the xmldict reader takes", "k", nest(XMLDictionary::kMaxDepth), false, true},
        {"one deeper still", "k", nest(XMLDictionary::kMaxDepth + 1), false, false},
    };
    // A refused save, in either vocabulary and for every row, must leave this file still reading
    // "old".
    QTemporaryDir scratch;
    const QString file = ManifestTest::writeFile(scratch.path(), "prefs.plist", "old");
    for (const auto& row : rows) {
        Dictionary d;
        // Each row is the only key of the top dictionary, so a row's key can itself bring in the
        // top-level CFArray rule.
        d.setValue(row.key, row.value);
        EXPECT_EQ(XMLDictionary::Writable(d, true), row.propertyList) << row.name;
        EXPECT_EQ(XMLDictionary::Writable(d, false), row.xmldict) << row.name;
        for (bool propertyList : {true, false}) {
            const bool writable = propertyList ? row.propertyList : row.xmldict;
            if (writable) {
                Dictionary back;
                // For writable rows the round trip must succeed and give back exactly one entry,
                // so nothing was dropped or split.
                EXPECT_TRUE(XMLDictionary::LoadXML(back, XMLDictionary::ExportXMLString(d, propertyList, true))) << row.name;
                EXPECT_EQ(back.count(), 1) << row.name;
                continue;
            }
            // Refused rows also go through SaveXML, not only Writable, to check that saving
            // refuses them as well.
            EXPECT_FALSE(XMLDictionary::SaveXML(d, QFileInfo(file), propertyList, true)) << row.name;
            EXPECT_EQ(ManifestTest::readFile(file), "old") << row.name;
        }
    }
}

TEST(XMLDictionaryWriter, SaveXMLWritesTheTextAndFailsQuietlyWhereItCannot)
{
    QTemporaryDir scratch;
    Dictionary d;
    d.setValue("a", 1);
    const QString path = scratch.path() + "/prefs.plist";
    // The old content is longer than the new text, so an exact match afterwards shows no tail of
    // it is left behind.
    ManifestTest::writeFile(scratch.path(), "prefs.plist", "old content that is longer than the new one ......");
    ASSERT_TRUE(XMLDictionary::SaveXML(d, QFileInfo(path), true, true));
    // The file holds exactly what ExportXMLString returns for the same arguments, as UTF-8.
    EXPECT_TEXT(QString::fromUtf8(ManifestTest::readFile(path)), plist(d));
    // The DOCTYPE is the second line.
    EXPECT_EQ(ManifestTest::readFile(path).split('\n').at(1) + '\n', kPlistDoctype.toUtf8());

    // A path under a folder that does not exist makes SaveXML return false.
    EXPECT_FALSE(XMLDictionary::SaveXML(d, QFileInfo(scratch.path() + "/missing/folder/prefs.plist"), true, true));
    // A path naming an existing folder returns false as well.
    EXPECT_FALSE(XMLDictionary::SaveXML(d, QFileInfo(scratch.path()), true, true)); // a folder
}

} // namespace
