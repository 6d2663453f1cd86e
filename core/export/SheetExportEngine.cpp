#include "core/export/SheetExportEngine.h"

#include "kit/platform/ZuvaAtomicFile.h"

namespace zuva {
namespace {

// The user's file: written whole, through a symbolic link, keeping an existing file's permissions.
void writeAtomically(const std::filesystem::path& destination, std::string_view bytes) {
    ZuvaAtomicFile::replaceDocument(destination, bytes);
}

}  // namespace

void SheetExportEngine::exportSheet(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                    SheetExportFormat format, const std::filesystem::path& destination,
                                    SheetEncodingKind encoding, bool sanitizeFormulas, std::string_view tableName) {
    const auto delimited = [&](SheetDelimiterKind delimiter) {
        writeAtomically(destination, encodeText(renderDelimited(columns, rows, delimiter, sanitizeFormulas), encoding));
    };
    switch (format) {
        case SheetExportFormat::csvComma: return delimited(SheetDelimiterKind::comma);
        case SheetExportFormat::csvSemicolon: return delimited(SheetDelimiterKind::semicolon);
        case SheetExportFormat::tsv: return delimited(SheetDelimiterKind::tab);
        case SheetExportFormat::json: return writeAtomically(destination, renderJSON(columns, rows));
        case SheetExportFormat::jsonl: return writeAtomically(destination, renderJSONL(columns, rows));
        case SheetExportFormat::markdown: return writeAtomically(destination, renderMarkdown(columns, rows));
        case SheetExportFormat::sqlInsert:
            return writeAtomically(destination, renderSQLInserts(columns, rows, tableName));
        case SheetExportFormat::sqliteDB: return exportToSQLite(columns, rows, tableName, destination);
    }
}

}  // namespace zuva
