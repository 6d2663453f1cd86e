#pragma once
// The field delimiter of delimited text; the raw value is the delimiter itself.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

enum class SheetDelimiterKind { comma, semicolon, tab, pipe };

template <>
struct ZuvaEnumCases<SheetDelimiterKind> {
    static constexpr std::array cases{
        std::pair{SheetDelimiterKind::comma, std::string_view{","}},
        std::pair{SheetDelimiterKind::semicolon, std::string_view{";"}},
        std::pair{SheetDelimiterKind::tab, std::string_view{"\t"}},
        std::pair{SheetDelimiterKind::pipe, std::string_view{"|"}},
    };
};

// The delimiter as a one-character text.
std::string_view character(SheetDelimiterKind delimiter);
char asciiByte(SheetDelimiterKind delimiter);
// English label, e.g. "Comma (,)".
std::string_view displayName(SheetDelimiterKind delimiter);
// The label in the given language ("Noktalı Virgül (;)" in Turkish); other languages through the catalogs.
std::string localizedDisplayName(SheetDelimiterKind delimiter, ZuvaLanguage language);

void to_json(nlohmann::json& json, SheetDelimiterKind delimiter);
void from_json(const nlohmann::json& json, SheetDelimiterKind& delimiter);

}  // namespace zuva
