#pragma once
// What a local copy of a catalog model is and needs. Every field is optional; an empty JSON object reads as a
// record with nothing in it (which still counts as present for the RAM fit).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zuva {

struct ZuvaAILocalModelSpecs {
    std::optional<double> parameterSizeB;
    std::optional<double> activeParametersB;
    std::optional<std::string> architecture;
    std::optional<std::string> quantizationDefault;
    std::optional<std::vector<std::string>> quantizations;
    std::optional<double> minRamGb;
    std::optional<double> recommendedRamGb;
    std::optional<double> diskSizeGb;
    std::optional<std::int64_t> kvCacheMbPer4k;
    std::optional<bool> appleSiliconOptimized;
    std::optional<std::string> ollamaTag;
    std::optional<std::string> lmStudioId;
    std::optional<std::string> mlxRepo;
    std::optional<std::string> huggingFaceRepo;

    // Throws ZuvaDecodingError for a present value of the wrong type.
    static ZuvaAILocalModelSpecs decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAILocalModelSpecs&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAILocalModelSpecs> {
    std::size_t operator()(const zuva::ZuvaAILocalModelSpecs& specs) const noexcept;
};
