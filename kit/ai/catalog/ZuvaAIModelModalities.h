#pragma once
// The kinds of content a catalog model takes in and gives out.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zuva {

struct ZuvaAIModelModalities {
    std::vector<std::string> input;
    std::vector<std::string> output;

    // Both keys required, each an array of strings. Throws ZuvaDecodingError.
    static ZuvaAIModelModalities decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAIModelModalities&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIModelModalities> {
    std::size_t operator()(const zuva::ZuvaAIModelModalities& modalities) const noexcept;
};
