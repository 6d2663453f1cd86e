/*
 * Checks the arithmetic and decoding of the account records with hand-built values and inline
 * JSON, so no server or file takes part. Amounts are whole micros, a millionth of a dollar, and a
 * profile's credit unit says how many micros make one credit, which ties the dollar, credit and
 * held figures together. Budgets and warnings are tested for their derived values, and the device
 * sign-in start for refusing incomplete or mistyped input.
 */
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "AccountTestSupport.h"
#include "kit/account/ZuvaCreditAccountProfile.h"
#include "kit/account/ZuvaDeviceSignInStart.h"
#include "kit/net/ZuvaDecodingError.h"

namespace zuva {
namespace {

// Available and balance micros stay at their defaults here, since updatingBalance is what works
// them out from the amounts and the held part.
ZuvaCreditAccountProfile profileWith(std::int64_t held, std::int64_t unit, std::optional<double> threshold = {}) {
    ZuvaCreditAccountProfile profile;
    profile.userId = "u";
    profile.heldMicros = held;
    profile.creditUnitMicros = unit;
    profile.lowBalanceThresholdCredits = threshold;
    profile.portalUrl = "https://portal.example";
    return profile;
}

TEST(AccountRecords, UpdatingBalance) {
    const double nan = std::nan("");
    struct Case {
        ZuvaCreditAccountProfile profile;
        std::optional<double> usd, credits;
        std::int64_t available, balance;
        bool low;
    };
    // Balance is available plus held: 12.34 dollars is 12,340,000 micros, and 500,000 held makes
    // 12,840,000. Credits are multiplied by the unit, so 3.0 at 1000 gives 3000, and a negative
    // amount stops at zero. Low is judged in credits against the profile's threshold, or 2000
    // without one.
    const Case cases[] = {
        {profileWith(500'000, 1000), 12.34, std::nullopt, 12'340'000, 12'840'000, false},
        {profileWith(0, 1), std::nullopt, 2.5, 3, 3, true},  // halves away from zero
        {profileWith(0, 1000), -4.0, std::nullopt, 0, 0, true},
        {profileWith(0, 1000), std::nullopt, 3.0, 3000, 3000, true},  // 3 credits is below 2000
        {profileWith(0, 1000, 1.0), std::nullopt, 3.0, 3000, 3000, false},
        {profileWith(0, 0), nan, 5000.0, 5000, 5000, false},  // unit raised to 1
        {profileWith(0, 1000), 1e300, std::nullopt, std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max(), false},  // clamped, never wrapped
    };
    for (const auto& item : cases) {
        const auto updated = item.profile.updatingBalance(item.usd, item.credits);
        EXPECT_EQ(updated.availableMicros, item.available);
        EXPECT_EQ(updated.balanceMicros, item.balance);
        EXPECT_EQ(updated.lowBalance, item.low);
        EXPECT_GE(updated.creditUnitMicros, 1);
        EXPECT_EQ(updated.userId, "u");
        EXPECT_EQ(updated.portalUrl, "https://portal.example");
    }
    // NaN counts as no amount, so both calls have nothing to apply and return an equal profile.
    const auto profile = profileWith(7, 1000);
    EXPECT_EQ(profile.updatingBalance(std::nullopt, std::nullopt), profile);
    EXPECT_EQ(profile.updatingBalance(std::nan(""), std::nullopt), profile);
}

TEST(AccountRecords, DerivedAmounts) {
    auto profile = profileWith(2500, 1000);
    profile.availableMicros = 1'500'000;
    EXPECT_DOUBLE_EQ(profile.creditsAvailable(), 1500);
    EXPECT_DOUBLE_EQ(profile.creditsHeld(), 2.5);
    EXPECT_DOUBLE_EQ(profile.availableUSD(), 1.5);
    // A unit of zero divides as one, so the credits equal the micros instead of becoming infinite.
    profile.creditUnitMicros = 0;
    EXPECT_DOUBLE_EQ(profile.creditsAvailable(), 1'500'000);
}

TEST(AccountRecords, BudgetRatiosAndLimits) {
    ZuvaAppBudgetStatus budget;
    budget.app = "A";
    budget.dailyLimitCredits = 10;
    budget.spentTodayCredits = 2.5;
    EXPECT_EQ(budget.effectiveDailyRatio(), 0.25);
    EXPECT_TRUE(budget.hasAnyLimit());
    // A ratio that was supplied wins over the computed 2.5 / 10.
    budget.dailyRatio = 0.9;
    EXPECT_EQ(budget.effectiveDailyRatio(), 0.9);
    budget.dailyRatio.reset();
    // A limit of zero means no limit, so there is neither a ratio nor a division by it.
    budget.dailyLimitCredits = 0;
    EXPECT_EQ(budget.effectiveDailyRatio(), std::nullopt);
    EXPECT_FALSE(budget.hasAnyLimit());
    budget.monthlyLimitCredits = 100;
    budget.spentMonthCredits = 80;
    EXPECT_EQ(budget.effectiveMonthlyRatio(), 0.8);
    EXPECT_TRUE(budget.hasAnyLimit());
    EXPECT_EQ(budget.id(), "A");
}

TEST(AccountRecords, WarningIdentityAndSeverity) {
    const auto warning =
        ZuvaBudgetWarning::decode(nlohmann::json::parse(R"({"kind":"daily","severity":"CrItIcAl","message":"m"})"));
    EXPECT_TRUE(warning.isCritical());
    // The missing app leaves an empty place between the bars, and the severity keeps its spelling
    // although isCritical ignores case.
    EXPECT_EQ(warning.id(), "daily|CrItIcAl||m");
    EXPECT_FALSE(ZuvaBudgetWarning({"k", "warning", "A", "m"}).isCritical());
    EXPECT_EQ(ZuvaBudgetWarning({"k", "warning", "A", "m"}).id(), "k|warning|A|m");
}

TEST(AccountRecords, DeviceStartNeedsEveryKey) {
    const nlohmann::json complete = {{"device_code", "d"},
                                     {"user_code", "U-1"},
                                     {"verification_uri", "https://v.example"},
                                     {"verification_uri_complete", "https://v.example?c=U-1"},
                                     {"expires_in", 600},
                                     {"interval", 5}};
    const auto start = ZuvaDeviceSignInStart::decode(complete);
    EXPECT_EQ(start.userCode, "U-1");
    EXPECT_EQ(start.interval, 5);
    EXPECT_EQ(ZuvaDeviceSignInStart::decode(start.encoded()), start);
    for (const auto& [key, value] : complete.items()) {
        auto partial = complete;
        partial.erase(key);
        EXPECT_THROW(ZuvaDeviceSignInStart::decode(partial), ZuvaDecodingError) << key;
    }
    auto wrong = complete;
    // Text holding digits is not converted to a number.
    wrong["interval"] = "5";
    EXPECT_THROW(ZuvaDeviceSignInStart::decode(wrong), ZuvaDecodingError);
}

}  // namespace
}  // namespace zuva
