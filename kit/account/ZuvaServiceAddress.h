#pragma once
// Resolution of a service base address from an override, an environment variable and a user-defaults key.
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct ZuvaServiceAddress {
    // The first candidate that is not blank, trimmed of white space and then of every leading and trailing
    // "/"; `fallback` unchanged when none qualifies. Read afresh on every call.
    // The first candidate (override, environment variable, user-defaults value) that is not blank, trimmed of
    // white space only; none when none qualifies. Read afresh on every call.
    static std::optional<std::string> firstCandidate(const std::optional<std::string>& override,
                                                     const char* environmentVariable, std::string_view defaultsKey);
    static std::string resolve(const std::optional<std::string>& override, const char* environmentVariable,
                               std::string_view defaultsKey, std::string_view fallback);
    // Every leading and trailing "/" removed.
    static std::string_view trimmingSlashes(std::string_view text);
};

}  // namespace zuva
