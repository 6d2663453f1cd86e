#pragma once
// What one column of a sheet holds: filled and empty cells, distinct values, numeric statistics and the
// most frequent values. Built by SheetTransformEngine::profileColumns.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetColumnId.h"
#include "core/model/SheetColumnType.h"

namespace zuva {

struct SheetColumnProfile {
    struct TopValueCount {
        std::string value;  // a trimmed cell text
        std::size_t count = 0;
        double ratio = 0;  // count ÷ the profile's nonEmptyCount

        const std::string& id() const { return value; }
        bool operator==(const TopValueCount&) const = default;
    };

    SheetColumnId column;  // the column's identity, which the profile follows wherever the column moves
    std::string columnName;
    SheetColumnType inferredType = SheetColumnType::text;
    std::size_t totalRows = 0;
    std::size_t nonEmptyCount = 0;
    std::size_t emptyCount = 0;
    std::size_t uniqueCount = 0;  // saturates at SheetColumnProfile::uniqueLimit
    std::size_t numericCount = 0;
    std::optional<double> minNumeric;
    std::optional<double> maxNumeric;
    std::optional<double> sumNumeric;
    std::optional<double> meanNumeric;
    std::optional<double> medianNumeric;
    std::vector<TopValueCount> topValues;  // most frequent first

    // Distinct values tracked per column, and top values reported.
    static constexpr std::size_t uniqueLimit = 50000;
    static constexpr std::size_t topValueLimit = 6;

    double nullPercent() const {
        return totalRows == 0 ? 0 : static_cast<double>(emptyCount) / static_cast<double>(totalRows) * 100;
    }
    bool operator==(const SheetColumnProfile&) const = default;
};

}  // namespace zuva
