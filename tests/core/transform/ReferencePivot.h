#pragma once
// A pivot made the plain way, in one pass over the rows in order, from the rules alone: a row's group is its group
// cell trimmed of white space and line breaks ("(Empty)" when nothing is left), groups that are the same once
// composed (NFC) are one, shown as first met; a value cell read as a number counts, sums in row order and moves the
// least and greatest; groups rank by metric, larger first, then by key; the share base and the grand total add up
// every group's metric in the order the groups first appear. Tests compare the engine with it, so that a fault in
// the engine's shared reading, grouping or summing shows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/model/DialectNumberReading.h"
#include "core/model/SheetStoreSnapshot.h"
#include "core/transform/SheetPivotResult.h"
#include "core/transform/SheetPivotSpec.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::test {

inline SheetPivotResult referencePivot(const SheetStoreSnapshot& view, const SheetPivotSpec& spec) {
    SheetPivotResult result;
    result.aggregate = spec.aggregate;
    const auto& columns = view.columns;
    if (spec.groupByColumnIndex < 0 || static_cast<std::size_t>(spec.groupByColumnIndex) >= columns.size())
        return result;
    const auto group = static_cast<std::size_t>(spec.groupByColumnIndex);
    const auto value =
        static_cast<std::size_t>(std::clamp(spec.valueColumnIndex, 0, static_cast<int>(columns.size()) - 1));
    result.groupColumnName = columns[group].name;
    result.valueColumnName = columns[value].name;
    result.totalRowsProcessed = view.visibleRowCount();
    struct Group {
        std::string key, shown;
        std::size_t count = 0, numbers = 0;
        double sum = 0, least = std::numeric_limits<double>::infinity(),
               greatest = -std::numeric_limits<double>::infinity();
        double metric = 0;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> indexOf;
    view.visibleInPlace().forEachRow([&](std::size_t, const SheetRowView& row) {
        if (group >= row.size()) return true;
        const std::string_view text = ZuvaUnicode::trimmedView(row[group]);
        const std::string key = text.empty() ? "(Empty)" : ZuvaUnicode::nfc(text);
        const auto [at, isNew] = indexOf.emplace(key, groups.size());
        if (isNew) groups.push_back({key, text.empty() ? "(Empty)" : std::string(text)});
        Group& bucket = groups[at->second];
        ++bucket.count;
        if (value >= row.size()) return true;
        if (const auto number = DialectDetector::parseNumericValue(row[value])) {
            ++bucket.numbers;
            bucket.sum += *number;
            bucket.least = std::min(bucket.least, *number);
            bucket.greatest = std::max(bucket.greatest, *number);
        }
        return true;
    });
    double base = 0;
    for (Group& each : groups) {
        const bool none = each.numbers == 0;
        switch (spec.aggregate) {
            case SheetAggregateKind::count: each.metric = static_cast<double>(each.count); break;
            case SheetAggregateKind::sum: each.metric = each.sum; break;
            case SheetAggregateKind::average:
                each.metric = none ? 0 : each.sum / static_cast<double>(each.numbers);
                break;
            case SheetAggregateKind::min: each.metric = none ? 0 : each.least; break;
            case SheetAggregateKind::max: each.metric = none ? 0 : each.greatest; break;
        }
        base += std::fabs(each.metric);
        result.grandTotalValue += each.metric;
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.metric != b.metric ? a.metric > b.metric : a.key < b.key;
    });
    const auto limit = static_cast<std::size_t>(std::max(spec.topLimit, 0));
    for (std::size_t i = 0; i < groups.size() && i < limit; ++i) {
        const double share = base > 0 ? std::fabs(groups[i].metric) / base * 100 : 0;
        result.entries.push_back({groups[i].shown, groups[i].count, groups[i].metric, share});
    }
    return result;
}

}  // namespace zuva::test
