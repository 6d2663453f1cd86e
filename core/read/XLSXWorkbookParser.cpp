/*
 * Appends sheets in document order, so an entry's index is its place among the named sheets.
 */
#include "core/read/XLSXWorkbookParser.h"

namespace zuva {

void XLSXWorkbookParser::startElement(std::string_view name, const char** attributes) {
    if (name != "sheet") return;
    const char* sheetName = attribute(attributes, "name");
    if (!sheetName || !*sheetName) return;
    Entry entry{sheetName, {}};
    // Names and values alternate up to a null, hence the step of two.
    for (; attributes && *attributes; attributes += 2)
        if (const std::string_view attributeName = *attributes; attributeName.ends_with(":id"))
            entry.relationshipId = attributes[1];
    entries.push_back(std::move(entry));
}

}  // namespace zuva
