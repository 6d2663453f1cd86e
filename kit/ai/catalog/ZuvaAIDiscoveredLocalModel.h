#pragma once
// One model installed on a local model server (Ollama or LM Studio), matched against the catalog where
// possible. Lives only in memory.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/ai/catalog/ZuvaAIModelSpec.h"

namespace zuva {

struct ZuvaAIDiscoveredLocalModel {
    std::string id;          // "ollama/" or "lmstudio/" + the server's own name
    std::string providerId;  // "ollama" or "lmstudio"
    std::string apiModelId;  // the name exactly as the server reported it
    std::string displayName;
    std::optional<std::int64_t> sizeBytes;  // Ollama's reported size; never for LM Studio
    std::optional<ZuvaAIModelSpec> catalogMatch;

    bool operator==(const ZuvaAIDiscoveredLocalModel&) const = default;
};

}  // namespace zuva
