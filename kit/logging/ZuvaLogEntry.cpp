/*
 * Converts log entries to and from the JSON objects stored in the log file. nlohmann::json finds
 * both functions by argument type, when a json is built from an entry or get<ZuvaLogEntry>() is
 * called.
 */
#include "kit/logging/ZuvaLogEntry.h"

namespace zuva {

void to_json(nlohmann::json& json, const ZuvaLogEntry& entry) {
    json = nlohmann::json{{"id", entry.id},
                          {"timestamp", entry.timestamp},
                          {"level", std::string(rawValue(entry.level))},
                          {"category", entry.category},
                          {"message", entry.message},
                          {"version", entry.version},
                          {"build", entry.build}};
}

void from_json(const nlohmann::json& json, ZuvaLogEntry& entry) {
    // at() throws for a missing key, get<std::string>() for a value that is not a string.
    auto level = enumFromRaw<ZuvaLogLevel>(json.at("level").get<std::string>());
    // Checked before any field is assigned. This error shares its json::exception base with those
    // of at() and get(), so one handler in recentEntries skips all such lines.
    if (!level) throw nlohmann::json::other_error::create(501, "unknown log level", &json);
    entry.id = json.at("id").get<std::string>();
    entry.timestamp = json.at("timestamp").get<std::string>();
    entry.level = *level;
    entry.category = json.at("category").get<std::string>();
    entry.message = json.at("message").get<std::string>();
    entry.version = json.at("version").get<std::string>();
    entry.build = json.at("build").get<std::string>();
}

}  // namespace zuva
