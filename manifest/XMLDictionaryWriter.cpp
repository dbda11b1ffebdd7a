// XMLDictionary writer: a dictionary as a property list or an xmldict document.
#include "manifest/XMLDictionary.h"

#include "manifest/XMLDictionaryPrivate.h"

#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <string>

namespace {

// The one line end the writer adds; the DOCTYPE line goes after the first.
constexpr char kLineEnd[] = "\n";

constexpr char kPropertyListDoctype[] = "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
constexpr char kXmldictDoctype[] = "<!DOCTYPE xmldict PUBLIC \"-//Corvantix//DTD XMLDICT 1.1//EN\" "
                                   "\"http://www.corvantix.com/DTDs/xmldict-1.1.dtd\">";

constexpr qsizetype kBase64LineLength = 45;

struct StringWriter final : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void appendText(pugi::xml_node element, const QString& text)
{
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// Base64 lines of 45 characters, each its own text node laid out at the
// element's own depth.
void appendBase64(pugi::xml_node element, const QByteArray& bytes, int depth)
{
    const QByteArray encoded = bytes.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
        pugi::xml_node line = element.append_child(pugi::node_pcdata);
        line.set_value(encoded.mid(at, kBase64LineLength).constData());
        XMLDictionary::IndentNode(line, depth, false);
    }
}

QString dateText(const QDateTime& date, bool propertyList)
{
    const QString text = date.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss");
    return propertyList ? text.left(10) + u'T' + text.mid(11) + u'Z' : text;
}

// The shortest text that reads back to the same double. An infinity (a real
// read as 1e999, say) is written as such a number, since "inf" would read
// back as 0; no decimal text reads back as NaN (Writable refuses it).
QString realText(double value)
{
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("1e999") : QStringLiteral("-1e999");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A character that an XML 1.0 document can hold (the Char production), in
// text or as a reference: not NUL, the other C0 controls apart from tab, line
// feed and carriage return, U+FFFE, U+FFFF, or half a surrogate pair.
bool xmlTextAllowed(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

bool cfarrayAlone(const Dictionary& container)
{
    return container.count() == 1 && container.hasKey(u"cfarray");
}

// Whether everything below container (whose items stand at level) reads back
// as it is; see XMLDictionary::Writable. Each container is looked at once, as
// the writer writes it once.
bool writableItems(const Dictionary& container, int level, int levelLimit, XMLDictionary::SeenSet& seen);
bool writableItems(const ValueArray& container, int level, int levelLimit, XMLDictionary::SeenSet& seen);

bool writableValue(const Value& value, int level, int levelLimit, XMLDictionary::SeenSet& seen)
{
    if (level >= levelLimit)
        return false;
    switch (value.kind()) {
    case Value::Kind::Text: return xmlTextAllowed(*value.as<QString>());
    case Value::Kind::Real: return !std::isnan(*value.as<double>());
    case Value::Kind::Dictionary: {
        const Dictionary& d = *value.dictionary();
        // Its "cfarray" value would stand keyless in a dictionary, where
        // the reader drops it.
        if (cfarrayAlone(d) && !seen.contains(&d))
            return false;
        return writableItems(d, level + 1, levelLimit, seen);
    }
    case Value::Kind::Array: return writableItems(*value.array(), level + 1, levelLimit, seen);
    default: return true;
    }
}

bool writableItems(const Dictionary& container, int level, int levelLimit, XMLDictionary::SeenSet& seen)
{
    if (!seen.insert(&container).second)
        return true;
    bool writable = true;
    container.forEach([&](const QString& key, const Value& value) {
        writable = writable && xmlTextAllowed(key) && writableValue(value, level, levelLimit, seen);
    });
    return writable;
}

bool writableItems(const ValueArray& container, int level, int levelLimit, XMLDictionary::SeenSet& seen)
{
    if (!seen.insert(&container).second)
        return true;
    for (const Value& value : container) {
        if (!writableValue(value, level, levelLimit, seen))
            return false;
    }
    return true;
}

void writeValue(const Value& value, pugi::xml_node parent, XMLDictionary::SeenSet& seen, int depth, bool propertyList)
{
    const int inner = depth < 0 ? depth : depth + 1;
    const char* const nothing = propertyList ? "false" : "null";
    pugi::xml_node element;
    bool closing = false;
    switch (value.kind()) {
    case Value::Kind::Array:
        element = parent.append_child("array");
        XMLDictionary::ParseStorage(*value.array(), element, seen, inner, propertyList);
        closing = true;
        break;
    case Value::Kind::Dictionary:
        element = parent.append_child("dict");
        XMLDictionary::ParseStorage(*value.dictionary(), element, seen, inner, propertyList);
        closing = true;
        break;
    case Value::Kind::Boolean:
        element = parent.append_child(*value.as<bool>() ? "true" : "false");
        break;
    case Value::Kind::Integer:
        element = parent.append_child("integer");
        appendText(element, QString::number(*value.as<qint64>()));
        break;
    case Value::Kind::Real:
        // The shortest text that reads back to the same double.
        element = parent.append_child("real");
        appendText(element, realText(*value.as<double>()));
        break;
    case Value::Kind::Date:
        element = parent.append_child("date");
        appendText(element, dateText(*value.as<QDateTime>(), propertyList));
        break;
    case Value::Kind::Text:
        element = parent.append_child("string");
        appendText(element, *value.as<QString>());
        break;
    case Value::Kind::Bytes:
        element = parent.append_child("data");
        appendBase64(element, *value.as<QByteArray>(), depth);
        closing = true;
        break;
    case Value::Kind::File:
        if (propertyList) {
            element = parent.append_child(nothing);
        } else {
            element = parent.append_child("file");
            appendBase64(element, value.as<FileReference>()->path.toUtf8(), depth);
            closing = true;
        }
        break;
    case Value::Kind::Colour:
        element = parent.append_child(propertyList ? nothing : "color");
        if (!propertyList)
            appendText(element, u'#' + QString::number(value.as<Colour>()->value, 16).toUpper());
        break;
    case Value::Kind::Nil:
    case Value::Kind::SingleReal:
        element = parent.append_child(nothing);
        break;
    }
    XMLDictionary::IndentNode(element, depth, closing);
}

QByteArray exportUtf8(const Dictionary& dictionary, bool propertyList, bool indent)
{
    pugi::xml_document document;
    XMLDictionary::ExportXML(dictionary, document, propertyList, indent);
    StringWriter writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);

    QByteArray text = QByteArray::fromStdString(writer.text);
    // A carriage return written as it stands would read back as a line feed
    // (XML's line-end rule); the writer's own layout holds none, so every
    // one comes from a text and is written as a reference.
    text.replace('\r', "&#13;");
    const qsizetype lineEnd = text.indexOf(kLineEnd);
    if (lineEnd < 0)
        return text;
    const QByteArray doctype = QByteArray(propertyList ? kPropertyListDoctype : kXmldictDoctype) + kLineEnd;
    text.insert(lineEnd + qsizetype(sizeof(kLineEnd) - 1), doctype);
    return text;
}

} // namespace

namespace XMLDictionary {

void IndentNode(pugi::xml_node node, int depth, bool closing)
{
    if (depth < 0)
        return;
    std::string layout(kLineEnd);
    layout.append(std::size_t(depth), '\t');
    node.parent().insert_child_before(pugi::node_pcdata, node).set_value(layout.c_str());
    if (closing)
        node.append_child(pugi::node_pcdata).set_value(layout.c_str());
}

void ParseStorage(const Dictionary& container, pugi::xml_node parent, SeenSet& seen, int depth, bool propertyList)
{
    if (!seen.insert(&container).second)
        return;
    // The one key "cfarray" is not written: its value stands for the dictionary.
    const bool bare = container.count() == 1 && container.hasKey(u"cfarray");
    container.forEach([&](const QString& key, const Value& value) {
        if (!bare) {
            pugi::xml_node keyElement = parent.append_child("key");
            appendText(keyElement, key);
            IndentNode(keyElement, depth, false);
        }
        writeValue(value, parent, seen, depth, propertyList);
    });
}

void ParseStorage(const ValueArray& container, pugi::xml_node parent, SeenSet& seen, int depth, bool propertyList)
{
    if (!seen.insert(&container).second)
        return;
    for (const Value& value : container)
        writeValue(value, parent, seen, depth, propertyList);
}

void ExportXML(const Dictionary& dictionary, pugi::xml_document& document, bool propertyList, bool indent)
{
    document.reset();
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    pugi::xml_node root = document.append_child(propertyList ? "plist" : "xmldict");
    root.append_attribute("version") = propertyList ? "1.0" : "1.1";
    pugi::xml_node top = root;
    if (propertyList && !(dictionary.count() == 1 && dictionary.hasKey(u"cfarray")))
        top = root.append_child("dict");

    SeenSet seen;
    ParseStorage(dictionary, top, seen, indent ? 1 : -1, propertyList);

    IndentNode(root, 0, true);
    if (top != root)
        IndentNode(top, 0, true);
    document.append_child(pugi::node_pcdata).set_value(kLineEnd);
}

QString ExportXMLString(const Dictionary& dictionary, bool propertyList, bool indent)
{
    return QString::fromUtf8(exportUtf8(dictionary, propertyList, indent));
}

bool Writable(const Dictionary& dictionary, bool propertyList)
{
    // The top dictionary's items stand one element below the root, and one
    // further below a property list's "dict" (or its lone "cfarray" value);
    // the reader takes elements up to kMaxDepth below the root.
    const int levelLimit = propertyList ? kMaxDepth - 1 : kMaxDepth;
    SeenSet seen;
    if (cfarrayAlone(dictionary)) {
        // Only a property list's top array reads back under "cfarray".
        const Value* value = dictionary.value(u"cfarray");
        seen.insert(&dictionary);
        return propertyList && value->array() && writableItems(*value->array(), 0, levelLimit, seen);
    }
    return writableItems(dictionary, 0, levelLimit, seen);
}

bool SaveXML(const Dictionary& dictionary, const QFileInfo& file, bool propertyList, bool indent)
{
    if (!Writable(dictionary, propertyList))
        return false;
    const QByteArray text = exportUtf8(dictionary, propertyList, indent);
    if (text.isEmpty())
        return false;
    QSaveFile out(file.filePath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(text) != text.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace XMLDictionary
