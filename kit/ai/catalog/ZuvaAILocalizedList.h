#pragma once
// A list of catalog texts in Turkish and English; the two lists are independent (no pairing of elements).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaAILocalizedList {
    std::vector<std::string> tr;
    std::vector<std::string> en;

    // The rule of ZuvaAILocalizedText::resolved: a list is empty when it has no elements (one empty text counts
    // as present).
    const std::vector<std::string>& resolved(ZuvaLanguage language) const;

    // Both keys required, neither null, each an array of strings. Throws ZuvaDecodingError.
    static ZuvaAILocalizedList decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAILocalizedList&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAILocalizedList> {
    std::size_t operator()(const zuva::ZuvaAILocalizedList& list) const noexcept;
};
