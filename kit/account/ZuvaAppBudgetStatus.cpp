/*
 * Converts one budget between JSON and a struct and works out how much of each limit is used. The
 * ratios the gateway sent are stored as they came; the effective ratios are computed on request
 * and never written back, so encoding keeps a missing ratio missing.
 */
#include "kit/account/ZuvaAppBudgetStatus.h"

#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva {

namespace {
// A given ratio wins, even 0. Otherwise 30 spent of a limit of 120 gives 0.25, and a missing, zero
// or negative limit gives no ratio, which also avoids dividing by zero.
std::optional<double> ratio(std::optional<double> given, std::optional<double> limit, double spent) {
    if (given) return given;
    if (limit && *limit > 0) return spent / *limit;
    return std::nullopt;
}

void put(nlohmann::json& object, const char* key, const std::optional<double>& value) {
    if (value) object[key] = *value;
}
}  // namespace

std::optional<double> ZuvaAppBudgetStatus::effectiveDailyRatio() const {
    return ratio(dailyRatio, dailyLimitCredits, spentTodayCredits);
}

std::optional<double> ZuvaAppBudgetStatus::effectiveMonthlyRatio() const {
    return ratio(monthlyRatio, monthlyLimitCredits, spentMonthCredits);
}

// A limit of 0 or less counts as no limit, by the same test as in ratio().
bool ZuvaAppBudgetStatus::hasAnyLimit() const {
    return (dailyLimitCredits && *dailyLimitCredits > 0) || (monthlyLimitCredits && *monthlyLimitCredits > 0);
}

ZuvaAppBudgetStatus ZuvaAppBudgetStatus::decode(const nlohmann::json& value) {
    using D = ZuvaJSONDecoding;
    ZuvaAppBudgetStatus budget;
    budget.app = D::requiredString(value, "app");
    budget.dailyLimitCredits = D::optionalDouble(value, "daily_limit_credits");
    budget.monthlyLimitCredits = D::optionalDouble(value, "monthly_limit_credits");
    // Spending falls back to 0 because it is a plain number, while limits and ratios stay empty so
    // that "not sent" differs from 0.
    budget.spentTodayCredits = D::optionalDouble(value, "spent_today_credits").value_or(0);
    budget.spentMonthCredits = D::optionalDouble(value, "spent_month_credits").value_or(0);
    budget.dailyRatio = D::optionalDouble(value, "daily_ratio");
    budget.monthlyRatio = D::optionalDouble(value, "monthly_ratio");
    budget.nearLimit = D::optionalBool(value, "near_limit").value_or(false);
    budget.exceeded = D::optionalBool(value, "exceeded").value_or(false);
    budget.lowBalanceThresholdCredits = D::optionalDouble(value, "low_balance_threshold_credits");
    return budget;
}

nlohmann::json ZuvaAppBudgetStatus::encoded() const {
    nlohmann::json object = {{"app", app},
                             {"spent_today_credits", spentTodayCredits},
                             {"spent_month_credits", spentMonthCredits},
                             {"near_limit", nearLimit},
                             {"exceeded", exceeded}};
    // An empty optional adds no key at all, not a null.
    put(object, "daily_limit_credits", dailyLimitCredits);
    put(object, "monthly_limit_credits", monthlyLimitCredits);
    put(object, "daily_ratio", dailyRatio);
    put(object, "monthly_ratio", monthlyRatio);
    put(object, "low_balance_threshold_credits", lowBalanceThresholdCredits);
    return object;
}

}  // namespace zuva
