#pragma once
// One step of an app's release history, as one line of its release-log.jsonl resource.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaReleaseLogRecord {
    std::string timestamp;
    std::string app;
    std::string fromVersion = "0.0.0";
    std::string toVersion = "1.0.0";
    std::int64_t fromBuild = 0;
    std::int64_t toBuild = 100;
    std::string bumpKind = "patch";  // any text is kept
    std::string section = "Changed";
    std::string summary;                                          // English
    std::vector<std::string> details;                             // English
    std::map<std::string, std::string> summaryI18n;               // language code → summary
    std::map<std::string, std::vector<std::string>> detailsI18n;  // language code → details
    std::string gitCommit;

    // timestamp-app-toVersion-toBuild
    std::string id() const;
    // The date part of the timestamp: its first 10 characters.
    std::string shortDate() const;

    // The entry for the language, else its fallback parent's, else English, else the plain field; empty
    // entries are passed over.
    std::string localizedSummary(ZuvaLanguage language) const;
    std::vector<std::string> localizedDetails(ZuvaLanguage language) const;

    bool operator==(const ZuvaReleaseLogRecord&) const = default;
};

// Every key is optional and null counts as absent; a value of the wrong type makes the record undecodable
// (nlohmann::json::exception). Encoding writes all thirteen keys.
void to_json(nlohmann::json& json, const ZuvaReleaseLogRecord& record);
void from_json(const nlohmann::json& json, ZuvaReleaseLogRecord& record);

}  // namespace zuva
