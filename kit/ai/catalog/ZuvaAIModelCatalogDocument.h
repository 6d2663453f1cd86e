#pragma once
// The AI model catalog: one JSON document in the same format from the catalog service, the cache file
// "models.json" and the default catalog resource. Reading is strict and all or nothing: a malformed record at
// any depth fails the whole document (ZuvaDecodingError with its key path). An immutable value; the registry
// replaces it whole.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ai/catalog/ZuvaAIModelSpec.h"
#include "kit/ai/catalog/ZuvaAIProviderSpec.h"

namespace zuva {

struct ZuvaAIModelCatalogDocument {
    std::int64_t schemaVersion = 0;
    std::string catalogVersion;
    std::string updatedAt;
    std::int64_t ttlSeconds = 0;
    std::string source;
    std::vector<ZuvaAIProviderSpec> providers;
    std::vector<ZuvaAIModelSpec> models;

    // The first provider whose `id` equals `id` ignoring case (locale-independent, nothing trimmed); points
    // into this document.
    const ZuvaAIProviderSpec* provider(std::string_view id) const;
    // The key is `idOrAlias` trimmed of white space and line breaks and lower-cased (root locale, full mapping);
    // none when that is empty. The first model in file order whose lower-cased `id`, `apiModelId` or one of its
    // lower-cased `aliases` equals the key; points into this document.
    const ZuvaAIModelSpec* model(std::string_view idOrAlias) const;
    // The models passing every filter that is on, in file order. A text filter is off when absent or empty;
    // provider and deployment compare ignoring case, `recommendedFor` exactly.
    std::vector<ZuvaAIModelSpec> modelsMatching(const std::optional<std::string>& providerId = std::nullopt,
                                                const std::optional<std::string>& deployment = std::nullopt,
                                                const std::optional<std::string>& recommendedFor = std::nullopt,
                                                bool requiringToolCalling = false, bool requiringVision = false) const;

    // Throws ZuvaDecodingError.
    static ZuvaAIModelCatalogDocument decode(const nlohmann::json& value);
    // From the bytes of a file or a reply; text that is not JSON is dataCorrupted.
    static ZuvaAIModelCatalogDocument parse(std::string_view bytes);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelCatalogDocument&) const = default;
};

}  // namespace zuva
