#pragma once
// The credits views' number rules: credit amounts in the language's own digits and separators, memory sizes,
// the spending-cap fields' input and its reverse, and the balance figures of an account profile. Pure and safe on
// any thread; every printf-style number is written in the C locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/account/ZuvaCreditAccountProfile.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva::ZuvaCreditsUIFormatter {

// Non-finite and negative amounts show as 0. The language's locale groups digits; 100 and more shows whole
// credits, a near-whole amount (within 0.005 of one) at most one decimal, any other one or two (half to even).
// 1234 reads "1,234" in English and "1.234" in Turkish.
std::string formatCredits(double amount, ZuvaLanguage language);

// "" for 0 or less; "%.1f GB" of bytes / 2^30 from one such unit, else "%.0f MB" of bytes / 2^20.
std::string formatBytes(std::int64_t bytes);

struct LimitInput {
    bool valid = false;
    std::optional<double> value;  // none: no limit
    bool operator==(const LimitInput&) const = default;
};
// What the user typed into a cap field: trimmed of white space and line breaks, spaces (U+0020) removed, "," read
// as "."; the whole text must be a number. Blank and 0 mean no limit; negative and non-finite are invalid.
LimitInput parseLimitInput(std::string_view text);

// The reverse, to fill a cap field: "" for none, 0, negative or non-finite; a near-whole value as a plain integer
// ("25" for 25.004); otherwise two decimals ("25.50").
std::string editableNumberText(std::optional<double> limit);

// The unit word after a credit amount: "cr", Turkish "kr".
std::string creditUnit(ZuvaLanguage language);
// `figures` (one amount, or "spent / limit") and the unit word: "40 / 50 cr". In a right-to-left language the
// figures are a left-to-right isolate, so the amount comes before the limit as in English; figures and unit are
// one isolate in the direction of the unit's script around it, so a unit in the language's own script ("קר׳")
// stays beside its number whatever text stands before or after them, and a Latin one ("cr") stays after it; and a
// right-to-left mark leads, so that a line that starts with the amount (and so has no letter of its own before
// it) reads right to left, with what follows after it.
std::string amountText(const std::string& figures, ZuvaLanguage language);
// "42.5 cr": the profile's available credits (a unit of at least one micro) and the unit word, as amountText.
std::string balanceText(const ZuvaCreditAccountProfile& profile, ZuvaLanguage language);
// "≈ $4.20": the available dollars, 0 when negative or not finite.
std::string dollarText(const ZuvaCreditAccountProfile& profile);

}  // namespace zuva::ZuvaCreditsUIFormatter
