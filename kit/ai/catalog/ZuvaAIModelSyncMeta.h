#pragma once
// What the registry knows about its current catalog: the content of "sync-meta.json". Times are whole-second
// UTC ISO 8601 texts ("2025-01-31T12:34:56Z").
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kit/ai/catalog/ZuvaAICatalogOrigin.h"

namespace zuva {

struct ZuvaAIModelSyncMeta {
    std::optional<std::string> etag;           // of the last download, sent back as If-None-Match
    std::optional<std::string> lastSyncedAt;   // last 2xx reply
    std::optional<std::string> lastCheckedAt;  // last 2xx or 304 reply
    std::string sourceUrl;                     // the catalog address used
    std::optional<std::string> catalogVersion;
    ZuvaAICatalogOrigin origin = ZuvaAICatalogOrigin::bundled;

    // `sourceUrl` and `origin` required (an unknown origin is dataCorrupted); the others may be missing or null.
    // Throws ZuvaDecodingError.
    static ZuvaAIModelSyncMeta decode(const nlohmann::json& value);
    // Absent fields are left out.
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelSyncMeta&) const = default;
};

}  // namespace zuva
