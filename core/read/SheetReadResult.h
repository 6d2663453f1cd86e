#pragma once
// What one format reader found in a file, before the column types are inferred and the metadata is filled.
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetRows.h"

namespace zuva {

struct SheetReadResult {
    std::vector<std::string> headers;
    SheetRows rows;  // exactly headers.size() cells per row
    std::vector<std::string> availableSheetNames;
    std::optional<std::string> activeSheetName;
};

}  // namespace zuva
