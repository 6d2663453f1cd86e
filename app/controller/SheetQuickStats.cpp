#include "app/controller/SheetQuickStats.h"

#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language) {
    const std::string name(columnName);
    const auto count = [](auto value) { return toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(value))); };
    if (!summary.sum || !summary.avg || !summary.min || !summary.max)
        return name + " · " + zuvaText("Non-empty", "Dolu", {}, language) + ": " + count(summary.nonEmpty) + " / " +
               count(summary.count);
    const auto number = [](double value) { return toUTF8(zuvaGroupedFixed(value, 2)); };
    return name + " · " + zuvaText("Count", "Adet", {}, language) + ": " + count(summary.nonEmpty) + " · " +
           zuvaText("Sum", "Toplam", {}, language) + ": " + number(*summary.sum) + " · " +
           zuvaText("Avg", "Ort", {}, language) + ": " + number(*summary.avg) + " · " +
           zuvaText("Min", "Min", {}, language) + ": " + number(*summary.min) + " · " +
           zuvaText("Max", "Maks", {}, language) + ": " + number(*summary.max);
}

}  // namespace zuva
