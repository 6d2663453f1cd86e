/*
 * Turns a budget status into ready-made texts, ratios and tones for a view to draw. The today and
 * month rows both go through spendRow(), which decides whether there is a cap and then uses
 * percent() and tone() on the same ratio. The badge follows the account's flags instead, so it can
 * differ from what the rows suggest. The functions keep no state.
 */
#include "kit-ui/settings/ZuvaAppBudgetSummary.h"

#include <algorithm>
#include <cmath>

#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaAppBudgetSummary {
// For example, 0.846 gives 85 and 12.5 gives 999 rather than 1250. The negated comparison is what
// also catches NaN, which is not greater than 0.
std::int64_t percent(double ratio) {
    const double rounded = std::round(ratio * 100);
    // Capped before the conversion, so no ratio can overflow it.
    if (!(rounded > 0)) return 0;
    return static_cast<std::int64_t>(std::min(rounded, maximumPercent));
}

// Works on the unrounded ratio, so 0.996 reads as 100% but still has the warning tone.
Tone tone(double ratio, bool exceeded) {
    if (ratio >= 1 || exceeded) return Tone::danger;
    if (ratio >= warningRatio) return Tone::warning;
    return Tone::success;
}

// Without a cap the row returns early and keeps its default ratio and tone. With 45 spent of 60
// the ratio is 0.75, shown as 75% in the success tone.
SpendRow spendRow(std::string label, double spent, std::optional<double> limit, std::optional<double> ratio,
                  bool exceeded, ZuvaLanguage language) {
    SpendRow row;
    row.label = std::move(label);
    const std::string spentText = ZuvaCreditsUIFormatter::formatCredits(spent, language);
    row.hasCap = limit && *limit > 0;
    if (!row.hasCap) {
        row.valueText = ZuvaCreditsUIFormatter::amountText(spentText, language) + " \u00B7 " +
                        zuvaText("No cap", "Limitsiz", {}, language);
        return row;
    }
    // The fallback is computed even when a ratio is given, but the limit is above 0 here, so it
    // cannot divide by zero.
    row.ratio = ratio.value_or(spent / *limit);
    row.tone = tone(row.ratio, exceeded);
    row.valueText = ZuvaCreditsUIFormatter::amountText(
                        spentText + " / " + ZuvaCreditsUIFormatter::formatCredits(*limit, language), language) +
                    " (" + ZuvaNumbers::integer(percent(row.ratio)) + "%)";
    return row;
}

// The exceeded flag covers the whole budget, so a row passes it on only when its own ratio has
// reached 1. With ratios of 0.3 today and 1.1 this month, only the month row turns to danger.
SpendRow todayRow(const ZuvaAppBudgetStatus& budget, ZuvaLanguage language) {
    const auto ratio = budget.effectiveDailyRatio();
    return spendRow(zuvaText("Today", "Bugün", {}, language), budget.spentTodayCredits, budget.dailyLimitCredits, ratio,
                    budget.exceeded && ratio.value_or(0) >= 1, language);
}

SpendRow monthRow(const ZuvaAppBudgetStatus& budget, ZuvaLanguage language) {
    const auto ratio = budget.effectiveMonthlyRatio();
    return spendRow(zuvaText("This Month", "Bu Ay", {}, language), budget.spentMonthCredits, budget.monthlyLimitCredits,
                    ratio, budget.exceeded && ratio.value_or(0) >= 1, language);
}

// Exceeded is tested first, so a budget with both flags set shows the stronger badge.
Badge badge(const std::optional<ZuvaAppBudgetStatus>& budget) {
    if (!budget) return Badge::none;
    if (budget->exceeded) return Badge::capReached;
    if (budget->nearLimit) return Badge::nearCap;
    return Badge::none;
}

std::string badgeText(Badge badge, ZuvaLanguage language) {
    switch (badge) {
        case Badge::capReached: return zuvaText("Cap Reached", "Limit Doldu", {}, language);
        case Badge::nearCap: return zuvaText("Near Cap", "Limite Yakın", {}, language);
        case Badge::none: break;
    }
    return "";
}

std::string title(const std::string& appName, ZuvaLanguage language) {
    return zuvaText(appName + " Spending", appName + " Harcaması", {}, language);
}

std::string noBudgetText(const std::string& appName, ZuvaLanguage language) {
    return zuvaText("No spending cap configured for " + appName + " yet.",
                    appName + " için henüz harcama limiti tanımlanmadı.", {}, language);
}

}  // namespace zuva::ZuvaAppBudgetSummary
