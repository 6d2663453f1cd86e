#include "core/model/SheetDelimiterKind.h"

#include "core/model/SheetEnumJSON.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string_view character(SheetDelimiterKind delimiter) {
    return rawValue(delimiter);
}

char asciiByte(SheetDelimiterKind delimiter) {
    return rawValue(delimiter)[0];
}

std::string_view displayName(SheetDelimiterKind delimiter) {
    switch (delimiter) {
        case SheetDelimiterKind::comma: return "Comma (,)";
        case SheetDelimiterKind::semicolon: return "Semicolon (;)";
        case SheetDelimiterKind::tab: return "Tab (\\t)";
        case SheetDelimiterKind::pipe: return "Pipe (|)";
    }
    return "Comma (,)";
}

std::string localizedDisplayName(SheetDelimiterKind delimiter, ZuvaLanguage language) {
    std::string_view turkish;
    switch (delimiter) {
        case SheetDelimiterKind::comma: turkish = "Virgül (,)"; break;
        case SheetDelimiterKind::semicolon: turkish = "Noktalı Virgül (;)"; break;
        case SheetDelimiterKind::tab: turkish = "Sekme (\\t)"; break;
        case SheetDelimiterKind::pipe: turkish = "Dikey Çizgi (|)"; break;
    }
    return zuvaText(displayName(delimiter), turkish, {}, language);
}

void to_json(nlohmann::json& json, SheetDelimiterKind delimiter) {
    enumToJSON(json, delimiter);
}
void from_json(const nlohmann::json& json, SheetDelimiterKind& delimiter) {
    enumFromJSON(json, delimiter);
}

}  // namespace zuva
