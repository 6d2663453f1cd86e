/*
 * Converts the record of one executed tool call to JSON and back, with the shared helpers for its
 * identifier and time. Chat messages use this pair for each of their steps.
 */
#include "kit/agent/ZuvaAgentStepRecord.h"

#include <nlohmann/json.hpp>

#include "kit/agent/ZuvaAgentJSONFields.h"
#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

void to_json(nlohmann::json& json, const ZuvaAgentStepRecord& record) {
    json = nlohmann::json{{"id", ZuvaUnicode::uppercased(record.id)},
                          {"toolName", record.toolName},
                          {"summary", record.summary},
                          {"ok", record.ok},
                          {"timestamp", agent_json::referenceDateSeconds(record.timestamp)}};
}

void from_json(const nlohmann::json& json, ZuvaAgentStepRecord& record) {
    // Read into a local record and moved at the end: a member that throws leaves the caller's
    // record untouched.
    ZuvaAgentStepRecord read;
    read.id = agent_json::requiredUUID(json, "id");
    read.toolName = ZuvaJSONDecoding::requiredString(json, "toolName");
    read.summary = ZuvaJSONDecoding::requiredString(json, "summary");
    read.ok = ZuvaJSONDecoding::requiredBool(json, "ok");
    read.timestamp = agent_json::requiredTimestamp(json, "timestamp");
    record = std::move(read);
}

}  // namespace zuva
