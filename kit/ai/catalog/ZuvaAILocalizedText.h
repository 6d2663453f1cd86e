#pragma once
// One catalog text in Turkish and English; the side is chosen when it is shown.
#include <nlohmann/json.hpp>
#include <string>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaAILocalizedText {
    std::string tr;
    std::string en;

    // Turkish takes `tr`, every other language `en`; an empty side (no characters, blanks count as text) gives
    // the other side unchanged, which may be empty too.
    const std::string& resolved(ZuvaLanguage language) const;

    // Both keys required, neither null. Throws ZuvaDecodingError.
    static ZuvaAILocalizedText decode(const nlohmann::json& value);
    nlohmann::json encoded() const;

    bool operator==(const ZuvaAILocalizedText&) const = default;
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAILocalizedText> {
    std::size_t operator()(const zuva::ZuvaAILocalizedText& text) const noexcept;
};
