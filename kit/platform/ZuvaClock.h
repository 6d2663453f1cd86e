#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaClock {
    using WallTime = std::chrono::system_clock::time_point;

    static WallTime now() { return std::chrono::system_clock::now(); }
    // "2026-12-12T18:33:12.123Z"
    static std::string iso8601(WallTime time);
    static std::string iso8601Now() { return iso8601(now()); }
    // "2026-12-12T18:33:12Z" (no fractional seconds)
    static std::string iso8601Seconds(WallTime time);
    // Accepts "Z" or a "+hh:mm" offset, with or without fractional seconds; none for a date the clock cannot
    // hold (before 1678 or after 2261).
    static std::optional<WallTime> parseISO8601(std::string_view text);
    // Seconds since an arbitrary fixed point; never goes backwards.
    static double monotonicSeconds();
};

}  // namespace zuva
