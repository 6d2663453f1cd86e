#pragma once
// What the app's spending summary shows, as plain values: the title, the badge from the account's own flags, the
// Today and This Month rows with their percent and tone from the ratios alone, and the warnings. No Qt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/account/ZuvaAppBudgetStatus.h"
#include "kit/account/ZuvaBudgetWarning.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva::ZuvaAppBudgetSummary {

enum class Tone { success, warning, danger };
enum class Badge { none, nearCap, capReached };

// Ratios from this up show in the warning tone, from 1 up in the danger tone.
inline constexpr double warningRatio = 0.8;
inline constexpr double maximumPercent = 999;

struct SpendRow {
    std::string label;
    std::string valueText;  // "40 / 50 cr (80%)", or "12 cr · No cap"
    bool hasCap = false;
    double ratio = 0;  // the bar's ratio; 0 without a cap
    Tone tone = Tone::success;
};

// r × 100 rounded halves away from zero and capped at 999 (in floating point, before it becomes an integer);
// below 0, or not a number, it is 0.
std::int64_t percent(double ratio);
Tone tone(double ratio, bool exceeded);
// A row: a cap is a limit above 0; its ratio is the given one, else spent ÷ limit.
SpendRow spendRow(std::string label, double spent, std::optional<double> limit, std::optional<double> ratio,
                  bool exceeded, ZuvaLanguage language);
SpendRow todayRow(const ZuvaAppBudgetStatus& budget, ZuvaLanguage language);
SpendRow monthRow(const ZuvaAppBudgetStatus& budget, ZuvaLanguage language);

Badge badge(const std::optional<ZuvaAppBudgetStatus>& budget);
std::string badgeText(Badge badge, ZuvaLanguage language);
std::string title(const std::string& appName, ZuvaLanguage language);
std::string noBudgetText(const std::string& appName, ZuvaLanguage language);

}  // namespace zuva::ZuvaAppBudgetSummary
