#pragma once
// What one query over a sheet returned: the result's column names and rows as text, the time it took and
// the engine's label.
#include <string>
#include <vector>

#include "core/model/SheetRows.h"

namespace zuva {

struct SheetSQLResult {
    std::vector<std::string> columns;
    SheetRows rows;  // every row has exactly columns.size() cells
    double elapsedMs = 0;
    std::string engineName;

    bool operator==(const SheetSQLResult&) const = default;
};

}  // namespace zuva
