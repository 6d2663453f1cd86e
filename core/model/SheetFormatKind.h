#pragma once
// The format a document was read as; the raw value is the display title.
#include <array>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class SheetFormatKind { csv, tsv, xlsx, jsonl, json, sqlite, parquet };

template <>
struct ZuvaEnumCases<SheetFormatKind> {
    static constexpr std::array cases{
        std::pair{SheetFormatKind::csv, std::string_view{"CSV"}},
        std::pair{SheetFormatKind::tsv, std::string_view{"TSV"}},
        std::pair{SheetFormatKind::xlsx, std::string_view{"Excel (.xlsx)"}},
        std::pair{SheetFormatKind::jsonl, std::string_view{"JSONL"}},
        std::pair{SheetFormatKind::json, std::string_view{"JSON"}},
        std::pair{SheetFormatKind::sqlite, std::string_view{"SQLite"}},
        std::pair{SheetFormatKind::parquet, std::string_view{"Parquet"}},
    };
};

// The tag shown on small format pills ("CSV", "XLSX", ...).
std::string_view shortTag(SheetFormatKind format);

// The text after the last "." of the path's last component; empty when there is none.
std::string pathExtension(const std::filesystem::path& url);

// The format selected by the file name's last extension (case-insensitive); `csv` for anything unknown.
// Only the name decides, never the content.
SheetFormatKind detectSheetFormat(const std::filesystem::path& url);

void to_json(nlohmann::json& json, SheetFormatKind format);
void from_json(const nlohmann::json& json, SheetFormatKind& format);

}  // namespace zuva
