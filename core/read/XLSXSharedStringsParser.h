#pragma once
// The shared-string table (xl/sharedStrings.xml): one string per "si" item, the texts of its "t" elements
// joined in document order (a plain item, or the runs of rich text); the reading hints of an "rPh" element
// are no part of the cell's text.
#include <string>
#include <string_view>
#include <vector>

#include "core/read/XLSXEventParser.h"

namespace zuva {

class XLSXSharedStringsParser : public XLSXEventParser {
public:
    std::vector<std::string> strings;

protected:
    void startElement(std::string_view name, const char** attributes) override;
    void characters(std::string_view text) override;
    void endElement(std::string_view name) override;

private:
    std::string current;
    bool insideSI = false;
    bool insideT = false;
    bool insidePhonetic = false;
};

}  // namespace zuva
