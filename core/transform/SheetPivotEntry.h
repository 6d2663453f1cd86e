#pragma once
// One group of a pivot: its key, its rows, its metric and its share of all groups' absolute metrics.
#include <cstddef>
#include <string>

namespace zuva {

struct SheetPivotEntry {
    std::string groupKey;  // the trimmed group value, or "(Empty)"
    std::size_t rowCount = 0;
    double metricValue = 0;
    double sharePercent = 0;

    const std::string& id() const { return groupKey; }
    bool operator==(const SheetPivotEntry&) const = default;
};

}  // namespace zuva
