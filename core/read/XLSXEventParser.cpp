#include "core/read/XLSXEventParser.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace zuva {

void XLSXEventParser::parse(std::string_view xml) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) return;
    willParse(xml.size());
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(
        parser.get(),
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
            static_cast<XLSXEventParser*>(self)->startElement(name, attributes);
        },
        [](void* self, const XML_Char* name) { static_cast<XLSXEventParser*>(self)->endElement(name); });
    XML_SetCharacterDataHandler(parser.get(), [](void* self, const XML_Char* text, int length) {
        static_cast<XLSXEventParser*>(self)->characters(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // expat copies what it is given into a buffer of its own: small pieces keep that buffer small and warm.
    constexpr std::size_t piece = std::size_t{1} << 20;
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(piece, xml.size() - offset);
        const bool last = offset + length == xml.size();
        if (XML_Parse(parser.get(), xml.data() + offset, static_cast<int>(length), last) != XML_STATUS_OK) return;
        offset += length;
    } while (offset < xml.size());
}

const char* XLSXEventParser::attribute(const char** attributes, std::string_view name) {
    for (; attributes && *attributes; attributes += 2)
        if (name == *attributes) return attributes[1];
    return nullptr;
}

}  // namespace zuva
