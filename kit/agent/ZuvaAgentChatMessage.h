#pragma once
// One message of an agent chat as a host keeps it, with the step records that belong to it. JSON as for step
// records; "role" is "user" or "assistant".
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/agent/ZuvaAgentStepRecord.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaAgentChatRole { user, assistant };

template <>
struct ZuvaEnumCases<ZuvaAgentChatRole> {
    static constexpr std::array cases{
        std::pair{ZuvaAgentChatRole::user, std::string_view{"user"}},
        std::pair{ZuvaAgentChatRole::assistant, std::string_view{"assistant"}},
    };
};

struct ZuvaAgentChatMessage {
    using Role = ZuvaAgentChatRole;

    std::string id;  // a UUID
    Role role = Role::user;
    std::string text;
    std::vector<ZuvaAgentStepRecord> steps;
    bool isError = false;  // such messages stay out of the history sent to the model
    ZuvaClock::WallTime timestamp;

    bool operator==(const ZuvaAgentChatMessage&) const = default;
};

// Reading throws ZuvaDecodingError for a missing member, a value of the wrong type, an identifier that is no
// UUID or a role other than "user" and "assistant".
void to_json(nlohmann::json& json, const ZuvaAgentChatMessage& message);
void from_json(const nlohmann::json& json, ZuvaAgentChatMessage& message);

}  // namespace zuva
