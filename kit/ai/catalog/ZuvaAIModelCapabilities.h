#pragma once
// What a catalog model offers: fifteen flags, every one required in the JSON (none defaults to false).
#include <nlohmann/json.hpp>

namespace zuva {

struct ZuvaAIModelCapabilities {
    bool toolCalling = false;
    bool parallelToolCalling = false;
    bool vision = false;
    bool reasoning = false;
    bool structuredOutputs = false;
    bool jsonMode = false;
    bool streaming = false;
    bool systemPrompt = false;
    bool promptCaching = false;
    bool webSearch = false;
    bool computerUse = false;
    bool codeExecution = false;
    bool pdfInput = false;
    bool audioInput = false;
    bool audioOutput = false;

    // Throws ZuvaDecodingError.
    static ZuvaAIModelCapabilities decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelCapabilities&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIModelCapabilities> {
    std::size_t operator()(const zuva::ZuvaAIModelCapabilities& capabilities) const noexcept;
};
