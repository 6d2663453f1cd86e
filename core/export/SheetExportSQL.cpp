// The SQL script: CREATE TABLE IF NOT EXISTS and one INSERT of literals per row.
#include "core/export/SheetExportEngine.h"

#include <charconv>
#include <cmath>

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"
#include "core/model/DialectNumberReading.h"
#include "core/sqlite/SQLiteSchema.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Shortest round-trip text with a fraction or an exponent: 3.0, 2.5, 1e-05, 1e+16.
void appendReal(std::string& out, double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Magnitudes from 1e-4 up to, but not including, 1e16 are written in plain digits, which keeps
    // the text well inside the buffer; 1e300 in that form would take 301 digits. Zero is excepted,
    // or it would count as tiny and come out as 0e+00.
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out.append(text);
    // Without the suffix, 3 would be read as an integer literal; 1e-05 has its e and is left
    // alone.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// A NUL is written as char(0) joined to the text around it: a script is read as C text, where a NUL would end
// the statement inside its literal and let the cells after it be read as SQL.
void appendSingleQuoted(std::string& out, std::string_view text) {
    out.push_back('\'');
    for (const char c : text) {
        if (c == '\0') {
            out += "' || char(0) || '";
            continue;
        }
        // A quote inside the literal is doubled: O'Brien becomes 'O''Brien'.
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
}

// Writes a cell by its column's type, falling back to quoted text when it doesn't parse as that
// type, so n/a in an integer column is kept. Only a cell with no bytes becomes NULL; spaces in a
// text column stay a quoted string.
void appendLiteral(std::string& out, std::string_view cell, SheetColumnType type) {
    if (cell.empty()) {
        out += "NULL";
        return;
    }
    if (type == SheetColumnType::integer) {
        // The same trimming as the SQLite export's integer binding (SQLiteBindingRules::file).
        const std::string_view whole = ZuvaUnicode::trimmedView(cell, ZuvaTrimSet::spacesAndTabs);
        // The parse is only a test: the cell's trimmed spelling is what gets written.
        if (ZuvaNumbers::parseInt64(whole)) {
            out.append(whole);
            return;
        }
    } else if (type == SheetColumnType::decimal) {
        // Here the parsed number is written, not the cell's spelling, so 3 comes out as 3.0.
        if (const auto number = DialectDetector::parseNumericValue(cell)) {
            appendReal(out, *number);
            return;
        }
    }
    appendSingleQuoted(out, cell);
}

}  // namespace

// Keeps letters, marks, numbers and underscores: "Q1 sales-2024" gives "Q1sales2024", and a name
// with none of these gives "sheet".
std::string SheetExportEngine::sqlTableName(std::string_view tableName) {
    std::string name;
    for (std::size_t offset = 0; offset < tableName.size();) {
        const std::size_t start = offset;
        // decodeNext moves offset past the character, so start to offset spans its bytes, copied
        // unchanged.
        const char32_t c = ZuvaUnicode::decodeNext(tableName, offset);
        if (c == U'_' || ZuvaUnicode::isLetter(c) || ZuvaUnicode::isMark(c) || ZuvaUnicode::isNumber(c))
            name.append(tableName.substr(start, offset - start));
    }
    return name.empty() ? "sheet" : name;
}

void SheetExportWriters::sqlInserts(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                                    std::string_view tableName, SheetExportOutput& output) {
    const std::string table = SQLiteSchema::quotedIdentifier(SheetExportEngine::sqlTableName(tableName));
    std::string insert = "INSERT INTO " + table + " (";
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) insert += ", ";
        insert += SQLiteSchema::quotedIdentifier(columns[j].name);
    }
    insert += ") VALUES (";

    std::string& out = output.text();
    // Per cell, 4 covers two quotes, a comma and a space; per row, 3 covers the line break and the
    // closing ");".
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 4) + rows.rowCount() * (insert.size() + 3));
    out += "CREATE TABLE IF NOT EXISTS " + table + " (" + SQLiteSchema::columnDefinitions(columns) + ");";
    // The writer only reads insert and columns, so threads can share them.
    SheetExportRows::writeRows(columns.size(), rows, output, [&] {
        return [&](std::string& text, std::size_t, const std::vector<std::string_view>& values) {
            text.push_back('\n');
            text += insert;
            for (std::size_t j = 0; j < values.size(); ++j) {
                if (j > 0) text += ", ";
                appendLiteral(text, values[j], columns[j].inferredType);
            }
            text += ");";
        };
    });
}

std::string SheetExportEngine::renderSQLInserts(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                                std::string_view tableName) {
    SheetExportOutput out;
    SheetExportWriters::sqlInserts(columns, rows, tableName, out);
    return std::move(out.text());
}

}  // namespace zuva
