/*
 * Formats wall times as UTC text and parses such text back without using the locale. The parser
 * moves a single position through the text with small readers that report failure instead of
 * throwing, and text left over at the end is refused. Date and range are checked before the result
 * is converted to the clock's own unit.
 */
#include "kit/platform/ZuvaClock.h"

#include <ctime>
#include <fmt/format.h>

namespace zuva {
namespace {

// Reads exactly `count` digits. The position moves only on success, but `value` may hold a partial
// number after a failure.
bool readDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

std::string format(ZuvaClock::WallTime time, bool withMilliseconds) {
    using namespace std::chrono;
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::int64_t seconds = milliseconds / 1000;
    std::int64_t remainder = milliseconds % 1000;
    // Division rounds towards zero, so times before 1970 leave a negative remainder. One
    // millisecond before the epoch gives 0 and -1, turned here into -1 and 999: 23:59:59.999 on
    // the day before.
    if (remainder < 0) {
        remainder += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    if (withMilliseconds)
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                           parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, remainder);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace

std::string ZuvaClock::iso8601(WallTime time) {
    return format(time, true);
}

std::string ZuvaClock::iso8601Seconds(WallTime time) {
    return format(time, false);
}

std::optional<ZuvaClock::WallTime> ZuvaClock::parseISO8601(std::string_view text) {
    std::size_t at = 0;
    int year, month, day, hour, minute, second;
    if (!readDigits(text, at, 4, year) || !expect(text, at, '-') || !readDigits(text, at, 2, month) ||
        !expect(text, at, '-') || !readDigits(text, at, 2, day) || !expect(text, at, 'T') ||
        !readDigits(text, at, 2, hour) || !expect(text, at, ':') || !readDigits(text, at, 2, minute) ||
        !expect(text, at, ':') || !readDigits(text, at, 2, second))
        return std::nullopt;
    // A first, coarse check; the length of the month is tested further down. Second 60 is let
    // through for leap seconds and carries over, so 23:59:60 becomes midnight of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::int64_t nanoseconds = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // The first digit is worth 100,000,000 ns, so ".5" gives 500,000,000. After nine digits
        // the scale is 0: further digits are accepted but add nothing.
        std::int64_t scale = 100000000;
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            nanoseconds += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    int offsetSeconds = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours, offsetMinutes;
        if (!readDigits(text, at, 2, offsetHours)) return std::nullopt;
        if (at < text.size() && text[at] == ':') ++at;
        if (!readDigits(text, at, 2, offsetMinutes)) return std::nullopt;
        // Positive means ahead of UTC, so the offset is subtracted later: 12:00+02:00 becomes
        // 10:00 UTC. The colon is optional.
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    using namespace std::chrono;
    const year_month_day calendarDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                      std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses dates such as February 30, which the conversion to days would otherwise roll over
    // into March.
    if (!calendarDate.ok()) return std::nullopt;
    const sys_days date = calendarDate;
    const auto time = date + hours{hour} + minutes{minute} + seconds{second} - seconds{offsetSeconds};
    // The clock counts 64-bit nanoseconds (years 1677 to 2262); a date outside would overflow it.
    constexpr auto limit = duration_cast<seconds>(system_clock::duration::max()) - seconds{1};
    // Compared in whole seconds, before the conversion to nanoseconds. The second held back at
    // each end leaves room for the fraction added below, which stays under one second.
    if (time.time_since_epoch() > limit || time.time_since_epoch() < -limit) return std::nullopt;
    return time_point_cast<system_clock::duration>(time + std::chrono::nanoseconds{nanoseconds});
}

double ZuvaClock::monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace zuva
