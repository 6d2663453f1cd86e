#include "core/read/XLSXEventParser.h"

#include <expat.h>

#include <algorithm>

namespace zuva {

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
    if (!parser_) {
        errorText_ = "out of memory";
        return;
    }
    willParse(expectedBytes);
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(
        parser_.get(),
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
            static_cast<XLSXEventParser*>(self)->startElement(name, attributes);
        },
        [](void* self, const XML_Char* name) { static_cast<XLSXEventParser*>(self)->endElement(name); });
    XML_SetCharacterDataHandler(parser_.get(), [](void* self, const XML_Char* text, int length) {
        static_cast<XLSXEventParser*>(self)->characters(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

bool XLSXEventParser::feed(std::string_view piece) {
    // expat copies what it is given into a buffer of its own: small pieces keep that buffer small and warm.
    constexpr std::size_t step = std::size_t{1} << 20;
    for (std::size_t offset = 0; offset < piece.size(); offset += step)
        if (!parsePiece(piece.substr(offset, step), false)) return false;
    return errorText_.empty();
}

bool XLSXEventParser::finish() {
    return parsePiece({}, true);
}

bool XLSXEventParser::parsePiece(std::string_view piece, bool last) {
    if (!errorText_.empty() || !parser_) return false;
    if (XML_Parse(parser_.get(), piece.data(), static_cast<int>(piece.size()), last) == XML_STATUS_OK) return true;
    errorText_ = "line " + std::to_string(XML_GetCurrentLineNumber(parser_.get())) + ": " +
                 XML_ErrorString(XML_GetErrorCode(parser_.get()));
    return false;
}

const char* XLSXEventParser::attribute(const char** attributes, std::string_view name) {
    for (; attributes && *attributes; attributes += 2)
        if (name == *attributes) return attributes[1];
    return nullptr;
}

}  // namespace zuva
