#pragma once
// Base of the workbook part parsers: runs expat over a whole XML text and hands element starts, character
// data and element ends to the subclass. Namespaces are not processed, so names compare as written, prefix
// included; entity and character references arrive decoded. Malformed XML is not reported: the parse stops
// and the subclass keeps what it saw.
#include <cstddef>
#include <string_view>

namespace zuva {

class XLSXEventParser {
public:
    virtual ~XLSXEventParser() = default;
    void parse(std::string_view xml);

protected:
    // Called once before the first event with the size of the whole text.
    virtual void willParse(std::size_t) {}
    // `attributes` is expat's list: name, value, name, value, ..., nullptr.
    virtual void startElement(std::string_view name, const char** attributes) = 0;
    virtual void characters(std::string_view text) = 0;
    virtual void endElement(std::string_view name) = 0;

    static const char* attribute(const char** attributes, std::string_view name);
};

}  // namespace zuva
