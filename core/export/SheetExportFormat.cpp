/*
 * Maps an export format to its file extension, without a dot; both CSV variants share one, so the
 * extension doesn't tell the delimiter.
 */
#include "core/export/SheetExportFormat.h"

namespace zuva {

std::string_view fileExtension(SheetExportFormat format) {
    switch (format) {
        case SheetExportFormat::csvComma:
        case SheetExportFormat::csvSemicolon: return "csv";
        case SheetExportFormat::tsv: return "tsv";
        case SheetExportFormat::json: return "json";
        case SheetExportFormat::jsonl: return "jsonl";
        case SheetExportFormat::markdown: return "md";
        case SheetExportFormat::sqlInsert: return "sql";
        case SheetExportFormat::sqliteDB: return "sqlite";
    }
    // Reached only by a value outside the enumerators.
    return "csv";
}

}  // namespace zuva
