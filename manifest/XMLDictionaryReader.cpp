// XMLDictionary reader: property lists and xmldict documents into a dictionary.
#include "manifest/XMLDictionary.h"

#include "manifest/XMLDictionaryPrivate.h"

#include <QFile>

#include <charconv>
#include <iterator>
#include <cmath>
#include <limits>
#include <string>

namespace {

// White space is kept exactly, in two steps. A document is first parsed
// without the white-space-only text that lies between two sibling nodes: every
// container's layout is such text, and keeping it would triple the size of a
// large manifest's tree (see bench/manifest). That text matters only inside an
// element whose own text is read and which holds markup (a comment, an
// element, ...), so a document with such an element is parsed again with every
// white-space node kept. A text node that is only white space always stays
// when it is an element's only child (a "string" of two blanks reads as two
// blanks). An element's leading text is held in the element itself rather
// than in a child node. Comments and processing instructions are kept, since
// they belong to an element's text. The DOCTYPE is passed over unread: no DTD,
// no external entity, nothing expanded past the five predefined entities.
constexpr unsigned int kCompactParse = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute
                                       | pugi::parse_eol | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata
                                       | pugi::parse_comments | pugi::parse_pi;
constexpr unsigned int kExactParse = (kCompactParse & ~pugi::parse_ws_pcdata_single) | pugi::parse_ws_pcdata;

enum class Element { Key, String, Integer, Real, True, False, Null, Date, Data, File, Color, Dict, Array, Other };

// Element names match without regard to letter case.
bool nameIs(pugi::xml_node node, const char* lowerName)
{
    return qstricmp(node.name(), lowerName) == 0;
}

Element elementOf(pugi::xml_node node)
{
    static constexpr struct {
        const char* name;
        Element element;
    } kNames[] = {
        {"key", Element::Key},       {"string", Element::String}, {"integer", Element::Integer},
        {"real", Element::Real},     {"true", Element::True},     {"false", Element::False},
        {"null", Element::Null},     {"date", Element::Date},     {"data", Element::Data},
        {"file", Element::File},     {"color", Element::Color},   {"dict", Element::Dict},
        {"array", Element::Array},
    };
    for (const auto& entry : kNames) {
        if (nameIs(node, entry.name))
            return entry.element;
    }
    return Element::Other;
}

// Stops at the first element deeper than the reader takes; the walk of
// pugixml is iterative, so a hostile nesting cannot exhaust the stack here.
struct DepthCheck final : pugi::xml_tree_walker {
    bool tooDeep = false;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_element && depth() >= XMLDictionary::kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
};

bool nestsTooDeep(pugi::xml_node root)
{
    DepthCheck check;
    root.traverse(check);
    return check.tooDeep;
}

double versionOf(pugi::xml_node root)
{
    return XMLDictionary::leadingReal(QString::fromUtf8(root.attribute("version").value()));
}

// The span of the leading decimal number, and whether it has a fraction or
// an exponent.
struct NumberSpan {
    std::string text; // sign, digits, fraction, exponent, in ASCII
    bool found = false;
    bool integral = true;
    bool negativeExponent = false;
};

NumberSpan scanNumber(QStringView text)
{
    NumberSpan span;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            span.text += '-';
        ++i;
    }
    bool digits = false;
    while (isDigit(i)) {
        span.text += char(text[i++].unicode());
        digits = true;
    }
    if (i < n && text[i] == u'.' && (digits || isDigit(i + 1))) {
        span.text += '.';
        ++i;
        while (isDigit(i)) {
            span.text += char(text[i++].unicode());
            digits = true;
        }
        span.integral = false;
    }
    if (!digits)
        return NumberSpan{};
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype at = i + 1;
        bool negative = false;
        if (at < n && (text[at] == u'-' || text[at] == u'+'))
            negative = text[at++] == u'-';
        if (isDigit(at)) {
            span.text += negative ? "e-" : "e";
            while (isDigit(at))
                span.text += char(text[at++].unicode());
            span.integral = false;
            span.negativeExponent = negative;
        }
    }
    span.found = true;
    return span;
}

double toDouble(const NumberSpan& span)
{
    double value = 0;
    const char* first = span.text.data();
    const char* last = first + span.text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        const bool negative = span.text.front() == '-';
        if (span.negativeExponent)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

Value dateValue(const QString& text)
{
    QString form = text;
    if (form.endsWith(u'Z')) {
        form.chop(1);
        const qsizetype t = form.indexOf(u'T');
        if (t >= 0)
            form[t] = u' ';
    }
    // Exactly that form, four-digit year and all: Qt's own parsing also takes
    // signs and other widths, which the writer would then write in a form
    // that other readers refuse. A text of any other form is nothing, not an
    // error.
    static constexpr char16_t kForm[] = u"dddd-dd-dd dd:dd:dd";
    if (form.size() != qsizetype(std::size(kForm) - 1))
        return Value();
    for (qsizetype i = 0; i < form.size(); ++i) {
        const bool digit = form[i] >= u'0' && form[i] <= u'9';
        if (kForm[i] == u'd' ? !digit : form[i] != kForm[i])
            return Value();
    }
    const QDateTime date = QDateTime::fromString(form, u"yyyy-MM-dd HH:mm:ss");
    return date.isValid() ? Value(date) : Value();
}

QByteArray base64Bytes(const QString& text)
{
    // Qt's default decoding passes over line ends, tabs and blanks (and any
    // other character outside the alphabet).
    return QByteArray::fromBase64(text.toLatin1());
}

Value colourValue(const QString& text)
{
    const QStringView digits = text.startsWith(u'#') ? QStringView(text).mid(1) : QStringView(text);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? Value(Colour{value}) : Value();
}

// The value the element gives; none for an element that gives no value, so
// that nothing is stored, whereas a nil value ("null", a text that is no
// date) is stored under its key.
std::optional<Value> valueOf(pugi::xml_node element, Element kind, XMLDictionary::Storage storage,
                             const std::optional<QString>& key)
{
    switch (kind) {
    case Element::String: return Value(XMLDictionary::NodeContents(element));
    case Element::Integer: return Value(XMLDictionary::leadingInteger(XMLDictionary::NodeContents(element)));
    case Element::Real: return Value(XMLDictionary::leadingReal(XMLDictionary::NodeContents(element)));
    case Element::True: return Value(true);
    case Element::False: return Value(false);
    case Element::Null: return Value();
    case Element::Date: return dateValue(XMLDictionary::NodeContents(element));
    case Element::Data: return Value(base64Bytes(XMLDictionary::NodeContents(element)));
    case Element::File: {
        const QString path = QString::fromUtf8(base64Bytes(XMLDictionary::NodeContents(element)));
        return path.isEmpty() ? Value() : Value(FileReference{path});
    }
    case Element::Color: return colourValue(XMLDictionary::NodeContents(element));
    case Element::Dict: {
        // A "dict" under a key that already holds a dictionary reads into it.
        DictionaryPtr dictionary;
        if (const Value* held = XMLDictionary::StorageByKey(storage, key))
            dictionary = held->dictionaryPtr();
        if (!dictionary)
            dictionary = Dictionary::create();
        XMLDictionary::ParseXML(element, dictionary.get(), false);
        return Value(dictionary);
    }
    case Element::Array: {
        auto array = std::make_shared<ValueArray>();
        XMLDictionary::ParseXML(element, array.get(), false);
        return Value(array);
    }
    case Element::Key:
    case Element::Other: break;
    }
    return std::nullopt;
}

// Whether an element whose text may be read holds markup (an element, a
// comment, a CDATA section, a processing instruction), so that the white space
// between its children belongs to that text.
bool holdsMarkupInText(pugi::xml_document& document)
{
    struct : pugi::xml_tree_walker {
        bool found = false;
        bool for_each(pugi::xml_node& node) override
        {
            const pugi::xml_node parent = node.parent();
            if (node.type() == pugi::node_pcdata || parent.type() != pugi::node_element || nameIs(parent, "dict")
                || nameIs(parent, "array") || nameIs(parent, "plist") || nameIs(parent, "xmldict"))
                return true;
            found = true;
            return false;
        }
    } walker;
    document.traverse(walker);
    return walker.found;
}

// Parses the bytes and reads the document, releasing each top-level pair's
// nodes once read, so that the tree shrinks while the dictionary grows. The
// bytes are released as soon as they are no longer needed.
bool loadBytes(Dictionary& target, QByteArray bytes, pugi::xml_encoding encoding)
{
    // pugixml takes much that is not XML (text around the root, a second
    // root, undefined entities, repeated attributes): a conforming parser
    // judges the text first, and only a well-formed document is read.
    if (!XMLDictionary::isWellFormed(bytes.constData(), std::size_t(bytes.size()), encoding == pugi::encoding_utf8))
        return false;
    pugi::xml_document document;
    pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), std::size_t(bytes.size()), kCompactParse, encoding);
    if (result.status != pugi::status_ok)
        return false;
    if (holdsMarkupInText(document)) {
        document.reset();
        result = document.load_buffer_inplace(bytes.data(), std::size_t(bytes.size()), kExactParse, encoding);
        if (result.status != pugi::status_ok)
            return false;
    } else {
        bytes = QByteArray();
    }
    return XMLDictionary::loadDocument(target, document, true);
}

} // namespace

namespace XMLDictionary {

qint64 leadingInteger(QStringView text)
{
    const NumberSpan span = scanNumber(text);
    if (!span.found)
        return 0;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    if (span.integral) {
        // Whole numbers are read digit by digit, exactly to the last of 64
        // bits (a double would round above 2^53), and held at the range's
        // ends beyond it.
        const bool negative = span.text.front() == '-';
        quint64 magnitude = 0;
        const quint64 limit = negative ? quint64(kMax) + 1 : quint64(kMax);
        for (const char c : span.text) {
            if (c == '-')
                continue;
            const unsigned digit = unsigned(c - '0');
            if (magnitude > (limit - digit) / 10)
                return negative ? kMin : kMax;
            magnitude = magnitude * 10 + digit;
        }
        return negative ? qint64(0 - magnitude) : qint64(magnitude);
    }
    const double value = std::trunc(toDouble(span));
    if (value >= 9223372036854775807.0)
        return kMax;
    if (value <= -9223372036854775808.0)
        return kMin;
    return qint64(value);
}

double leadingReal(QStringView text)
{
    const NumberSpan span = scanNumber(text);
    return span.found ? toDouble(span) : 0.0;
}

QString NodeContents(pugi::xml_node node)
{
    // The leading text, if any, is the element's own value (parse_embed_pcdata).
    pugi::xml_node first = node.first_child();
    if (!first)
        return QString::fromUtf8(node.value());
    std::string joined = node.value();
    for (pugi::xml_node child = first; child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata) {
            joined += child.value();
        } else {
            struct : pugi::xml_writer {
                std::string* out;
                void write(const void* data, size_t size) override { out->append(static_cast<const char*>(data), size); }
            } writer;
            writer.out = &joined;
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        }
    }
    return QString::fromStdString(joined);
}

const Value* StorageByKey(Storage storage, const std::optional<QString>& key)
{
    Dictionary* const* dictionary = std::get_if<Dictionary*>(&storage);
    if (!dictionary || !key)
        return nullptr;
    return (*dictionary)->value(*key);
}

void StoreValue(const std::optional<QString>& key, Value value, Storage storage)
{
    if (ValueArray* const* array = std::get_if<ValueArray*>(&storage)) {
        (*array)->push_back(std::move(value));
        return;
    }
    if (key)
        std::get<Dictionary*>(storage)->setValue(*key, std::move(value));
}

void ParseXML(pugi::xml_node node, Storage storage, bool top, bool consume)
{
    std::optional<QString> pendingKey;
    pugi::xml_node at;
    if (top && !nameIs(node, "dict") && !nameIs(node, "xmldict")) {
        // A bare value at the top is read under "cf" and its element's name
        // (a property list's top "array" becomes "cfarray").
        pendingKey = QStringLiteral("cf") + QString::fromUtf8(node.name());
        at = node;
    } else {
        at = node.first_child();
    }
    while (at) {
        const pugi::xml_node next = at.next_sibling();
        if (at.type() == pugi::node_element) {
            const Element kind = elementOf(at);
            if (kind == Element::Key && !pendingKey) {
                pendingKey = NodeContents(at);
            } else {
                std::optional<Value> value = valueOf(at, kind, storage, pendingKey);
                if (value)
                    StoreValue(pendingKey, std::move(*value), storage);
                pendingKey.reset();
            }
        }
        if (consume)
            at.parent().remove_child(at);
        at = next;
    }
}

bool loadDocument(Dictionary& target, const pugi::xml_document& document, bool consume)
{
    const pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    if (nameIs(root, "plist")) {
        pugi::xml_node first = root.first_child();
        while (first && first.type() != pugi::node_element)
            first = first.next_sibling();
        if (!first || !(nameIs(first, "dict") || nameIs(first, "array")))
            return false;
        if (versionOf(root) > 1.0 || nestsTooDeep(root))
            return false;
        ParseXML(first, &target, true, consume);
        return true;
    }
    if (versionOf(root) > 1.1 || nestsTooDeep(root))
        return false;
    ParseXML(root, &target, true, consume);
    return true;
}

bool LoadXML(Dictionary& target, const pugi::xml_document& document)
{
    return loadDocument(target, document, false);
}

bool LoadXML(Dictionary& target, const QString& text)
{
    return loadBytes(target, text.toUtf8(), pugi::encoding_utf8);
}

bool LoadXML(Dictionary& target, QByteArray bytes)
{
    return loadBytes(target, std::move(bytes), pugi::encoding_auto);
}

bool LoadXML(Dictionary& target, const QFileInfo& file)
{
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();
    return loadBytes(target, std::move(bytes), pugi::encoding_auto);
}

} // namespace XMLDictionary
