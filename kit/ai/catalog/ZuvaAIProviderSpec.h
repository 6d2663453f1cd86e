#pragma once
// One provider of the AI model catalog, identified by `id` (nothing makes ids unique). Every field is required.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/ai/catalog/ZuvaAILocalizedText.h"

namespace zuva {

struct ZuvaAIProviderSpec {
    std::string id;
    std::string name;
    std::string shortName;
    std::string deployment;
    std::string apiFormat;  // "openai-compatible": the AI settings take the chat endpoint from base and path
    std::string defaultBaseUrl;
    std::string chatPath;
    std::string modelsPath;
    std::string authType;
    std::string authHeader;
    bool requiresApiKey = false;
    std::string apiKeyPrefix;
    std::string website;
    std::string apiKeyUrl;
    std::string docsUrl;
    std::string status;
    std::string accentColor;
    std::int64_t sortOrder = 0;
    ZuvaAILocalizedText description;

    // `deployment` lower-cased (not trimmed) equals "local".
    bool isLocal() const;

    // Throws ZuvaDecodingError.
    static ZuvaAIProviderSpec decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIProviderSpec&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIProviderSpec> {
    std::size_t operator()(const zuva::ZuvaAIProviderSpec& provider) const noexcept;
};
