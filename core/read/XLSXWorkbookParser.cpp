#include "core/read/XLSXWorkbookParser.h"

namespace zuva {

void XLSXWorkbookParser::startElement(std::string_view name, const char** attributes) {
    if (name != "sheet") return;
    const char* sheetName = attribute(attributes, "name");
    if (sheetName && *sheetName) entries.push_back({sheetName});
}

}  // namespace zuva
