// XMLDictionary reader: whether a text is a well-formed XML document, judged by a conforming parser (expat).
#include "manifest/XMLDictionaryPrivate.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

namespace {

// The document is fed in pieces, since expat takes an int length.
constexpr std::size_t kPieceSize = std::size_t(1) << 20;

struct Check {
    XML_Parser parser = nullptr;
    bool refused = false;

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

bool isPredefinedReference(std::string_view reference)
{
    // reference starts after the "&" and runs to the end of the text it stands in.
    if (!reference.empty() && reference.front() == '#')
        return true;
    for (const std::string_view name : {"lt;", "gt;", "amp;", "apos;", "quot;"}) {
        if (reference.substr(0, name.size()) == name)
            return true;
    }
    return false;
}

// Everything that has no handler of its own comes here as written: entity
// references that are not expanded (every general entity, since a default
// handler stops expat from expanding them) and whole start tags, whose
// attribute values may hold references too. A "&" in a start tag can only
// begin a reference inside a quoted value.
void XMLCALL onDefault(void* data, const XML_Char* text, int length)
{
    auto* check = static_cast<Check*>(data);
    const std::string_view markup(text, std::size_t(std::max(length, 0)));
    const bool reference = markup.starts_with('&');
    const bool startTag = markup.size() > 1 && markup[0] == '<' && markup[1] != '/' && markup[1] != '!' && markup[1] != '?';
    if (!reference && !startTag)
        return;
    for (std::size_t at = markup.find('&'); at != std::string_view::npos; at = markup.find('&', at + 1)) {
        if (!isPredefinedReference(markup.substr(at + 1))) {
            check->refuse();
            return;
        }
    }
}

void XMLCALL onSkippedEntity(void* data, const XML_Char*, int)
{
    static_cast<Check*>(data)->refuse();
}

// Character data, predefined entities and character references included, is
// the reader's business, not the check's.
void XMLCALL onCharacters(void*, const XML_Char*, int) {}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

namespace XMLDictionary {

bool isWellFormed(const char* data, std::size_t size, bool utf8)
{
    // With utf8 the bytes are UTF-8 whatever the XML declaration says (they
    // came from a text); otherwise expat detects the encoding as XML says.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(XML_ParserCreate(utf8 ? "UTF-8" : nullptr));
    if (!parser)
        return false;
    Check check;
    check.parser = parser.get();
    XML_SetUserData(parser.get(), &check);
    XML_SetDefaultHandler(parser.get(), onDefault);
    XML_SetSkippedEntityHandler(parser.get(), onSkippedEntity);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    std::size_t done = 0;
    do {
        const std::size_t piece = std::min(size - done, kPieceSize);
        const bool last = done + piece == size;
        if (XML_Parse(parser.get(), data + done, int(piece), last ? 1 : 0) != XML_STATUS_OK)
            return false;
        done += piece;
    } while (done < size);
    return !check.refused;
}

} // namespace XMLDictionary
