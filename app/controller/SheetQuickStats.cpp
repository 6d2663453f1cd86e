#include "app/controller/SheetQuickStats.h"

#include "kit/platform/ZuvaNumbers.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language) {
    const std::string name(columnName);
    if (!summary.sum || !summary.avg || !summary.min || !summary.max)
        return name + " · " + zuvaText("Non-empty", "Dolu", {}, language) + ": " + std::to_string(summary.nonEmpty) +
               " / " + std::to_string(summary.count);
    const auto number = [](double value) { return ZuvaNumbers::fixed(value, 2); };
    return name + " · " + zuvaText("Count", "Adet", {}, language) + ": " + std::to_string(summary.nonEmpty) + " · " +
           zuvaText("Sum", "Toplam", {}, language) + ": " + number(*summary.sum) + " · " +
           zuvaText("Avg", "Ort", {}, language) + ": " + number(*summary.avg) + " · " +
           zuvaText("Min", "Min", {}, language) + ": " + number(*summary.min) + " · " +
           zuvaText("Max", "Maks", {}, language) + ": " + number(*summary.max);
}

}  // namespace zuva
