/*
 * Turns a chat message into JSON and back through the free functions nlohmann/json finds by
 * argument lookup. Identifiers and times go through the shared field helpers, and the steps use
 * the step record's own conversions.
 */
#include "kit/agent/ZuvaAgentChatMessage.h"

#include <nlohmann/json.hpp>

#include "kit/agent/ZuvaAgentJSONFields.h"
#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

void to_json(nlohmann::json& json, const ZuvaAgentChatMessage& message) {
    json = nlohmann::json{{"id", ZuvaUnicode::uppercased(message.id)},
                          {"role", std::string(rawValue(message.role))},
                          {"text", message.text},
                          {"steps", message.steps},
                          {"isError", message.isError},
                          {"timestamp", agent_json::referenceDateSeconds(message.timestamp)}};
}

void from_json(const nlohmann::json& json, ZuvaAgentChatMessage& message) {
    // Filled apart from the target and moved over last, so a throw at any member leaves the
    // caller's message as it was.
    ZuvaAgentChatMessage read;
    read.id = agent_json::requiredUUID(json, "id");
    // A role text outside the enum's table gives no value and is reported as corrupt data; it does
    // not fall back to the default role.
    const auto role = enumFromRaw<ZuvaAgentChatRole>(ZuvaJSONDecoding::requiredString(json, "role"));
    if (!role) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted, "role");
    read.role = *role;
    read.text = ZuvaJSONDecoding::requiredString(json, "text");
    read.steps = ZuvaJSONDecoding::array<ZuvaAgentStepRecord>(
        ZuvaJSONDecoding::requiredMember(json, "steps"),
        [](const nlohmann::json& step) { return step.get<ZuvaAgentStepRecord>(); });
    read.isError = ZuvaJSONDecoding::requiredBool(json, "isError");
    read.timestamp = agent_json::requiredTimestamp(json, "timestamp");
    message = std::move(read);
}

}  // namespace zuva
