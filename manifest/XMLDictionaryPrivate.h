// The walks behind XMLDictionary's reader and writer (private to manifest/).
#ifndef MANIFEST_XMLDICTIONARYPRIVATE_H
#define MANIFEST_XMLDICTIONARYPRIVATE_H

#include "manifest/Dictionary.h"
#include "manifest/Value.h"

#include <pugixml.hpp>

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <variant>

namespace XMLDictionary {

// Containers already written into the current document, by identity.
using SeenSet = std::unordered_set<const void*>;

// Where the values of one element's children go.
using Storage = std::variant<Dictionary*, ValueArray*>;

// Writer: appends the container's items to parent at depth (a negative depth
// lays nothing out), each nested container one deeper. A container already
// in seen adds nothing.
void ParseStorage(const Dictionary& container, pugi::xml_node parent, SeenSet& seen, int depth, bool propertyList);
void ParseStorage(const ValueArray& container, pugi::xml_node parent, SeenSet& seen, int depth, bool propertyList);

// Puts a line end and depth tabs before node; with closing, also as node's
// last child, so that its end tag starts a line at the same depth.
void IndentNode(pugi::xml_node node, int depth, bool closing);

// Reader: reads the values of node's children (with top, of the root itself
// when it is not a dictionary) into storage. With consume, each child is
// removed from the document once read.
void ParseXML(pugi::xml_node node, Storage storage, bool top, bool consume = false);

// Whether the bytes are a well-formed XML document, as a conforming parser
// judges it, referring to no entity beyond the five predefined ones (and
// character references): the reader cannot give the text of any other, since
// it processes no DTD. With utf8 the bytes are UTF-8 whatever the XML
// declaration says; otherwise the encoding is detected as XML says (UTF-8,
// UTF-16, ISO-8859-1 and US-ASCII are known).
bool isWellFormed(const char* data, std::size_t size, bool utf8);

// LoadXML of a parsed document; with consume, the top level is released as
// it is read.
bool loadDocument(Dictionary& target, const pugi::xml_document& document, bool consume);

// The element's children joined: text as it stands, anything else as XML.
QString NodeContents(pugi::xml_node node);

// The value that storage (a dictionary) holds under key, or null.
const Value* StorageByKey(Storage storage, const std::optional<QString>& key);

// Appends value to an array, or stores it in a dictionary under key; a
// dictionary drops a value without a key.
void StoreValue(const std::optional<QString>& key, Value value, Storage storage);

// The leading decimal number of text (white space, sign, digits, fraction,
// exponent): as an integer truncated toward zero and held within 64 bits, or
// as a double. A text without one gives 0.
qint64 leadingInteger(QStringView text);
double leadingReal(QStringView text);

} // namespace XMLDictionary

#endif // MANIFEST_XMLDICTIONARYPRIVATE_H
