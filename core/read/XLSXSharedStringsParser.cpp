/*
 * Start tags set flags and end tags clear them, and these decide which text reaches the buffer
 * that each closing "si" decodes and stores.
 */
#include "core/read/XLSXSharedStringsParser.h"

namespace zuva {

void XLSXSharedStringsParser::startElement(std::string_view name, const char**) {
    if (name == "si") {
        insideSI = true;
        current.clear();
    } else if (name == "rPh") {
        insidePhonetic = true;
    } else if (name == "t" && insideSI && !insidePhonetic) {
        insideT = true;
    }
}

void XLSXSharedStringsParser::characters(std::string_view text) {
    if (insideT) current.append(text);
}

void XLSXSharedStringsParser::endElement(std::string_view name) {
    if (name == "t") {
        insideT = false;
    } else if (name == "rPh") {
        insidePhonetic = false;
    } else if (name == "si") {
        insideSI = false;
        decodeEscapedCharacters(current);
        // An empty item is stored too: cells refer to strings by index.
        strings.push_back(current);
    }
}

}  // namespace zuva
