#pragma once
// The record of a language pack file: descriptive fields, translations and templates.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "kit/text/LoadedLanguageCatalog.h"

namespace zuva {

struct ZuvaLocalizationPack {
    std::string code;
    std::string nativeName;
    std::string englishName;
    bool isRTL = false;
    ZuvaTextMap strings;    // key or English text → translation
    ZuvaTextMap templates;  // English template → translated template

    bool operator==(const ZuvaLocalizationPack&) const = default;

    // Every key is optional (null counts as missing); a key holding a value of another type makes the
    // record fail to decode (none). Unknown keys are ignored.
    static std::optional<ZuvaLocalizationPack> decode(const nlohmann::json& json);
    // All six keys.
    nlohmann::json encode() const;
};

}  // namespace zuva
