#pragma once
// The sheet list of a workbook part (xl/workbook.xml): every "sheet" element with a non-empty name.
#include <string>
#include <string_view>
#include <vector>

#include "core/read/XLSXEventParser.h"

namespace zuva {

class XLSXWorkbookParser : public XLSXEventParser {
public:
    struct Entry {
        std::string name;
    };
    std::vector<Entry> entries;

protected:
    void startElement(std::string_view name, const char** attributes) override;
    void characters(std::string_view) override {}
    void endElement(std::string_view) override {}
};

}  // namespace zuva
