#pragma once
// One app's spending budget at the gateway, in credits.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zuva {

struct ZuvaAppBudgetStatus {
    std::string app;
    std::optional<double> dailyLimitCredits;
    std::optional<double> monthlyLimitCredits;
    double spentTodayCredits = 0;
    double spentMonthCredits = 0;
    std::optional<double> dailyRatio;
    std::optional<double> monthlyRatio;
    bool nearLimit = false;
    bool exceeded = false;
    std::optional<double> lowBalanceThresholdCredits;

    const std::string& id() const { return app; }
    std::optional<double> effectiveDailyRatio() const;
    std::optional<double> effectiveMonthlyRatio() const;
    bool hasAnyLimit() const;

    // Lenient: missing or null members take their defaults; "app" is required. Throws ZuvaDecodingError.
    static ZuvaAppBudgetStatus decode(const nlohmann::json& value);
    nlohmann::json encoded() const;  // absent optionals left out

    bool operator==(const ZuvaAppBudgetStatus&) const = default;
};

}  // namespace zuva
