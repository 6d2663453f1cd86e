#pragma once
// The pivot card's texts and its bar scale, as pure functions of a result.
#include <QString>
#include <vector>

#include "core/transform/SheetPivotResult.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva::SheetPivotChart {

inline constexpr double minimumScale = 0.0001;
inline constexpr double minimumFraction = 0.02;

// One bar fraction per entry: |metric| ÷ the largest |metric| (1 without entries, 0.0001 at least), kept
// within 0.02 … 1, so negative metrics draw like positive ones and no bar vanishes.
std::vector<double> barFractions(const std::vector<SheetPivotEntry>& entries);
// "Region → SUM(Revenue)", or "Region → COUNT(*)" when the result counts.
QString title(const SheetPivotResult& result);
// "Grand Total: 12500.50 (340 rows)" in the language.
QString grandTotal(const SheetPivotResult& result, ZuvaLanguage language);
// A row's value: the grouped row count when counting, else the metric with two decimals.
QString valueText(const SheetPivotEntry& entry, SheetAggregateKind aggregate);
// "12.5%".
QString shareText(const SheetPivotEntry& entry);

}  // namespace zuva::SheetPivotChart
