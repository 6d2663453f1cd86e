/*
 * Turns a pivot result into the bar lengths and texts that its card shows. It holds no state, so
 * the same result and language settings give the same output.
 */
#include "app/ui/pivot/SheetPivotChart.h"

#include <algorithm>
#include <cmath>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaText.h"

namespace zuva::SheetPivotChart {

std::vector<double> barFractions(const std::vector<SheetPivotEntry>& entries) {
    double scale = entries.empty() ? 1 : 0;
    // Metrics of -50, 200 and 1 give a scale of 200 and fractions of 0.25, 1 and 0.005, the last
    // raised to 0.02.
    for (const auto& entry : entries) scale = std::max(scale, std::abs(entry.metricValue));
    // Keeps the division below defined when every metric is zero; all bars then get the minimum
    // fraction.
    scale = std::max(scale, minimumScale);
    std::vector<double> fractions;
    fractions.reserve(entries.size());
    for (const auto& entry : entries)
        fractions.push_back(std::clamp(std::abs(entry.metricValue) / scale, minimumFraction, 1.0));
    return fractions;
}

QString title(const SheetPivotResult& result) {
    const std::string value = result.aggregate == SheetAggregateKind::count ? "*" : result.valueColumnName;
    return toQString(result.groupColumnName + " → " + std::string(rawValue(result.aggregate)) + "(" + value + ")");
}

QString grandTotal(const SheetPivotResult& result, ZuvaLanguage language) {
    // The numbers are formatted once and put into both wordings, of which zuvaText() picks one.
    const std::string total = toUTF8(zuvaGroupedFixed(result.grandTotalValue, 2));
    const std::string rows = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.totalRowsProcessed)));
    return toQString(zuvaText("Grand Total: " + total + " (" + rows + " rows)",
                              "Genel Toplam: " + total + " (" + rows + " satır)", {}, language));
}

QString valueText(const SheetPivotEntry& entry, SheetAggregateKind aggregate) {
    // The count comes from rowCount; metricValue is not read here.
    if (aggregate == SheetAggregateKind::count) return zuvaGroupedCount(static_cast<std::int64_t>(entry.rowCount));
    return zuvaGroupedFixed(entry.metricValue, 2);
}

QString shareText(const SheetPivotEntry& entry) {
    return zuvaLocalePercent(entry.sharePercent, 1);
}

}  // namespace zuva::SheetPivotChart
