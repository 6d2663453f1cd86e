#pragma once
// Small sheets for engine tests: columns from names and types, rows from nested lists.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"

namespace zuva::test {

inline std::vector<SheetColumnSchema>
columnsOf(std::initializer_list<std::pair<std::string, SheetColumnType>> columns) {
    std::vector<SheetColumnSchema> result;
    for (const auto& [name, type] : columns) result.push_back({result.size(), name, type});
    return result;
}

inline std::vector<SheetColumnSchema> textColumns(std::initializer_list<std::string> names) {
    std::vector<SheetColumnSchema> result;
    for (const auto& name : names) result.push_back({result.size(), name, SheetColumnType::text});
    return result;
}

// As wide as the widest row unless a width is given; shorter rows get empty cells.
inline SheetRows rowsOf(const std::vector<std::vector<std::string>>& rows, std::size_t width = 0) {
    if (width == 0)
        for (const auto& row : rows) width = std::max(width, row.size());
    return SheetRows::fromVectors(rows, width);
}

// One column of cells.
inline SheetRows columnOf(const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& cell : cells) rows.push_back({cell});
    return SheetRows::fromVectors(rows, 1);
}

}  // namespace zuva::test
