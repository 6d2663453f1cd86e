/*
 * Turns byte counts, rates and seconds into short texts by picking a unit from the raw value and
 * leaving division and rounding to one helper. Negative input is raised to zero, so sizes, rates
 * and durations never show a minus sign. The percentage and the quoting of delimited fields stand
 * apart and share nothing with the rest.
 */
#include "kit/format/ZuvaByteFormatter.h"

#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

std::string scaled(double value, double unit, int decimals, std::string_view suffix) {
    return ZuvaNumbers::fixed(value / unit, decimals) + std::string(suffix);
}

}  // namespace

std::string ZuvaByteFormatter::format(std::int64_t bytes) {
    if (bytes < 1000) return ZuvaNumbers::integer(bytes < 0 ? 0 : bytes) + " B";
    const double value = static_cast<double>(bytes);
    if (bytes < 1'000'000) return scaled(value, 1e3, 1, " KB");
    if (bytes < 1'000'000'000) return scaled(value, 1e6, 1, " MB");
    if (bytes < 1'000'000'000'000) return scaled(value, 1e9, 2, " GB");
    return scaled(value, 1e12, 2, " TB");
}

std::string ZuvaByteFormatter::formatRate(double bytesPerSecond) {
    const double rate = std::isnan(bytesPerSecond) || bytesPerSecond < 0 ? 0 : bytesPerSecond;
    // The unit is chosen before rounding, so 999.6 stays in this branch and reads "1000 B/s".
    if (rate < 1e3) return ZuvaNumbers::fixed(std::round(rate), 0) + " B/s";
    if (rate < 1e6) return scaled(rate, 1e3, 1, " KB/s");
    if (rate < 1e9) return scaled(rate, 1e6, 1, " MB/s");
    return scaled(rate, 1e9, 2, " GB/s");
}

std::string ZuvaByteFormatter::formatDuration(double seconds) {
    // Not-a-number and values beyond the 64-bit range are pinned to 0 and the range's ends.
    double rounded = std::isnan(seconds) ? 0 : std::round(seconds);
    // This lies just below 2^63 (about 9.223e18); casting a double outside the 64-bit range would
    // be undefined.
    constexpr double limit = 9.2e18;
    rounded = std::fmax(-limit, std::fmin(limit, rounded));
    const std::int64_t whole = static_cast<std::int64_t>(rounded);
    const std::int64_t s = whole < 0 ? 0 : whole;
    const std::int64_t hours = s / 3600, minutes = (s % 3600) / 60, secs = s % 60;
    // Below an hour, negatives included, the hour part is left out: 65 gives "01:05", -5 gives
    // "00:00" and 3661 gives "1:01:01".
    if (whole < 3600) return fmt::format("{:02}:{:02}", minutes, secs);
    return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
}

double ZuvaByteFormatter::savingsPercent(std::int64_t original, std::int64_t optimized) {
    if (original <= 0) return 0;
    // The difference is taken in 128 bits because a negative `optimized` could overflow 64. Growth
    // comes out negative: 100 to 150 gives -50.
    const auto saved = static_cast<__int128>(original) - static_cast<__int128>(optimized);
    return static_cast<double>(saved) / static_cast<double>(original) * 100;
}

std::string ZuvaByteFormatter::csvSafeField(std::string_view field) {
    static constexpr std::array<std::string_view, 6> formulaLeaders{"=", "+", "-", "@", "\t", "\r"};
    const std::string_view first = ZuvaUnicode::firstGrapheme(field);
    bool guarded = false;
    for (auto leader : formulaLeaders) guarded = guarded || first == leader;

    std::string result;
    result.reserve(field.size() + 4);
    result += '"';
    // The apostrophe goes inside the quotes, and inner quotes are doubled: =A"1 becomes "'=A""1".
    if (guarded) result += '\'';
    for (char c : field) {
        if (c == '"') result += '"';
        result += c;
    }
    result += '"';
    return result;
}

}  // namespace zuva
