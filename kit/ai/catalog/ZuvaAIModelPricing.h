#pragma once
// A catalog model's prices per million tokens, in `currency`. Absent prices are left out of the JSON.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zuva {

struct ZuvaAIModelPricing {
    std::string currency;
    std::optional<double> inputPer1M;
    std::optional<double> outputPer1M;
    std::optional<double> cachedInputPer1M;
    std::optional<double> cacheWritePer1M;
    std::optional<double> batchInputPer1M;
    std::optional<double> batchOutputPer1M;
    bool freeTierAvailable = false;

    // Input and output price each absent or 0 (-0 counts, NaN does not); no other field plays a part.
    bool isFree() const;

    // `currency` and `freeTierAvailable` required. Throws ZuvaDecodingError.
    static ZuvaAIModelPricing decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelPricing&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIModelPricing> {
    std::size_t operator()(const zuva::ZuvaAIModelPricing& pricing) const noexcept;
};
