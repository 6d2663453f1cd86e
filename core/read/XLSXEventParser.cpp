/*
 * Drives expat over one XML text and passes its C callbacks on as virtual calls to a subclass.
 * begin() has to come first: it makes a fresh expat parser and clears the error and prefixes of
 * the text before. The pieces then go through parsePiece(), which parse() reaches by the same
 * three calls a streaming caller makes. A non-empty errorText_ doubles as the stop flag for the
 * rest of the text. Prefixes are gathered from start tags as they pass and looked up for element
 * names from then on.
 */
#include "core/read/XLSXEventParser.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// The code unit of an escape "_xHHHH_" at `at`, if one stands there.
std::optional<char32_t> escapedUnit(std::string_view text, std::size_t at) {
    // The subtraction is unsigned, so `at` must not exceed the size; both calls keep to that,
    // since a matched escape lies wholly inside the text.
    if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return std::nullopt;
    std::uint32_t unit = 0;
    const char* const digits = text.data() + at + 2;
    const auto parsed = std::from_chars(digits, digits + 4, unit, 16);
    // from_chars stops without an error at the first character that is no hex digit, so "_x00G0_"
    // is refused only by the pointer check.
    if (parsed.ec != std::errc() || parsed.ptr != digits + 4) return std::nullopt;
    return unit;
}

}  // namespace

void XLSXEventParser::ParserFree::operator()(XML_ParserStruct* parser) const {
    XML_ParserFree(parser);
}

XLSXEventParser::XLSXEventParser() = default;
XLSXEventParser::~XLSXEventParser() = default;

bool XLSXEventParser::parse(std::string_view xml) {
    begin(xml.size());
    return feed(xml) && finish();
}

void XLSXEventParser::begin(std::size_t expectedBytes) {
    parser_.reset(XML_ParserCreate(nullptr));
    errorText_.clear();
    spreadsheetPrefixes_.clear();
    if (!parser_) {
        errorText_ = "out of memory";
        return;
    }
    willParse(expectedBytes);
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(
        parser_.get(),
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
            auto* parser = static_cast<XLSXEventParser*>(self);
            // Must run before elementName(): the element that declares a prefix may carry it
            // itself, as in <x:worksheet xmlns:x="...">.
            parser->notePrefixes(attributes);
            parser->startElement(parser->elementName(name), attributes);
        },
        [](void* self, const XML_Char* name) {
            auto* parser = static_cast<XLSXEventParser*>(self);
            parser->endElement(parser->elementName(name));
        });
    // expat may split one run of text over several calls, so a subclass has to append until the
    // element ends.
    XML_SetCharacterDataHandler(parser_.get(), [](void* self, const XML_Char* text, int length) {
        static_cast<XLSXEventParser*>(self)->characters(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

bool XLSXEventParser::feed(std::string_view piece) {
    // expat copies what it is given into a buffer of its own: small pieces keep that buffer small and warm.
    constexpr std::size_t step = std::size_t{1} << 20;
    // The step also keeps each length within the int that XML_Parse takes.
    for (std::size_t offset = 0; offset < piece.size(); offset += step)
        if (!parsePiece(piece.substr(offset, step), false)) return false;
    return errorText_.empty();
}

bool XLSXEventParser::finish() {
    // The empty last piece tells expat the text is over; one that breaks off inside an open
    // element fails only here.
    return parsePiece({}, true);
}

bool XLSXEventParser::parsePiece(std::string_view piece, bool last) {
    // Returning early keeps the first error's message.
    if (!errorText_.empty() || !parser_) return false;
    if (XML_Parse(parser_.get(), piece.data(), static_cast<int>(piece.size()), last) == XML_STATUS_OK) return true;
    errorText_ = "line " + std::to_string(XML_GetCurrentLineNumber(parser_.get())) + ": " +
                 XML_ErrorString(XML_GetErrorCode(parser_.get()));
    return false;
}

void XLSXEventParser::notePrefixes(const char** attributes) {
    static constexpr std::string_view declaration = "xmlns:";
    for (; attributes && *attributes; attributes += 2) {
        if (**attributes != 'x') continue;  // most attributes, without measuring their names
        const std::string_view name = *attributes;
        if (!name.starts_with(declaration)) continue;
        const std::string_view space = attributes[1];
        if (space != "http://schemas.openxmlformats.org/spreadsheetml/2006/main" &&
            space != "http://purl.oclc.org/ooxml/spreadsheetml/main")
            continue;
        // A part declares one such prefix, or a few; a text declaring thousands gets no slower per element.
        constexpr std::size_t mostPrefixes = 8;
        const std::string_view prefix = name.substr(declaration.size());
        // Prefixes past the eighth are not noted, so their elements keep their full names.
        if (spreadsheetPrefixes_.size() < mostPrefixes &&
            std::ranges::find(spreadsheetPrefixes_, prefix) == spreadsheetPrefixes_.end())
            spreadsheetPrefixes_.emplace_back(prefix);
    }
}

std::string_view XLSXEventParser::withoutSpreadsheetPrefix(std::string_view name) const {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return name;
    const std::string_view prefix = name.substr(0, colon);
    for (const std::string& known : spreadsheetPrefixes_)
        if (prefix == known) return name.substr(colon + 1);
    return name;
}

void XLSXEventParser::decodeEscapedCharacters(std::string& text) {
    if (text.find("_x") == std::string::npos) return;
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto unit = escapedUnit(text, i);
        if (!unit) {
            decoded += text[i++];
            continue;
        }
        char32_t c = *unit;
        std::size_t next = i + 7;
        // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            const auto low = escapedUnit(text, next);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                next += 7;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            decoded.append(text, i, 7);  // half of a pair alone names no character: kept as written
        else
            ZuvaUnicode::appendUTF8(decoded, c);
        // Output is not scanned again: "_x005F_x000D_" becomes the literal "_x000D_", not a
        // carriage return.
        i = next;
    }
    text = std::move(decoded);
}

// Gives expat's own string, valid only during the callback, or nullptr when the attribute is
// absent.
const char* XLSXEventParser::attribute(const char** attributes, std::string_view name) {
    for (; attributes && *attributes; attributes += 2)
        if (name == *attributes) return attributes[1];
    return nullptr;
}

}  // namespace zuva
