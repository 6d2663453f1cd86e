#pragma once
// The first JSON reader, kept as the reference the product's reader must agree with: the same records,
// columns and cells, and a failure where it fails (nlohmann::json::parse_error or out_of_range).
#include <string_view>

#include "core/read/SheetReadResult.h"

namespace zuva::test {

struct ReferenceJSONReader {
    static SheetReadResult parseDocument(std::string_view bytes);
    static SheetReadResult parseLines(std::string_view bytes);
};

}  // namespace zuva::test
