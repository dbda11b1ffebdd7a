// XMLDictionary: dictionaries to and from XML property lists and xmldict documents.
#ifndef MANIFEST_XMLDICTIONARY_H
#define MANIFEST_XMLDICTIONARY_H

#include <QByteArray>
#include <QFileInfo>
#include <QString>

class Dictionary;

namespace pugi {
class xml_document;
}

// Two vocabularies: the property list (root "plist", version "1.0", in which
// the preferences are saved) and xmldict (root "xmldict", version "1.1", in
// which a manifest is saved). Both are read by the same reader.
//
// Every function runs on the calling thread and keeps no state between
// calls; two threads may use the module at once with different dictionaries.
namespace XMLDictionary {

// Writing. The layout is fixed: the XML declaration, the DOCTYPE line of the
// vocabulary, then the elements one per line, indented with tabs (when
// indent is set), each line ended by "\n"; Base64 of "data" and "file" is
// wrapped after 45 characters. A container met a second time in one document
// (a dictionary holding itself, say) is written empty. A dictionary whose
// only key is "cfarray" stands for the value under that key: the key is not
// written.

// Whether the dictionary can be written so that it reads back equal (in a
// property list, nothing, files and colours read back as false, which the
// vocabulary says). False when a key or text holds a character that XML
// cannot hold (NUL and the other control characters apart from tab, line
// feed and carriage return; U+FFFE, U+FFFF, half a surrogate pair), a real is
// NaN, a dictionary whose one key is "cfarray" stands anywhere but at the top
// of a property list holding an array there (elsewhere its keyless value
// would be dropped on reading), or containers nest deeper than the reader
// takes. Such a document would also be refused by strict readers (Python's
// plistlib) as a whole.
bool Writable(const Dictionary& dictionary, bool propertyList);

// Writes the document into the file, replacing it only once the whole text
// has been written (the old file stays whole on failure). False, with the
// file untouched, when the dictionary is not Writable or the file cannot be
// written; nothing is thrown.
bool SaveXML(const Dictionary& dictionary, const QFileInfo& file, bool propertyList, bool indent);

// The whole document text, DOCTYPE line included, also for a dictionary that
// is not Writable. A carriage return in a text is written "&#13;".
QString ExportXMLString(const Dictionary& dictionary, bool propertyList, bool indent);

// The document tree, without a DOCTYPE, built into document (emptied first).
void ExportXML(const Dictionary& dictionary, pugi::xml_document& document, bool propertyList, bool indent);

// Reading. Each function adds the document's pairs to target (a pair whose
// key target holds replaces that value; a "dict" merges into a dictionary
// held under the same key) and gives true; it gives false, having added
// nothing, when the file cannot be read, the text is not well-formed XML (as
// a conforming parser judges it: text around the root, a second root, a
// repeated attribute, a character XML does not allow, an encoding other than
// UTF-8, UTF-16, ISO-8859-1 and US-ASCII ...), it refers to an entity other
// than the five predefined ones (no DTD is processed, so no other can be
// given), the root is "plist" without a "dict" or "array" as its first
// element or with a version above 1.0, the root is anything else with a
// version above 1.1, or elements nest deeper than the reader takes
// (kMaxDepth).

inline constexpr int kMaxDepth = 256;

bool LoadXML(Dictionary& target, const QFileInfo& file);
// text is the document itself.
bool LoadXML(Dictionary& target, const QString& text);
// bytes are the document's bytes, UTF-8 unless a byte-order mark or the XML
// declaration says otherwise. They are parsed in place: pass them with
// std::move when they are no longer needed, and no copy is made.
bool LoadXML(Dictionary& target, QByteArray bytes);
bool LoadXML(Dictionary& target, const pugi::xml_document& document);

} // namespace XMLDictionary

#endif // MANIFEST_XMLDICTIONARY_H
