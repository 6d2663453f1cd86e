#pragma once
// The case names that end the object names of menu actions ("encoding.utf8", "exportFormat.csvComma"), in
// declaration order: raw values are display titles, so tests and reviewers find a choice by its case.
#include <array>
#include <string_view>

#include "core/export/SheetExportFormat.h"
#include "core/model/SheetEncodingKind.h"

namespace zuva::SheetCaseNames {

inline constexpr std::array<std::string_view, 7> encodings = {"utf8",        "utf8BOM", "windows1254", "isoLatin5",
                                                              "windows1252", "utf16LE", "utf16BE"};
inline constexpr std::array<std::string_view, 8> exportFormats = {"csvComma", "csvSemicolon", "tsv",       "json",
                                                                  "jsonl",    "markdown",     "sqlInsert", "sqliteDB"};
static_assert(encodings.size() == allCases<SheetEncodingKind>().size());
static_assert(exportFormats.size() == allCases<SheetExportFormat>().size());

inline std::string_view of(SheetEncodingKind encoding) {
    return encodings[caseIndex(encoding)];
}
inline std::string_view of(SheetExportFormat format) {
    return exportFormats[caseIndex(format)];
}

}  // namespace zuva::SheetCaseNames
