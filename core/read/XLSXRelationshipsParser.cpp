/*
 * Collects id and target pairs in a single start-element handler; when an id repeats, the first
 * target stays.
 */
#include "core/read/XLSXRelationshipsParser.h"

namespace zuva {

void XLSXRelationshipsParser::startElement(std::string_view name, const char** attributes) {
    if (name != "Relationship") return;
    const char* id = attribute(attributes, "Id");
    const char* target = attribute(attributes, "Target");
    const char* mode = attribute(attributes, "TargetMode");
    // An element lacking either attribute is dropped without an error.
    if (id && target && !(mode && std::string_view(mode) == "External")) targets.try_emplace(id, target);
}

}  // namespace zuva
