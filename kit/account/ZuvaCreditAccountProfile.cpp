/*
 * Holds the account's balances as whole micros and converts them to credits and dollars on
 * request. Decoding fills gaps with defaults, and updatingBalance returns a changed copy that
 * keeps the balance, the credit unit and the low-balance flag in step with a new available amount.
 * Integer sums and conversions from floating point saturate at the 64-bit limits instead of
 * overflowing.
 */
#include "kit/account/ZuvaCreditAccountProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/net/ZuvaJSONDecoding.h"

namespace zuva {

namespace {

// 2^63 is exact as a double, while the largest int64 would round up to it, so this is the first
// value that no longer fits.
constexpr double kTwoToThe63 = 9223372036854775808.0;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both signs agree, so the sign of b alone tells which end was
    // passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Rounds halves away from zero; negatives become 0; values beyond the range are clamped.
std::int64_t nonNegativeMicros(double amount) {
    const double rounded = std::round(amount);
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(rounded > 0)) return 0;
    if (rounded >= kTwoToThe63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

double ZuvaCreditAccountProfile::creditsAvailable() const {
    // With 2,500,000 micros and a unit of 1000 this gives 2500 credits. The lower bound of 1
    // avoids a division by zero when the field was set directly rather than decoded.
    return static_cast<double>(availableMicros) / static_cast<double>(std::max<std::int64_t>(creditUnitMicros, 1));
}

double ZuvaCreditAccountProfile::creditsHeld() const {
    return static_cast<double>(heldMicros) / static_cast<double>(std::max<std::int64_t>(creditUnitMicros, 1));
}

double ZuvaCreditAccountProfile::availableUSD() const {
    // Dollars don't depend on the credit unit: a million micros make one dollar.
    return static_cast<double>(availableMicros) / 1'000'000.0;
}

ZuvaCreditAccountProfile ZuvaCreditAccountProfile::updatingBalance(std::optional<double> availableUSD,
                                                                   std::optional<double> creditsAvailable) const {
    const std::int64_t unit = std::max<std::int64_t>(creditUnitMicros, 1);
    std::int64_t amount = 0;
    if (availableUSD && std::isfinite(*availableUSD)) {
        // 12.5 dollars become 12,500,000 micros. A finite amount so large that the product turns
        // infinite ends at the 64-bit maximum.
        amount = nonNegativeMicros(*availableUSD * 1'000'000.0);
    } else if (creditsAvailable && std::isfinite(*creditsAvailable)) {
        amount = nonNegativeMicros(*creditsAvailable * static_cast<double>(unit));
    } else {
        return *this;
    }
    ZuvaCreditAccountProfile copy = *this;
    copy.availableMicros = amount;
    // The new amount covers only the available part, so the held part is added back to get the
    // total.
    copy.balanceMicros = saturatingAdd(amount, heldMicros);
    copy.creditUnitMicros = unit;
    const double threshold = lowBalanceThresholdCredits.value_or(2000);
    // An amount of 0 is low whatever the threshold. With the default of 2000 and a unit of 1000,
    // 1,999,000 micros are 1999 credits and low, while 2,000,000 are not.
    copy.lowBalance = amount == 0 || static_cast<double>(amount) / static_cast<double>(unit) < threshold;
    return copy;
}

ZuvaCreditAccountProfile ZuvaCreditAccountProfile::decode(const nlohmann::json& value) {
    using D = ZuvaJSONDecoding;
    ZuvaCreditAccountProfile profile;
    profile.userId = D::optionalString(value, "user_id");
    profile.email = D::optionalString(value, "email");
    profile.name = D::optionalString(value, "name");
    profile.heldMicros = D::optionalInt64(value, "held_micros").value_or(0);
    profile.availableMicros = D::optionalInt64(value, "available_micros").value_or(0);
    // Held and available must be read before this line, since their sum stands in for a missing
    // balance.
    profile.balanceMicros =
        D::optionalInt64(value, "balance_micros").value_or(saturatingAdd(profile.availableMicros, profile.heldMicros));
    // A missing unit becomes 1000; a unit of 0 or less becomes 1.
    profile.creditUnitMicros = std::max<std::int64_t>(D::optionalInt64(value, "credit_unit_micros").value_or(1000), 1);
    profile.lowBalance = D::optionalBool(value, "low_balance").value_or(false);
    profile.portalUrl =
        D::optionalString(value, "portal_url").value_or(std::string(ZuvaCreditsAccountManager::defaultPortalURL));
    profile.lowBalanceThresholdCredits = D::optionalDouble(value, "low_balance_threshold_credits");
    if (const auto* budgets = D::member(value, "app_budgets"))
        profile.appBudgets = D::array<ZuvaAppBudgetStatus>(*budgets, ZuvaAppBudgetStatus::decode);
    if (const auto* current = D::member(value, "current_app_budget"))
        profile.currentAppBudget = ZuvaAppBudgetStatus::decode(*current);
    if (const auto* warnings = D::member(value, "budget_warnings"))
        profile.budgetWarnings = D::array<ZuvaBudgetWarning>(*warnings, ZuvaBudgetWarning::decode);
    return profile;
}

nlohmann::json ZuvaCreditAccountProfile::encoded() const {
    nlohmann::json object = {{"balance_micros", balanceMicros},     {"held_micros", heldMicros},
                             {"available_micros", availableMicros}, {"credit_unit_micros", creditUnitMicros},
                             {"low_balance", lowBalance},           {"portal_url", portalUrl}};
    if (userId) object["user_id"] = *userId;
    if (email) object["email"] = *email;
    if (name) object["name"] = *name;
    if (lowBalanceThresholdCredits) object["low_balance_threshold_credits"] = *lowBalanceThresholdCredits;
    // An empty list is written as an empty array and a missing one is left out, so the two stay
    // distinct.
    if (appBudgets) {
        object["app_budgets"] = nlohmann::json::array();
        for (const auto& budget : *appBudgets) object["app_budgets"].push_back(budget.encoded());
    }
    if (currentAppBudget) object["current_app_budget"] = currentAppBudget->encoded();
    if (budgetWarnings) {
        object["budget_warnings"] = nlohmann::json::array();
        for (const auto& warning : *budgetWarnings) object["budget_warnings"].push_back(warning.encoded());
    }
    return object;
}

}  // namespace zuva
