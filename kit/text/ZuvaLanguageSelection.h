#pragma once
// The language choice as a value: an explicit language, or following the system.
#include <cstddef>
#include <functional>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaLanguageSelection {
    enum class Kind { explicitLanguage, system };

    Kind kind = Kind::system;
    ZuvaLanguage language = ZuvaLanguage::en;  // the payload of an explicit choice

    static ZuvaLanguageSelection explicitLanguage(ZuvaLanguage language) { return {Kind::explicitLanguage, language}; }
    static ZuvaLanguageSelection system() { return {Kind::system, ZuvaLanguage::en}; }

    // `system` when "system" is stored, else the active language (a stored text that matches nothing thus
    // gives the system language as an explicit choice).
    static ZuvaLanguageSelection current();
    ZuvaLanguage resolvedLanguage() const;

    bool operator==(const ZuvaLanguageSelection& other) const {
        return kind == other.kind && (kind == Kind::system || language == other.language);
    }
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaLanguageSelection> {
    std::size_t operator()(const zuva::ZuvaLanguageSelection& selection) const noexcept {
        if (selection.kind == zuva::ZuvaLanguageSelection::Kind::system) return 0;
        return std::hash<std::string_view>{}(zuva::rawValue(selection.language)) * 31 + 1;
    }
};
