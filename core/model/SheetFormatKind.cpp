/*
 * Picks a document's format from its file name, and gives formats their tags and JSON form.
 * detectSheetFormat() lower-cases what pathExtension() returns and compares it with the known
 * extensions.
 */
#include "core/model/SheetFormatKind.h"

#include "core/model/SheetEnumJSON.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

std::string_view shortTag(SheetFormatKind format) {
    switch (format) {
        case SheetFormatKind::csv: return "CSV";
        case SheetFormatKind::tsv: return "TSV";
        case SheetFormatKind::xlsx: return "XLSX";
        case SheetFormatKind::jsonl: return "JSONL";
        case SheetFormatKind::json: return "JSON";
        case SheetFormatKind::sqlite: return "SQLITE";
        case SheetFormatKind::parquet: return "PARQUET";
    }
    return "CSV";
}

std::string pathExtension(const std::filesystem::path& url) {
    // Only the last component is searched, so a dot in a folder name does not count. `data.csv.gz`
    // gives "gz" and `data.` gives empty text; `.csv` gives "csv", where std::filesystem's own
    // extension() would find none.
    const std::string name = url.filename().string();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

SheetFormatKind detectSheetFormat(const std::filesystem::path& url) {
    const std::string extension = ZuvaUnicode::lowercased(pathExtension(url));
    if (extension == "csv" || extension == "dsv") return SheetFormatKind::csv;
    if (extension == "tsv" || extension == "tab") return SheetFormatKind::tsv;
    if (extension == "xlsx") return SheetFormatKind::xlsx;
    if (extension == "jsonl" || extension == "ndjson") return SheetFormatKind::jsonl;
    if (extension == "json") return SheetFormatKind::json;
    if (extension == "sqlite" || extension == "sqlite3" || extension == "db") return SheetFormatKind::sqlite;
    if (extension == "parquet") return SheetFormatKind::parquet;
    // `report.txt`, `data.csv.gz` and a name without an extension all end here.
    return SheetFormatKind::csv;
}

void to_json(nlohmann::json& json, SheetFormatKind format) {
    // Writes the display title from the case table, such as "Excel (.xlsx)", not the short tag
    // "XLSX".
    enumToJSON(json, format);
}
void from_json(const nlohmann::json& json, SheetFormatKind& format) {
    enumFromJSON(json, format);
}

}  // namespace zuva
