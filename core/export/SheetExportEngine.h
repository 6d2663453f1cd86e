#pragma once
// Writes a sheet (columns and rows of text) to a file: delimited text in a chosen encoding, a JSON array,
// JSON Lines, a Markdown table, an SQL script or a new SQLite database. Every row is rendered with one
// value per column, empty where the row has no cell. No state; may run on any thread.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/SheetExportFormat.h"
#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"
#include "core/model/SheetOrderedRows.h"
#include "core/model/SheetRows.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

struct SheetExportEngine {
    SheetExportEngine() = delete;

    // Writes `format` to `destination`, replacing it whole and atomically: through a symbolic link its target
    // is replaced, an existing file keeps its permissions. The text formats are written by a pipeline: batches of
    // rows are formatted side by side and streamed in order to the temporary file; none is held whole in memory. Throws
    // std::system_error when the file system refuses, SheetSQLError when the SQLite file cannot be built; the old file
    // is then untouched. `rows` may name the visible rows of a sorted or filtered sheet through their order; they are
    // read in place. `encoding` and `sanitizeFormulas` apply to the delimited formats, `tableName` to the SQL formats.
    // Once `cancel` is cancelled the write stops, the old file untouched, and SheetWorkCancelled is thrown.
    static void exportSheet(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                            SheetExportFormat format, const std::filesystem::path& destination,
                            SheetEncodingKind encoding, bool sanitizeFormulas, std::string_view tableName,
                            const ZuvaCancellationToken* cancel = nullptr);

    // Header line and row lines joined by "\n", no line feed at the end. With `sanitizeFormulas`, a value
    // that starts with = + - @ tab or carriage return gets a leading apostrophe and quotes, unless the whole
    // value is a plain number (sign, digits, one decimal point, exponent: -1102.85, +1, -1e3).
    static std::string renderDelimited(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                       SheetDelimiterKind delimiter, bool sanitizeFormulas);
    // A pretty-printed array of one object per row, keys sorted, values typed by the column types.
    static std::string renderJSON(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows);
    // One compact object per line, no line feed after the last.
    static std::string renderJSONL(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows);
    static std::string renderMarkdown(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows);
    // CREATE TABLE IF NOT EXISTS and one INSERT per row, no transaction.
    static std::string renderSQLInserts(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                        std::string_view tableName);
    // A new database with one table of the rows, built beside `destination` and renamed over it once every
    // step has succeeded.
    static void exportToSQLite(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                               std::string_view tableName, const std::filesystem::path& destination,
                               const ZuvaCancellationToken* cancel = nullptr);

    // Cuts the rows of the text formats into batches of `rows` rows for the pipeline that writes them on every
    // core (0: as large as suits a file), so that tests reach the pipeline on small sheets.
    static void splitWorkForTesting(std::size_t rows);

    // The table name both SQL formats use: the letters, marks, digits and underscores of `tableName`, or
    // "sheet" when none remain. Written between double quotes.
    static std::string sqlTableName(std::string_view tableName);
    // The bytes written for a delimited text: `encoding`'s bytes, or UTF-8 when the encoding cannot hold
    // every character.
    static std::string encodeText(std::string text, SheetEncodingKind encoding);
};

}  // namespace zuva
