/*
 * Turns a delimiter into its character, its labels and its JSON form; the character and the JSON
 * both come from the raw value in the case table.
 */
#include "core/model/SheetDelimiterKind.h"

#include "core/model/SheetEnumJSON.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string_view character(SheetDelimiterKind delimiter) {
    return rawValue(delimiter);
}

char asciiByte(SheetDelimiterKind delimiter) {
    // Each raw value in the table is a single ASCII byte, so the first byte is the whole
    // delimiter; tab gives 0x09.
    return rawValue(delimiter)[0];
}

std::string_view displayName(SheetDelimiterKind delimiter) {
    switch (delimiter) {
        case SheetDelimiterKind::comma: return "Comma (,)";
        case SheetDelimiterKind::semicolon: return "Semicolon (;)";
        // The doubled backslash puts the two characters \t in the label, not a real tab.
        case SheetDelimiterKind::tab: return "Tab (\\t)";
        case SheetDelimiterKind::pipe: return "Pipe (|)";
    }
    return "Comma (,)";
}

std::string localizedDisplayName(SheetDelimiterKind delimiter, ZuvaLanguage language) {
    switch (delimiter) {
        case SheetDelimiterKind::comma: return zuvaText("Comma (,)", "Virgül (,)", {}, language);
        case SheetDelimiterKind::semicolon: return zuvaText("Semicolon (;)", "Noktalı Virgül (;)", {}, language);
        case SheetDelimiterKind::tab: return zuvaText("Tab (\\t)", "Sekme (\\t)", {}, language);
        case SheetDelimiterKind::pipe: return zuvaText("Pipe (|)", "Dikey Çizgi (|)", {}, language);
    }
    // Only a value outside the enumeration gets here, and it takes the English comma label.
    return std::string(displayName(delimiter));
}

void to_json(nlohmann::json& json, SheetDelimiterKind delimiter) {
    enumToJSON(json, delimiter);
}
void from_json(const nlohmann::json& json, SheetDelimiterKind& delimiter) {
    enumFromJSON(json, delimiter);
}

}  // namespace zuva
