/*
 * Turns credit amounts, byte counts and limits into text, and typed limits back into numbers.
 * Credit amounts go through ICU with the language's own separators before amountText() adds the
 * unit; byte counts, dollars and editable limits use the plain ZuvaNumbers helpers. No state is
 * kept between calls. Credit and dollar amounts that are negative or not finite show as zero, and
 * an unset limit is written as the empty text that parseLimitInput() reads as unset.
 */
#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/unum.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva::ZuvaCreditsUIFormatter {
namespace {

// Within this of a whole number an amount counts as whole (7.004 shows as 7).
constexpr double nearWholeTolerance = 0.005;
constexpr double bytesPerGB = 1073741824.0;  // 2^30
constexpr double bytesPerMB = 1048576.0;     // 2^20

double sanitized(double amount) {
    return std::isfinite(amount) && amount > 0 ? amount : 0;
}

bool isNearWhole(double value) {
    return std::fabs(std::round(value) - value) < nearWholeTolerance;
}

// The platform number formatter: decimal style with the locale's grouping, the given fraction digits, half to
// even. Made afresh for every call. None when ICU cannot format.
std::optional<std::string> formatDecimal(double value, ZuvaLanguage language, int minimumFraction,
                                         int maximumFraction) {
    UErrorCode status = U_ZERO_ERROR;
    // Latin digits in every language, like the "$%.2f" and "%.0f MB" figures beside the amounts.
    const icu::Locale locale = icu::Locale::forLanguageTag(localeIdentifier(language) + "-u-nu-latn", status);
    // U_FAILURE is true for errors only; an ICU warning, such as falling back to default locale
    // data, still lets the call go on.
    if (U_FAILURE(status)) return std::nullopt;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, locale.getName(), nullptr, &status);
    if (U_FAILURE(status) || !format) return std::nullopt;
    unum_setAttribute(format, UNUM_GROUPING_USED, 1);
    unum_setAttribute(format, UNUM_MIN_FRACTION_DIGITS, minimumFraction);
    unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, maximumFraction);
    unum_setAttribute(format, UNUM_ROUNDING_MODE, UNUM_ROUND_HALFEVEN);
    UChar buffer[128];
    const int32_t length = unum_formatDouble(format, value, buffer, 128, nullptr, &status);
    // Closed before the result is checked, so the formatter is released on failure too.
    unum_close(format);
    // Text longer than the buffer is reported as an error. Exactly 128 characters need no
    // terminator, because the length is passed on.
    if (U_FAILURE(status) || length <= 0 || length > 128) return std::nullopt;
    std::string text;
    icu::UnicodeString(buffer, length).toUTF8String(text);
    return text;
}

}  // namespace

// In English 1234.5 gives "1,234" (half to even), 42.5 gives "42.5", 42.567 gives "42.57" and
// 7.004 gives "7". 99.999 is below 100 but near whole, so it rounds to "100".
std::string formatCredits(double amount, ZuvaLanguage language) {
    const double x = sanitized(amount);
    int minimum = 1, maximum = 2;
    if (x >= 100) {
        minimum = maximum = 0;
    } else if (isNearWhole(x)) {
        minimum = 0;
        maximum = 1;
    }
    if (auto text = formatDecimal(x, language, minimum, maximum)) return *text;
    return ZuvaNumbers::fixed(x, 1);
}

std::string formatBytes(std::int64_t bytes) {
    if (bytes <= 0) return "";
    const double gigabytes = static_cast<double>(bytes) / bytesPerGB;
    // 1610612736 bytes read "1.5 GB", while 536870912 are only half a GB and read "512 MB".
    if (gigabytes >= 1) return ZuvaNumbers::fixed(gigabytes, 1) + " GB";
    return ZuvaNumbers::fixed(static_cast<double>(bytes) / bytesPerMB, 0) + " MB";
}

// A comma counts as the decimal point and spaces are dropped, so "1 250,5" becomes 1250.5. Blank
// text and 0 are both accepted as no limit; negative, non-finite or unreadable input is rejected
// with false.
LimitInput parseLimitInput(std::string_view text) {
    std::string cleaned = ZuvaUnicode::trimmed(text);
    if (cleaned.empty()) return {true, std::nullopt};
    std::erase(cleaned, ' ');
    std::replace(cleaned.begin(), cleaned.end(), ',', '.');
    const auto number = ZuvaNumbers::parseDouble(cleaned);
    if (!number || !std::isfinite(*number) || *number < 0) return {false, std::nullopt};
    if (*number == 0) return {true, std::nullopt};
    return {true, *number};
}

// 250.003 is near whole and gives "250"; 12.5 gives "12.50".
std::string editableNumberText(std::optional<double> limit) {
    if (!limit || !std::isfinite(*limit) || *limit <= 0) return "";
    const double rounded = std::round(*limit);
    if (!isNearWhole(*limit)) return ZuvaNumbers::fixed(*limit, 2);
    // Beyond the signed 64-bit range a whole number is written as printf writes it.
    if (rounded >= 9.2e18) return ZuvaNumbers::fixed(rounded, 0);
    // The check above keeps the cast in range; converting a larger double to a 64-bit integer is
    // undefined.
    return ZuvaNumbers::integer(static_cast<std::int64_t>(rounded));
}

std::string creditUnit(ZuvaLanguage language) {
    return zuvaText("cr", "kr", {}, language);
}

std::string amountText(const std::string& figures, ZuvaLanguage language) {
    if (layoutDirection(language) != ZuvaLayoutDirection::rightToLeft) return figures + " " + creditUnit(language);
    // RLM, FSI, LRI figures PDI, the unit, PDI.
    return "\u200F\u2068\u2066" + figures + "\u2069 " + creditUnit(language) + "\u2069";
}

std::string balanceText(const ZuvaCreditAccountProfile& profile, ZuvaLanguage language) {
    return amountText(formatCredits(profile.creditsAvailable(), language), language);
}

std::string dollarText(const ZuvaCreditAccountProfile& profile) {
    return "\u2248 $" + ZuvaNumbers::fixed(sanitized(profile.availableUSD()), 2);
}

}  // namespace zuva::ZuvaCreditsUIFormatter
