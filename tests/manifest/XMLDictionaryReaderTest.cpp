// Tests of the XML dictionary reader: what each document gives, and what it refuses.
#include "manifest/Dictionary.h"
#include "manifest/XMLDictionary.h"

#include "ManifestTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

namespace {

// The xmldict root has version 1.1, which the refusal table shows is accepted, as is an xmldict
// root with no version at all.
QString xmldict(const QString& body)
{
    return "<?xml version=\"1.0\"?>\n<xmldict version=\"1.1\">" + body + "</xmldict>";
}

// The version parameter lets the refusal table try 1.1, which is refused, while 1.0 is read.
QString plist(const QString& body, const QString& version = "1.0")
{
    return "<?xml version=\"1.0\"?>\n<plist version=\"" + version + "\">" + body + "</plist>";
}

// A missing key records a failure and returns a static placeholder text, so the checks that follow
// still run without dereferencing null.
const Value& at(const Dictionary& d, const char* key)
{
    const Value* value = d.value(QString::fromUtf8(key));
    static const Value missing(QStringLiteral("<missing>"));
    EXPECT_NE(value, nullptr) << key;
    return value ? *value : missing;
}

QString textAt(const Dictionary& d, const char* key)
{
    const QString* text = at(d, key).as<QString>();
    // A value that is not text gives "<not text>", which no expected value here equals, so a wrong
    // kind shows as a failed comparison.
    return text ? *text : QStringLiteral("<not text>");
}

TEST(XMLDictionaryReader, ReadsEachKindOfValue)
{
    Dictionary d;
    // A string keeps its inner markup as written, with its comments, CDATA and blanks. TRUE still
    // reads as true, because names match without regard to case, and its content is ignored. A
    // real takes its leading number, so "-2.5e3xyz" gives -2500.
    ASSERT_TRUE(XMLDictionary::LoadXML(d, xmldict("<key>s</key><string>hello &amp; &lt;you&gt;</string>"
                                                  "<key>blanks</key><string>  </string>"
                                                  "<key>empty</key><string/>"
                                                  "<key>mixed</key><string>a<b/>c</string>"
                                                  "<key>nested</key><string> a <b>x</b> <!--c--><![CDATA[<d>]]>e </string>"
                                                  "<key>t</key><TRUE>ignored</TRUE>"
                                                  "<key>f</key><false/>"
                                                  "<key>r</key><real>-2.5e3xyz</real>"
                                                  "<key>nothing</key><null/>"
                                                  "<key>color</key><color>#FF0000</color>"
                                                  "<key>data</key><data>\n\t\tAAEC\n\t\tAwQF\n\t</data>"
                                                  "<key>file</key><file>L3RtcC94</file>"
                                                  "<key>when</key><date>2019-05-01 10:20:30</date>")));
    EXPECT_EQ(textAt(d, "s"), "hello & <you>");
    EXPECT_EQ(textAt(d, "blanks"), "  ");
    EXPECT_EQ(textAt(d, "empty"), "");
    // An empty element inside text is given back as "<b/>", not as a start tag and an end tag.
    EXPECT_EQ(textAt(d, "mixed"), "a<b/>c");
    EXPECT_EQ(textAt(d, "nested"), " a <b>x</b> <!--c--><![CDATA[<d>]]>e ");
    EXPECT_EQ(*at(d, "t").as<bool>(), true);
    EXPECT_EQ(*at(d, "f").as<bool>(), false);
    EXPECT_EQ(*at(d, "r").as<double>(), -2500.0);
    // null stores its key with a nil value, so the key is not missing.
    EXPECT_TRUE(at(d, "nothing").isNil());
    EXPECT_EQ(at(d, "color").as<Colour>()->value, 0xFF0000u);
    // The line feeds and tabs around the Base64 lines are skipped.
    EXPECT_EQ(*at(d, "data").as<QByteArray>(), QByteArray("\x00\x01\x02\x03\x04\x05", 6));
    EXPECT_EQ(at(d, "file").as<FileReference>()->path, "/tmp/x");
    // The xmldict date form puts a space between the date and the time.
    EXPECT_EQ(*at(d, "when").as<QDateTime>(), QDateTime(QDate(2019, 5, 1), QTime(10, 20, 30)));
}

TEST(XMLDictionaryReader, IntegersTakeTheLeadingNumberTruncatedAndHoldSixtyFourBits)
{
    // The text is read as a number, cut toward zero and held in the qint64 range. "-7.9" gives -7,
    // "2.5E-1" gives 0 and "1e3" gives 1000. Twenty nines or "1e999999" give the largest qint64,
    // "-1e300" gives the smallest, and empty text or letters alone give 0.
    const struct {
        const char* text;
        qint64 expected;
    } rows[] = {
        {"42", 42},
        {"7.9", 7},
        {"-7.9", -7},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"+3", 3},
        {"1e3", 1000},
        {"2.5E-1", 0},
        {" \n\t17 ", 17},
        {"2147483648", 2147483648LL},
        {"3221225472", 3221225472LL}, // a 3 GiB file size
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", -9223372036854775807LL - 1},
        {"99999999999999999999", 9223372036854775807LL},
        {"-1e300", -9223372036854775807LL - 1},
        {"1e999999", 9223372036854775807LL},
    };
    for (const auto& row : rows) {
        Dictionary d;
        ASSERT_TRUE(XMLDictionary::LoadXML(d, xmldict(QString("<key>n</key><integer>%1</integer>").arg(row.text))));
        const qint64* value = at(d, "n").as<qint64>();
        // An integer element always gives an integer, even when its text is empty or has no
        // digits.
        ASSERT_NE(value, nullptr) << row.text;
        EXPECT_EQ(*value, row.expected) << row.text;
    }
}

TEST(XMLDictionaryReader, PropertyListDatesAndBareRoots)
{
    Dictionary d;
    // The plist date form puts T between the date and the time and ends with Z.
    ASSERT_TRUE(XMLDictionary::LoadXML(d, plist("<dict><key>when</key><date>2019-05-01T10:20:30Z</date></dict>")));
    EXPECT_EQ(*at(d, "when").as<QDateTime>(), QDateTime(QDate(2019, 5, 1), QTime(10, 20, 30)));

    Dictionary array;
    // A plist whose root value is an array is stored as one pair under "cfarray", and the blank
    // lines around the array add nothing.
    ASSERT_TRUE(XMLDictionary::LoadXML(array, plist("\n<array><string>a</string><string>b</string><string>c</string></array>\n")));
    ASSERT_EQ(array.count(), 1);
    const ValueArray* list = at(array, "cfarray").array();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(*(*list)[2].as<QString>(), "c");

    Dictionary bareDict;
    // With no plist or xmldict wrapper, a dict root is read as the dictionary itself.
    ASSERT_TRUE(XMLDictionary::LoadXML(bareDict, QString("<dict><key>a</key><integer>1</integer></dict>")));
    EXPECT_EQ(*at(bareDict, "a").as<qint64>(), 1);

    Dictionary bareString;
    // A bare string root is stored under "cfstring".
    ASSERT_TRUE(XMLDictionary::LoadXML(bareString, QString("<string>hi</string>")));
    EXPECT_EQ(textAt(bareString, "cfstring"), "hi");

    Dictionary unknownRoot;
    // An unknown root is accepted and adds nothing, unlike the refused texts below, which return
    // false.
    EXPECT_TRUE(XMLDictionary::LoadXML(unknownRoot, QString("<whatever><key>a</key></whatever>")));
    EXPECT_TRUE(unknownRoot.isEmpty());
}

TEST(XMLDictionaryReader, KeysPairWithTheNextValueByTheRules)
{
    Dictionary d;
    // Text stored over a dict replaces it (g), and a dict stored over text replaces the text (f).
    // A key element inside an array is skipped, so h ends with the single string "3".
    ASSERT_TRUE(XMLDictionary::LoadXML(
        d, xmldict("<key>a</key><!-- a comment -->\n\t <string>x</string>"   // comments and white space pass
                   "<key>b</key><key>c</key><string>lost</string>"           // two keys: neither holds a value
                   "<key>d</key><unknown/><string>lost too</string>"         // an unknown element cancels the key
                   "<string>no key</string>"                                  // a value without a key is dropped
                   "<key>e</key><dict><key>p</key><integer>1</integer></dict>"
                   "<key>e</key><dict><key>q</key><integer>2</integer></dict>" // dicts merge
                   "<key>f</key><string>text</string><key>f</key><dict><key>p</key><true/></dict>"
                   "<key>g</key><dict><key>p</key><true/></dict><key>g</key><string>text</string>"
                   "<key>h</key><array><string>1</string><string>2</string></array>"
                   "<key>h</key><array><key>ignored</key><string>3</string></array>" // arrays never merge
                   "<key></key><string>empty key</string>"
                   "<key>last</key>")));
    EXPECT_EQ(textAt(d, "a"), "x");
    EXPECT_FALSE(d.hasKey(u"b"));
    EXPECT_FALSE(d.hasKey(u"c"));
    EXPECT_FALSE(d.hasKey(u"d"));
    const Dictionary* e = at(d, "e").dictionary();
    ASSERT_NE(e, nullptr);
    // The merged dictionary keeps its keys in the order they were first stored: p from the first
    // dict, then q.
    EXPECT_EQ(e->keys(), (QStringList{"p", "q"}));
    ASSERT_NE(at(d, "f").dictionary(), nullptr);
    EXPECT_EQ(textAt(d, "g"), "text");
    const ValueArray* h = at(d, "h").array();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->size(), 1u);
    EXPECT_EQ(*(*h)[0].as<QString>(), "3");
    EXPECT_EQ(textAt(d, ""), "empty key");
    EXPECT_FALSE(d.hasKey(u"last"));
    // The six pairs left are a, e, f, g, h and the empty key.
    EXPECT_EQ(d.count(), 6);
}

TEST(XMLDictionaryReader, LaidOutDocumentKeepsWhiteSpaceBetweenMarkupInText)
{
    // The layout between the pairs is not text; the blanks between the two
    // elements inside the string are.
    Dictionary d;
    ASSERT_TRUE(XMLDictionary::LoadXML(d, QString("<?xml version=\"1.0\"?>\n<xmldict version=\"1.1\">\n"
                                                  "\t<key>a</key>\n\t<string>x <b/> \t <c/> y</string>\n"
                                                  "\t<key>blank</key>\n\t<string> </string>\n"
                                                  "\t<key>n</key>\n\t<integer>5</integer>\n</xmldict>\n")));
    // The blanks and the tab between the markup inside a string are kept exactly.
    EXPECT_EQ(textAt(d, "a"), "x <b/> \t <c/> y");
    // A string made of one blank is kept as text and is not taken as layout.
    EXPECT_EQ(textAt(d, "blank"), " ");
    EXPECT_EQ(*at(d, "n").as<qint64>(), 5);
    // The indentation between the pairs adds no entries.
    EXPECT_EQ(d.count(), 3);
}

TEST(XMLDictionaryReader, ElementNamesMatchWithoutRegardToCase)
{
    Dictionary d;
    // The upper-case root, dict and key, and the mixed-case Integer, all match.
    ASSERT_TRUE(XMLDictionary::LoadXML(d, QString("<PLIST version=\"1.0\"><DICT><KEY>a</KEY><Integer>5</Integer></DICT></PLIST>")));
    EXPECT_EQ(*at(d, "a").as<qint64>(), 5);
}

TEST(XMLDictionaryReader, RefusedDocumentsAddNothing)
{
    // A plist root is accepted with version 1.0 or with no version, and an xmldict root with 1.1
    // or with no version. Inside a plist, a root holding only white space and a comment is
    // refused, and so is one whose first element is a string, even when a dict follows it.
    const struct {
        const char* name;
        QString text;
        bool accepted;
    } rows[] = {
        {"plist 1.1", plist("<dict><key>a</key><true/></dict>", "1.1"), false},
        {"plist 1.0", plist("<dict><key>a</key><true/></dict>", "1.0"), true},
        {"plist without version", "<plist><dict><key>a</key><true/></dict></plist>", true},
        {"xmldict 1.1", xmldict("<key>a</key><true/>"), true},
        {"xmldict 1.2", "<xmldict version=\"1.2\"><key>a</key><true/></xmldict>", false},
        {"xmldict without version", "<xmldict><key>a</key><true/></xmldict>", true},
        {"plist of white space and a comment", plist("\n  <!-- nothing -->\n"), false},
        {"plist whose first element is a string", plist("<string>a</string><dict/>"), false},
        {"not XML", "this is not XML", false},
        {"empty text", "", false},
        {"truncated", plist("<dict><key>a</key><string>b</str"), false},
        {"no root, only a comment", "<!-- only -->", false},
    };
    // Each row starts with one pair already stored. A refused text must return false and leave
    // exactly that pair, and an accepted one adds its key "a", so the count becomes 2.
    for (const auto& row : rows) {
        Dictionary d;
        d.setValue("kept", "before");
        EXPECT_EQ(XMLDictionary::LoadXML(d, row.text), row.accepted) << row.name;
        EXPECT_EQ(textAt(d, "kept"), "before") << row.name;
        EXPECT_EQ(d.count(), row.accepted ? 2 : 1) << row.name;
    }
}

TEST(XMLDictionaryReader, HostileDocumentsFailWithoutHarm)
{
    // Nesting far deeper than any dictionary document: refused before
    // anything is stored, and never by exhausting the stack.
    const int depth = 200000;
    // 200000 nested arrays are expected to give false and leave the dictionary empty.
    QString deep = "<plist version=\"1.0\"><dict><key>a</key>";
    for (int i = 0; i < depth; ++i)
        deep += "<array>";
    for (int i = 0; i < depth; ++i)
        deep += "</array>";
    deep += "</dict></plist>";
    Dictionary d;
    EXPECT_FALSE(XMLDictionary::LoadXML(d, deep));
    EXPECT_TRUE(d.isEmpty());

    // Nesting within the limit reads in full.
    QString fine = "<xmldict><key>a</key>";
    // kMaxDepth - 2 arrays below the root are still read, so a change to kMaxDepth, or to how
    // depth is counted, must keep this passing. d is reused after the refused load above, which
    // also shows that the refused load left d usable.
    for (int i = 0; i < XMLDictionary::kMaxDepth - 2; ++i)
        fine += "<array>";
    for (int i = 0; i < XMLDictionary::kMaxDepth - 2; ++i)
        fine += "</array>";
    fine += "</xmldict>";
    EXPECT_TRUE(XMLDictionary::LoadXML(d, fine));
    EXPECT_TRUE(d.hasKey(u"a"));

    // Entities: nothing is expanded past the predefined five, no file is
    // read through an external entity, and a document that uses any other
    // entity is refused, since its text cannot be given without the DTD.
    QTemporaryDir scratch;
    ManifestTest::writeFile(scratch.path(), "secret.txt", "SECRET");
    // The DOCTYPE declares an internal entity, a second one that expands to ten copies of the
    // first, and an external SYSTEM entity that points at the scratch file.
    const QString declarations = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n"
                                 "<!ENTITY lol \"lollollollollollollollollollollollollol\">\n"
                                 "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                                 "<!ENTITY secret SYSTEM \"file://" + scratch.path() + "/secret.txt\">\n"
                                 "]>\n<plist version=\"1.0\"><dict><key>a</key><string>";
    // Each use names a declared entity that is not one of the predefined five. The third comes
    // after a complete pair, so refusing it must also drop the pair "a" that was already read.
    for (const char* use : {"&lol2;", "&secret;", "x</string><key>b</key><string>&lol;"}) {
        Dictionary e;
        EXPECT_FALSE(XMLDictionary::LoadXML(e, declarations + use + "</string></dict></plist>")) << use;
        EXPECT_TRUE(e.isEmpty());
    }
    // Declared and not used, the declarations are passed over.
    Dictionary e;
    // With the declarations present but unused, predefined references and character references
    // still decode: &amp; and &#65; give "&A".
    ASSERT_TRUE(XMLDictionary::LoadXML(e, declarations + "&amp;&#65;</string></dict></plist>"));
    EXPECT_EQ(textAt(e, "a"), "&A");

    // Values that no writer makes give nothing, not a crash.
    Dictionary odd;
    // Malformed values keep their keys but read as nil, and this includes a date with a signed
    // year or a three-digit year.
    ASSERT_TRUE(XMLDictionary::LoadXML(odd, xmldict("<key>d</key><date>yesterday</date>"
                                                    "<key>signed</key><date>-001-01-01 00:00:00</date>"
                                                    "<key>short</key><date>201-01-01 00:00:00</date>"
                                                    "<key>c</key><color>#nothex</color>"
                                                    "<key>x</key><data>!!!not base64!!!</data>"
                                                    "<key>f</key><file></file>")));
    EXPECT_TRUE(at(odd, "d").isNil());
    EXPECT_TRUE(at(odd, "signed").isNil());
    EXPECT_TRUE(at(odd, "short").isNil());
    EXPECT_TRUE(at(odd, "c").isNil());
    // Text that is not Base64 still gives a byte array; only its presence is checked, not its
    // bytes.
    EXPECT_NE(at(odd, "x").as<QByteArray>(), nullptr);
    EXPECT_TRUE(at(odd, "f").isNil());
}

TEST(XMLDictionaryReader, RefusesEveryTextThatIsNotWellFormedXML)
{
    // What a conforming XML parser refuses, from the text and from the bytes
    // alike: a server's error page must never read as an empty manifest.
    const QString doctype = "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"x.dtd\">";
    const struct {
        const char* name;
        QString text;
    } refused[] = {
        {"an error page", "Service unavailable<br/>"},
        {"text before the root", "x" + plist("<dict/>")},
        {"text after the root", plist("<dict/>") + "x"},
        {"a second root", plist("<dict/>") + "<plist/>"},
        {"an undefined entity", plist("<dict><key>a</key><string>&nbsp;</string></dict>")},
        {"an undefined entity below an external DTD", doctype + "<plist><dict><key>a</key><string>&nbsp;</string></dict></plist>"},
        {"an undefined entity in an attribute", doctype + "<plist version=\"&v;1.0\"><dict/></plist>"},
        {"a repeated attribute", "<plist version=\"1.0\" version=\"1.0\"><dict/></plist>"},
        {"mismatched tags", plist("<dict><key>a</key><string>b</integer></dict>")},
        {"an unclosed root", "<xmldict><key>a</key><true/>"},
        {"a bare ampersand", plist("<dict><key>a&b</key><true/></dict>")},
        {"a less-than sign in an attribute", "<plist version=\"<\"><dict/></plist>"},
        {"an unquoted attribute", "<plist version=1.0><dict/></plist>"},
        {"a control character", plist("<dict><key>a</key><string>\x01</string></dict>")},
        {"a reference to a control character", plist("<dict><key>a</key><string>&#1;</string></dict>")},
        {"a reference to NUL", plist("<dict><key>a</key><string>&#0;</string></dict>")},
        {"]]> in text", plist("<dict><key>a</key><string>]]></string></dict>")},
        {"two hyphens in a comment", plist("<!-- a -- b --><dict/>")},
        {"an XML declaration after the start", "\n<?xml version=\"1.0\"?>" + plist("<dict/>")},
        {"a name that starts with a digit", "<1plist><dict/></1plist>"},
        {"a DOCTYPE after the root", plist("<dict/>") + doctype},
    };
    // Each text is tried both as a QString and as its UTF-8 bytes. Both overloads must refuse it,
    // and neither dictionary may gain a pair.
    for (const auto& row : refused) {
        Dictionary fromText;
        EXPECT_FALSE(XMLDictionary::LoadXML(fromText, row.text)) << row.name;
        Dictionary fromBytes;
        EXPECT_FALSE(XMLDictionary::LoadXML(fromBytes, row.text.toUtf8())) << row.name;
        EXPECT_TRUE(fromText.isEmpty() && fromBytes.isEmpty()) << row.name;
    }
    // Bytes go by their encoding; a text is UTF-8 already, whatever its declaration says.
    Dictionary bytes;
    // "\xC3(" is not valid UTF-8, so the bytes are refused instead of being read with a
    // replacement character. An encoding name that cannot be found is refused as well.
    EXPECT_FALSE(XMLDictionary::LoadXML(bytes, QByteArray("<xmldict><key>a</key><string>\xC3(</string></xmldict>")));
    EXPECT_FALSE(XMLDictionary::LoadXML(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"no-such\"?><plist><dict/></plist>")));

    // Well-formed documents read as before, whatever surrounds the root.
    const struct {
        const char* name;
        QByteArray bytes;
        QString a;
    } accepted[] = {
        {"comments, processing instructions and a DOCTYPE around the root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype.toUtf8()
             + "\n<!-- c --><?pi x?><plist version=\"1.0\"><dict><key>a</key><string>x</string></dict></plist>\n<!-- c -->\n",
         "x"},
        {"references and CDATA", xmldict("<key>a</key><string>&lt;&#x1F600;&#13;<![CDATA[&]]></string>").toUtf8(),
         QString::fromUtf8("<\xF0\x9F\x98\x80\r<![CDATA[&]]>")},
        {"ISO-8859-1 as declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldict><key>a</key><string>\xE9</string></xmldict>",
         QString::fromUtf8("\xC3\xA9")},
        {"UTF-16 with a byte-order mark",
         QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"<xmldict><key>a</key><string>\u00E9</string></xmldict>"), 2 * 49),
         QString::fromUtf8("\xC3\xA9")},
    };
    // References decode, &#13; keeps its carriage return and a CDATA section comes back as
    // written. ISO-8859-1 bytes as declared, and the UTF-16 text, all give é. The UTF-16 literal
    // has 49 code units, so 2 * 49 bytes leave out its terminator.
    for (const auto& row : accepted) {
        Dictionary d;
        ASSERT_TRUE(XMLDictionary::LoadXML(d, row.bytes)) << row.name;
        EXPECT_EQ(textAt(d, "a"), row.a) << row.name;
    }
}

TEST(XMLDictionaryReader, ReadsFilesAndBytes)
{
    QTemporaryDir scratch;
    const QString body = "<plist version=\"1.0\"><dict><key>name</key><string>Grüße</string></dict></plist>";
    ManifestTest::writeFile(scratch.path(), "utf8.plist", body.toUtf8());
    // The BOM file starts with the UTF-8 byte-order mark, which must neither enter the text nor
    // cause the document to be refused.
    ManifestTest::writeFile(scratch.path(), "bom.plist", "\xEF\xBB\xBF" + body.toUtf8());

    for (const char* name : {"utf8.plist", "bom.plist"}) {
        Dictionary d;
        ASSERT_TRUE(XMLDictionary::LoadXML(d, QFileInfo(scratch.path() + "/" + name))) << name;
        EXPECT_EQ(textAt(d, "name"), QString::fromUtf8("Grüße")) << name;
    }
    Dictionary fromBytes;
    ASSERT_TRUE(XMLDictionary::LoadXML(fromBytes, body.toUtf8()));
    EXPECT_EQ(textAt(fromBytes, "name"), QString::fromUtf8("Grüße"));

    Dictionary missing;
    // A missing file returns false, and so does a path that names a folder.
    EXPECT_FALSE(XMLDictionary::LoadXML(missing, QFileInfo(scratch.path() + "/missing.plist")));
    EXPECT_FALSE(XMLDictionary::LoadXML(missing, QFileInfo(scratch.path())));
}

TEST(XMLDictionaryReader, ReadsBackWhatTheWriterWrote)
{
    // A leap day one second before the last second of the day checks how dates are written and
    // read back.
    QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    auto inner = Dictionary::create();
    inner->setValue("list", std::make_shared<ValueArray>(ValueArray{1, "two", 3.25, true, QByteArray("\x00\xFF", 2)}));
    Dictionary d;
    d.setValue("inner", inner);
    d.setValue("when", when);
    // 5 << 32 is 21474836480, which needs more than 32 bits.
    d.setValue("size", qint64(5) << 32);
    // The high byte 0x80 of the colour must survive as well.
    d.setValue("colour", Colour{0x80FF0000});
    d.setValue("text", "  leading and trailing blanks\tand a tab  ");

    for (bool indent : {true, false}) {
        Dictionary back;
        // The exported text is read straight back, with no file in between, once for each layout.
        ASSERT_TRUE(XMLDictionary::LoadXML(back, XMLDictionary::ExportXMLString(d, false, indent)));
        const ValueArray* list = at(back, "inner").dictionary()->value(u"list")->array();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), 5u);
        EXPECT_EQ(*(*list)[0].as<qint64>(), 1);
        EXPECT_EQ(*(*list)[1].as<QString>(), "two");
        EXPECT_EQ(*(*list)[2].as<double>(), 3.25);
        EXPECT_EQ(*(*list)[3].as<bool>(), true);
        EXPECT_EQ(*(*list)[4].as<QByteArray>(), QByteArray("\x00\xFF", 2));
        EXPECT_EQ(*at(back, "when").as<QDateTime>(), when);
        EXPECT_EQ(*at(back, "size").as<qint64>(), qint64(5) << 32);
        EXPECT_EQ(at(back, "colour").as<Colour>()->value, 0x80FF0000u);
        EXPECT_EQ(textAt(back, "text"), "  leading and trailing blanks\tand a tab  ");
    }
}

} // namespace
