#pragma once
// The JSON forms the agent's records share: UUID text and timestamps in seconds since the reference date.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "kit/platform/ZuvaClock.h"

namespace zuva::agent_json {

// Seconds since 2001-01-01 00:00:00 UTC, as the platform's JSON coder writes dates.
double referenceDateSeconds(ZuvaClock::WallTime time);
ZuvaClock::WallTime wallTime(double referenceDateSeconds);
// A required member holding a UUID in either case; given back in upper case. dataCorrupted for other text.
std::string requiredUUID(const nlohmann::json& object, std::string_view key);
// A required number member read as a timestamp.
ZuvaClock::WallTime requiredTimestamp(const nlohmann::json& object, std::string_view key);

}  // namespace zuva::agent_json
