#pragma once
// The text encoding of a delimited file; the raw value is the long display title.
#include <array>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class SheetEncodingKind { utf8, utf8BOM, windows1254, isoLatin5, windows1252, utf16LE, utf16BE };

template <>
struct ZuvaEnumCases<SheetEncodingKind> {
    static constexpr std::array cases{
        std::pair{SheetEncodingKind::utf8, std::string_view{"UTF-8"}},
        std::pair{SheetEncodingKind::utf8BOM, std::string_view{"UTF-8 BOM"}},
        std::pair{SheetEncodingKind::windows1254, std::string_view{"Turkish (Windows-1254)"}},
        std::pair{SheetEncodingKind::isoLatin5, std::string_view{"Turkish (ISO-8859-9)"}},
        std::pair{SheetEncodingKind::windows1252, std::string_view{"Western (Windows-1252)"}},
        std::pair{SheetEncodingKind::utf16LE, std::string_view{"UTF-16 LE"}},
        std::pair{SheetEncodingKind::utf16BE, std::string_view{"UTF-16 BE"}},
    };
};

// The compact label ("Win-1254 (TR)", ...).
std::string_view shortLabel(SheetEncodingKind encoding);

// The name of the converter that decodes and encodes it ("UTF-8", "windows-1254", "UTF-16LE", ...). `utf8BOM`
// converts as UTF-8; its byte order mark is handled by the reader and the writer.
std::string_view stringEncoding(SheetEncodingKind encoding);

// `bytes` converted from the encoding of converter `from` to that of converter `to`, in at most `capacity`
// bytes; none at the first byte or character the conversion cannot map (nothing is ever substituted).
std::optional<std::string> convertStrictly(std::string_view bytes, std::string_view from, std::string_view to,
                                           std::size_t capacity);

void to_json(nlohmann::json& json, SheetEncodingKind encoding);
void from_json(const nlohmann::json& json, SheetEncodingKind& encoding);

}  // namespace zuva
