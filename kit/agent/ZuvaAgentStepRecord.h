#pragma once
// The record of one executed tool call. JSON: the identifier as upper-case UUID text (read in either case),
// the timestamp as seconds since 2001-01-01 00:00:00 UTC (a double); every member written and required.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "kit/platform/ZuvaClock.h"

namespace zuva {

struct ZuvaAgentStepRecord {
    std::string id;  // a UUID
    std::string toolName;
    std::string summary;  // a one-line rendering of the call
    bool ok = false;
    ZuvaClock::WallTime timestamp;

    bool operator==(const ZuvaAgentStepRecord&) const = default;
};

// Reading throws ZuvaDecodingError for a missing member, a value of the wrong type or an identifier that is no
// UUID.
void to_json(nlohmann::json& json, const ZuvaAgentStepRecord& record);
void from_json(const nlohmann::json& json, ZuvaAgentStepRecord& record);

}  // namespace zuva
