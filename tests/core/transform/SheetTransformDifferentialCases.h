#pragma once
// A sheet whose cells reach the edges of profiles and pivots read in parts (ties, blank and padded cells, numbers
// written many ways, -0 beside 0, texts that differ in bytes but not in meaning), the split knob, and the results
// written out whole, every number in its exact bits, to compare the parts' answer with one pass byte for byte.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetStoreSnapshot.h"
#include "core/transform/SheetTransformEngine.h"
#include "support/SheetTestData.h"

namespace zuva::test {

// Sets the rows per part for the test's length (none: one part, one pass).
class SplitWork {
public:
    explicit SplitWork(std::size_t rows) { SheetTransformEngine::splitWorkForTesting(rows); }
    static SplitWork onePass() { return SplitWork(std::numeric_limits<std::size_t>::max()); }
    ~SplitWork() { SheetTransformEngine::splitWorkForTesting(0); }
    SplitWork(const SplitWork&) = delete;
    SplitWork& operator=(const SplitWork&) = delete;
};

inline std::string exactly(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}
inline std::string exactly(const std::optional<double>& value) {
    return value ? exactly(*value) : "none";
}

inline std::string described(const std::vector<SheetColumnProfile>& profiles) {
    std::string out;
    for (const auto& p : profiles) {
        out += std::to_string(p.column.value) + " " + p.columnName + " " +
               std::to_string(static_cast<int>(p.inferredType)) + " rows " + std::to_string(p.totalRows) + " filled " +
               std::to_string(p.nonEmptyCount) + " empty " + std::to_string(p.emptyCount) + " unique " +
               std::to_string(p.uniqueCount) + " numbers " + std::to_string(p.numericCount) + " min " +
               exactly(p.minNumeric) + " max " + exactly(p.maxNumeric) + " sum " + exactly(p.sumNumeric) + " mean " +
               exactly(p.meanNumeric) + " median " + exactly(p.medianNumeric) + "\n";
        for (const auto& top : p.topValues)
            out += "  [" + top.value + "] " + std::to_string(top.count) + " " + exactly(top.ratio) + "\n";
    }
    return out;
}

inline std::string described(const SheetPivotResult& pivot) {
    std::string out = pivot.groupColumnName + " by " + pivot.valueColumnName + " " +
                      std::to_string(static_cast<int>(pivot.aggregate)) + " rows " +
                      std::to_string(pivot.totalRowsProcessed) + " total " + exactly(pivot.grandTotalValue) + "\n";
    for (const auto& entry : pivot.entries)
        out += "  [" + entry.groupKey + "] " + std::to_string(entry.rowCount) + " " + exactly(entry.metricValue) + " " +
               exactly(entry.sharePercent) + "\n";
    return out;
}

struct DifferentialSheet {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    std::vector<std::vector<std::uint32_t>> orders;  // visible orders: reversed, filtered, one row, none
};

// `count` rows of a city (cased, padded, composed and decomposed, blank), an amount (decimals that round when
// summed, commas, currency, -0 and 0, words), a quantity (integers, padded, empty), a mixed column and a key
// that repeats rarely.
inline DifferentialSheet differentialSheet(std::size_t count) {
    const char* const cities[] = {"Ankara",        " ankara", "\xC4\xB0zmir", "izmir", "IZMIR",  "\xC3\x87orum",
                                  "C\xCC\xA7orum", "",        "  ",           "Bursa", "bursa ", "\xC3\x87ORUM"};
    const char* const amounts[] = {"0.1",
                                   "0.2",
                                   "-0",
                                   "0",
                                   "1,5",
                                   "\xE2\x82\xAC"
                                   "3",
                                   "x",
                                   "",
                                   "1e-9",
                                   "12345678.91",
                                   "-7.25",
                                   "2,5",
                                   "0.30000000000000004",
                                   " 4 "};
    const char* const quantities[] = {"7", " 7", "007", "", "-3", "12", "n/a", "0"};
    const char* const mixed[] = {"1", "one", "1.0", "true", "", "ONE", "1,0", "\t1"};
    DifferentialSheet sheet;
    sheet.columns = {{0, "city", SheetColumnType::text},        {1, "amount", SheetColumnType::decimal},
                     {2, "quantity", SheetColumnType::integer}, {3, "mixed", SheetColumnType::text},
                     {4, "key", SheetColumnType::text},         {9, "missing", SheetColumnType::text}};
    std::vector<std::vector<std::string>> cells;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t r = next();
        cells.push_back({cities[r % std::size(cities)], amounts[(r >> 8) % std::size(amounts)],
                         quantities[(r >> 16) % std::size(quantities)], mixed[(r >> 24) % std::size(mixed)],
                         "k" + std::to_string((r >> 32) % (count / 2 + 1))});
    }
    sheet.rows = rowsOf(cells);
    std::vector<std::uint32_t> reversed, filtered;
    for (std::size_t i = count; i-- > 0;) reversed.push_back(static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < count; i += 3) filtered.push_back(static_cast<std::uint32_t>((i * 7919) % count));
    std::sort(filtered.begin(), filtered.end());
    filtered.erase(std::unique(filtered.begin(), filtered.end()), filtered.end());
    std::reverse(filtered.begin() + static_cast<std::ptrdiff_t>(filtered.size() / 2), filtered.end());
    sheet.orders = {reversed, filtered, {static_cast<std::uint32_t>(count / 2)}, {}};
    return sheet;
}

inline SheetStoreSnapshot snapshotOf(const DifferentialSheet& sheet, const std::vector<std::uint32_t>& order) {
    return {sheet.columns, sheet.rows, std::make_shared<const std::vector<std::uint32_t>>(order), 0};
}

}  // namespace zuva::test
