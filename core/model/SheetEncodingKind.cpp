#include "core/model/SheetEncodingKind.h"

#include "core/model/SheetEnumJSON.h"

namespace zuva {

std::string_view shortLabel(SheetEncodingKind encoding) {
    switch (encoding) {
        case SheetEncodingKind::utf8: return "UTF-8";
        case SheetEncodingKind::utf8BOM: return "UTF-8 BOM";
        case SheetEncodingKind::windows1254: return "Win-1254 (TR)";
        case SheetEncodingKind::isoLatin5: return "ISO-8859-9";
        case SheetEncodingKind::windows1252: return "Win-1252";
        case SheetEncodingKind::utf16LE: return "UTF-16 LE";
        case SheetEncodingKind::utf16BE: return "UTF-16 BE";
    }
    return "UTF-8";
}

std::string_view stringEncoding(SheetEncodingKind encoding) {
    switch (encoding) {
        case SheetEncodingKind::utf8:
        case SheetEncodingKind::utf8BOM: return "UTF-8";
        case SheetEncodingKind::windows1254: return "windows-1254";
        case SheetEncodingKind::isoLatin5: return "ISO-8859-9";
        case SheetEncodingKind::windows1252: return "windows-1252";
        case SheetEncodingKind::utf16LE: return "UTF-16LE";
        case SheetEncodingKind::utf16BE: return "UTF-16BE";
    }
    return "UTF-8";
}

void to_json(nlohmann::json& json, SheetEncodingKind encoding) {
    enumToJSON(json, encoding);
}
void from_json(const nlohmann::json& json, SheetEncodingKind& encoding) {
    enumFromJSON(json, encoding);
}

}  // namespace zuva
