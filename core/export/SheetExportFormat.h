#pragma once
// The formats a sheet can be exported to; the raw value is the title shown in the format menu.
#include <array>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class SheetExportFormat { csvComma, csvSemicolon, tsv, json, jsonl, markdown, sqlInsert, sqliteDB };

template <>
struct ZuvaEnumCases<SheetExportFormat> {
    static constexpr std::array cases{
        std::pair{SheetExportFormat::csvComma, std::string_view{"CSV (,)"}},
        std::pair{SheetExportFormat::csvSemicolon, std::string_view{"CSV (; Excel TR)"}},
        std::pair{SheetExportFormat::tsv, std::string_view{"TSV (Tab)"}},
        std::pair{SheetExportFormat::json, std::string_view{"JSON Array"}},
        std::pair{SheetExportFormat::jsonl, std::string_view{"JSONL (NDJSON)"}},
        std::pair{SheetExportFormat::markdown, std::string_view{"Markdown Table"}},
        std::pair{SheetExportFormat::sqlInsert, std::string_view{"SQL INSERT"}},
        std::pair{SheetExportFormat::sqliteDB, std::string_view{"SQLite (.sqlite)"}},
    };
};

// "csv", "tsv", "json", "jsonl", "md", "sql" or "sqlite".
std::string_view fileExtension(SheetExportFormat format);

}  // namespace zuva
