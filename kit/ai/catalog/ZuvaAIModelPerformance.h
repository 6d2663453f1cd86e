#pragma once
// A catalog model's speed tier, speed estimates and scores; catalog data that nothing acts on.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zuva {

struct ZuvaAIModelPerformance {
    std::string speedTier;
    std::optional<std::int64_t> tokensPerSecEstimate;
    std::optional<std::int64_t> ttftMsEstimate;
    std::optional<std::int64_t> qualityScore;
    std::optional<std::int64_t> codingScore;
    std::optional<std::int64_t> agenticScore;
    std::optional<std::int64_t> visionScore;
    std::optional<std::int64_t> reasoningScore;

    // `speedTier` required; the others whole numbers when present. Throws ZuvaDecodingError.
    static ZuvaAIModelPerformance decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelPerformance&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIModelPerformance> {
    std::size_t operator()(const zuva::ZuvaAIModelPerformance& performance) const noexcept;
};
