#pragma once
// Column profiles made the plain way, one column after another in one pass over the rows in order, from the rules
// alone: a cell trimmed of white space and line breaks counts when not empty; values that are the same once composed
// (NFC) are one, shown as first met; a new value is kept only while fewer than uniqueLimit are, kept ones go on
// counting; every number read from a cell is sorted (-0 before 0), summed in that order, its middle taken. Tests
// compare the engine with it, so that a fault in the engine's shared reading or summing shows.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/model/DialectNumberReading.h"
#include "core/model/SheetStoreSnapshot.h"
#include "core/transform/SheetColumnProfile.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::test {

inline std::vector<SheetColumnProfile> referenceProfiles(const SheetStoreSnapshot& view) {
    const SheetOrderedRows rows = view.visibleInPlace();
    std::vector<SheetColumnProfile> profiles;
    for (const SheetColumnSchema& column : view.columns) {
        SheetColumnProfile profile;
        profile.column = column.identity;
        profile.columnName = column.name;
        profile.inferredType = column.inferredType;
        profile.totalRows = rows.rowCount();
        struct Value {
            std::string key, shown;
            std::size_t count = 0;
        };
        std::vector<Value> values;
        std::unordered_map<std::string, std::size_t> indexOf;
        std::vector<double> numbers;
        rows.forEachRow([&](std::size_t, const SheetRowView& row) {
            if (column.id >= row.size()) return true;
            const std::string_view text = ZuvaUnicode::trimmedView(row[column.id]);
            if (text.empty()) return true;
            ++profile.nonEmptyCount;
            std::string key = ZuvaUnicode::nfc(text);
            if (const auto found = indexOf.find(key); found != indexOf.end()) {
                ++values[found->second].count;
            } else if (values.size() < SheetColumnProfile::uniqueLimit) {
                indexOf.emplace(key, values.size());
                values.push_back({std::move(key), std::string(text), 1});
            }
            if (const auto number = DialectDetector::parseNumericValue(text)) numbers.push_back(*number);
            return true;
        });
        profile.emptyCount = profile.totalRows - profile.nonEmptyCount;
        profile.uniqueCount = values.size();
        profile.numericCount = numbers.size();
        if (!numbers.empty()) {
            std::sort(numbers.begin(), numbers.end(),
                      [](double a, double b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); });
            double sum = 0;
            for (const double number : numbers) sum += number;
            const std::size_t n = numbers.size();
            profile.minNumeric = numbers.front();
            profile.maxNumeric = numbers.back();
            profile.sumNumeric = sum;
            profile.meanNumeric = sum / static_cast<double>(n);
            profile.medianNumeric = n % 2 == 1 ? numbers[n / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) / 2;
        }
        std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) {
            return a.count != b.count ? a.count > b.count : a.key < b.key;
        });
        for (std::size_t i = 0; i < values.size() && i < SheetColumnProfile::topValueLimit; ++i) {
            const double ratio = static_cast<double>(values[i].count) / static_cast<double>(profile.nonEmptyCount);
            profile.topValues.push_back({values[i].shown, values[i].count, ratio});
        }
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

}  // namespace zuva::test
