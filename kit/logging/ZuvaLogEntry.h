#pragma once
// One line of an app log.
#include <string>

#include <nlohmann/json.hpp>

#include "kit/logging/ZuvaLogLevel.h"

namespace zuva {

struct ZuvaLogEntry {
    std::string id;         // upper-case UUID
    std::string timestamp;  // 2026-03-14T09:26:53.589Z
    ZuvaLogLevel level = ZuvaLogLevel::info;
    std::string category;
    std::string message;  // already redacted
    std::string version;
    std::string build;

    bool operator==(const ZuvaLogEntry&) const = default;
};

// Seven string keys, all required; the level is its raw value.
void to_json(nlohmann::json& json, const ZuvaLogEntry& entry);
void from_json(const nlohmann::json& json, ZuvaLogEntry& entry);

}  // namespace zuva
