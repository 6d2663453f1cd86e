/*
 * Turns column and profile data into the strings and bar widths the cards and chips show. The
 * functions keep no state and do not call one another; each handles its own missing input, such as
 * no column, no rows or an incomplete set of figures.
 */
#include "app/ui/clean/SheetProfileText.h"

#include <algorithm>

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/text/ZuvaText.h"

namespace zuva::SheetProfileText {
namespace {

constexpr qreal minimumBarWidth = 3;

}  // namespace

QString columnChipTitle(SheetColumnId column, const std::vector<SheetColumnSchema>& columns, ZuvaLanguage language) {
    if (!column) return toQString(zuvaText("All Columns", "Tüm Sütunlar", {}, language));
    const auto position = positionOfColumn(columns, column);
    if (!position) return toQString(zuvaText("Removed Column", "Kaldırılan Sütun", {}, language));
    return toQString(columns[*position].name);
}

QString emptyShare(const SheetColumnProfile& profile) {
    // The check avoids 0 / 0, and the casts keep the fraction: 1 empty cell in 8 rows gives 12.5.
    const double share = profile.totalRows < 1
                             ? 0
                             : static_cast<double>(profile.emptyCount) / static_cast<double>(profile.totalRows) * 100;
    return zuvaLocalePercent(share, 1);
}

std::optional<std::vector<QString>> numericSummary(const SheetColumnProfile& profile, ZuvaLanguage language) {
    if (!profile.minNumeric || !profile.maxNumeric || !profile.meanNumeric || !profile.medianNumeric)
        return std::nullopt;
    const std::pair<std::string, double> figures[] = {
        {zuvaText("Min", "Min", {}, language), *profile.minNumeric},
        {zuvaText("Median", "Medyan", {}, language), *profile.medianNumeric},
        {zuvaText("Mean", "Ort", {}, language), *profile.meanNumeric},
        {zuvaText("Max", "Maks", {}, language), *profile.maxNumeric},
    };
    std::vector<QString> parts;
    for (const auto& [label, value] : figures) {
        // The separator is added to the previous part only when another follows, so the last one
        // ends in its figure.
        if (!parts.empty()) parts.back() += QStringLiteral(" \u00B7");
        parts.push_back(toQString(label) + QChar(0x00A0) + zuvaLocaleFixed(value, 2));
    }
    return parts;
}

qreal topValueBarWidth(double ratio, qreal regionWidth) {
    // In a region of 110, a ratio of 0.5 gives 55, while 0.01 gives 1.1 and is raised to 3 so that
    // the bar can still be seen.
    return std::max(ratio * regionWidth, minimumBarWidth);
}

}  // namespace zuva::SheetProfileText
