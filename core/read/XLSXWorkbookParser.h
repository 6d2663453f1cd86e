#pragma once
// The sheet list of a workbook part (xl/workbook.xml): every "sheet" element with a non-empty name, and the id
// of its relationship to its part (its "r:id" attribute, whatever the prefix), empty when it has none.
#include <string>
#include <string_view>
#include <vector>

#include "core/read/XLSXEventParser.h"

namespace zuva {

class XLSXWorkbookParser : public XLSXEventParser {
public:
    struct Entry {
        std::string name;
        std::string relationshipId;
    };
    std::vector<Entry> entries;

protected:
    void startElement(std::string_view name, const char** attributes) override;
    void characters(std::string_view) override {}
    void endElement(std::string_view) override {}
};

}  // namespace zuva
