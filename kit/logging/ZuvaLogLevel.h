#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

// Ordered by severity: debug < info < warn < error.
enum class ZuvaLogLevel { debug, info, warn, error };

template <>
struct ZuvaEnumCases<ZuvaLogLevel> {
    static constexpr std::array cases{
        std::pair{ZuvaLogLevel::debug, std::string_view{"debug"}},
        std::pair{ZuvaLogLevel::info, std::string_view{"info"}},
        std::pair{ZuvaLogLevel::warn, std::string_view{"warn"}},
        std::pair{ZuvaLogLevel::error, std::string_view{"error"}},
    };
};

// The raw value in upper case: DEBUG, INFO, WARN, ERROR.
constexpr std::string_view label(ZuvaLogLevel level) {
    switch (level) {
        case ZuvaLogLevel::debug: return "DEBUG";
        case ZuvaLogLevel::info: return "INFO";
        case ZuvaLogLevel::warn: return "WARN";
        case ZuvaLogLevel::error: return "ERROR";
    }
    return "DEBUG";
}

}  // namespace zuva
