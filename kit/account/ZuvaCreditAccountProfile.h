#pragma once
// The signed-in account as "/v1/me" reports it: balances in micro-dollars, budgets and warnings.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/account/ZuvaAppBudgetStatus.h"
#include "kit/account/ZuvaBudgetWarning.h"

namespace zuva {

struct ZuvaCreditAccountProfile {
    std::optional<std::string> userId;
    std::optional<std::string> email;
    std::optional<std::string> name;
    std::int64_t balanceMicros = 0;
    std::int64_t heldMicros = 0;
    std::int64_t availableMicros = 0;
    std::int64_t creditUnitMicros = 1000;
    bool lowBalance = false;
    std::string portalUrl;
    std::optional<double> lowBalanceThresholdCredits;
    std::optional<std::vector<ZuvaAppBudgetStatus>> appBudgets;
    std::optional<ZuvaAppBudgetStatus> currentAppBudget;
    std::optional<std::vector<ZuvaBudgetWarning>> budgetWarnings;

    double creditsAvailable() const;
    double creditsHeld() const;
    double availableUSD() const;

    // Folds a live balance in: the dollar amount when finite, else the credit amount when finite, else the
    // profile unchanged. Amounts beyond the 64-bit range are clamped.
    ZuvaCreditAccountProfile updatingBalance(std::optional<double> availableUSD,
                                             std::optional<double> creditsAvailable) const;

    // Lenient: missing or null members take their defaults. Throws ZuvaDecodingError.
    static ZuvaCreditAccountProfile decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaCreditAccountProfile&) const = default;
};

}  // namespace zuva
