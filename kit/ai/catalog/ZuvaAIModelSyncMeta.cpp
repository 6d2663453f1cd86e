/*
 * Turns the registry's sync state into a JSON object and back: decode reads one key after another
 * and the first throw ends it, so a caller gets a complete value or none, and encoded writes the
 * same keys.
 */
#include "kit/ai/catalog/ZuvaAIModelSyncMeta.h"

#include "kit/ai/catalog/ZuvaAICatalogJSON.h"

namespace zuva {

ZuvaAIModelSyncMeta ZuvaAIModelSyncMeta::decode(const nlohmann::json& value) {
    using namespace ZuvaAICatalogJSON;
    ZuvaAIModelSyncMeta meta;
    meta.etag = optional(value, "etag", text);
    meta.lastSyncedAt = optional(value, "lastSyncedAt", text);
    meta.lastCheckedAt = optional(value, "lastCheckedAt", text);
    meta.sourceUrl = required(value, "sourceUrl", text);
    meta.catalogVersion = optional(value, "catalogVersion", text);
    meta.origin = required(value, "origin", [](const JSON& raw) {
        // The text is matched exactly, letter case included, and a miss ends the whole decode
        // instead of falling back to the struct's bundled default.
        const auto origin = enumFromRaw<ZuvaAICatalogOrigin>(text(raw));
        if (!origin) throw ZuvaDecodingError(ZuvaDecodingErrorCode::dataCorrupted);
        return *origin;
    });
    return meta;
}

nlohmann::json ZuvaAIModelSyncMeta::encoded() const {
    using ZuvaAICatalogJSON::setIfPresent;
    nlohmann::json object = nlohmann::json::object();
    setIfPresent(object, "etag", etag);
    setIfPresent(object, "lastSyncedAt", lastSyncedAt);
    setIfPresent(object, "lastCheckedAt", lastCheckedAt);
    object["sourceUrl"] = sourceUrl;
    setIfPresent(object, "catalogVersion", catalogVersion);
    // Written as the enum's text, which is the form decode looks up again.
    object["origin"] = std::string(rawValue(origin));
    return object;
}

}  // namespace zuva
