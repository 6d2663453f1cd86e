#include "core/export/SheetExportEngine.h"

#include <sqlite3.h>
#include <unicode/ucnv.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "core/read/DialectDetector.h"
#include "core/sql/SheetSQLError.h"
#include "kit/format/ZuvaByteFormatter.h"
#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Calls visit(values) for every row with exactly one value per column; cells past the row's width are
// empty.
template <typename Visit>
void forEachPaddedRow(std::size_t columnCount, const SheetRows& rows, Visit&& visit) {
    std::vector<std::string_view> values(columnCount);
    const std::size_t available = std::min(columnCount, rows.columnCount());
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        for (std::size_t j = 0; j < available; ++j) values[j] = row[j];
        visit(index, values);
        return true;
    });
}

// Rough output size, to reserve once.
std::size_t estimatedBytes(const SheetRows& rows, std::size_t columnCount, std::size_t perCell) {
    return rows.memoryBytes() + rows.rowCount() * columnCount * perCell + 256;
}

// - Delimited text

// Whether the value's first user-perceived character is one of = + - @ tab carriage return.
bool startsWithFormulaCharacter(std::string_view value) {
    if (value.empty()) return false;
    const char first = value.front();
    if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' && first != '\r') return false;
    if (value.size() == 1) return true;
    const auto next = static_cast<unsigned char>(value[1]);
    // Between two ASCII characters there is always a character boundary, except inside CR LF.
    if (next < 0x80) return !(first == '\r' && next == '\n');
    return ZuvaUnicode::firstGrapheme(value).size() == 1;
}

class DelimitedWriter {
public:
    explicit DelimitedWriter(char delimiter) : delimiter_(delimiter) {
        special_[static_cast<unsigned char>(delimiter)] = true;
        special_['"'] = special_['\n'] = special_['\r'] = true;
    }

    void appendField(std::string& out, std::string_view value) const {
        bool quote = false;
        for (const char c : value)
            if (special_[static_cast<unsigned char>(c)]) {
                quote = true;
                break;
            }
        if (!quote) {
            out.append(value);
            return;
        }
        out.push_back('"');
        for (const char c : value) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }

    char delimiter() const { return delimiter_; }

private:
    char delimiter_;
    std::array<bool, 256> special_{};
};

// - Typed values

// An optional sign and ASCII digits within the signed 64-bit range.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    return ZuvaNumbers::parseInt64(text);
}

std::optional<bool> booleanWord(std::string_view trimmed) {
    const std::string lower = ZuvaUnicode::lowercased(trimmed);  // ASCII takes the helper's fast path
    if (lower == "true" || lower == "evet" || lower == "yes") return true;
    if (lower == "false" || lower == "hayır" || lower == "hayir" || lower == "no") return false;
    return std::nullopt;
}

void assignString(nlohmann::json& slot, std::string_view text) {
    if (slot.is_string())
        slot.get_ref<std::string&>().assign(text);
    else
        slot = std::string(text);
}

// The JSON value of a cell of a column of `type`.
void assignTypedValue(nlohmann::json& slot, std::string_view cell, SheetColumnType type) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(cell);
    if (trimmed.empty()) {
        slot = nullptr;
        return;
    }
    switch (type) {
        case SheetColumnType::integer:
            if (const auto number = wholeNumber(trimmed)) {
                slot = *number;
                return;
            }
            break;
        case SheetColumnType::decimal:
            if (const auto number = DialectDetector::parseNumericValue(trimmed)) {
                slot = *number;
                return;
            }
            break;
        case SheetColumnType::boolean:
            if (const auto value = booleanWord(trimmed)) {
                slot = *value;
                return;
            }
            break;
        case SheetColumnType::date:
        case SheetColumnType::text: assignString(slot, cell); return;
    }
    assignString(slot, trimmed);
}

// One reusable object per export: its members are the column names (a later column of the same name
// writes over an earlier one), refilled for every row.
class RowObject {
public:
    explicit RowObject(const std::vector<SheetColumnSchema>& columns)
        : columns_(columns), object_(nlohmann::json::object()) {
        slots_.reserve(columns.size());
        for (const auto& column : columns) slots_.push_back(&object_[column.name]);
    }

    const nlohmann::json& fill(const std::vector<std::string_view>& values) {
        for (std::size_t j = 0; j < columns_.size(); ++j)
            assignTypedValue(*slots_[j], values[j], columns_[j].inferredType);
        return object_;
    }

private:
    const std::vector<SheetColumnSchema>& columns_;
    nlohmann::json object_;
    std::vector<nlohmann::json*> slots_;  // nodes of object_, which keep their address
};

// - SQL

std::string quotedIdentifier(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string columnDefinitions(const std::vector<SheetColumnSchema>& columns) {
    std::string out;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) out += ", ";
        out += quotedIdentifier(columns[j].name);
        out.push_back(' ');
        out += sqliteAffinity(columns[j].inferredType);
    }
    return out;
}

// Shortest round-trip text with a fraction or an exponent: 3.0, 2.5, 1e-05, 1e+16.
void appendReal(std::string& out, double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out.append(text);
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void appendSingleQuoted(std::string& out, std::string_view text) {
    out.push_back('\'');
    for (const char c : text) {
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
}

void appendLiteral(std::string& out, std::string_view cell, SheetColumnType type) {
    if (cell.empty()) {
        out += "NULL";
        return;
    }
    if (type == SheetColumnType::integer) {
        const std::string_view whole = ZuvaUnicode::trimmedView(cell, ZuvaTrimSet::spacesAndTabs);
        if (wholeNumber(whole)) {
            out.append(whole);
            return;
        }
    } else if (type == SheetColumnType::decimal) {
        if (const auto number = DialectDetector::parseNumericValue(cell)) {
            appendReal(out, *number);
            return;
        }
    }
    appendSingleQuoted(out, cell);
}

struct SQLiteConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    ~SQLiteConnection() {
        if (insert) sqlite3_finalize(insert);
        if (db) sqlite3_close(db);
    }
};

// - Encoding

std::optional<std::string> convertStrictly(std::string_view text, SheetEncodingKind encoding) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name(stringEncoding(encoding));
    std::unique_ptr<UConverter, decltype(&ucnv_close)> target(ucnv_open(name.c_str(), &status), &ucnv_close);
    std::unique_ptr<UConverter, decltype(&ucnv_close)> source(ucnv_open("UTF-8", &status), &ucnv_close);
    if (U_FAILURE(status) || !target || !source) return std::nullopt;
    // Stop at the first character the code page lacks instead of substituting one.
    ucnv_setFromUCallBack(target.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(source.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // No target takes more than two bytes for one byte of UTF-8.
    std::string out(text.size() * 2 + 16, '\0');
    char* written = out.data();
    const char* read = text.data();
    std::array<UChar, 8192> pivot{};
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    ucnv_convertEx(target.get(), source.get(), &written, out.data() + out.size(), &read, text.data() + text.size(),
                   pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), true, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(written - out.data()));
    return out;
}

void writeAtomically(const std::filesystem::path& destination, std::string_view bytes) {
    ZuvaAtomicFile::write(destination, bytes, 0644, false);
}

}  // namespace

// - Dispatch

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

// - Renderers

std::string SheetExportEngine::renderDelimited(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                               SheetDelimiterKind delimiter, bool sanitizeFormulas) {
    const DelimitedWriter writer(asciiByte(delimiter));
    std::string out;
    out.reserve(estimatedBytes(rows, columns.size(), 1));
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) out.push_back(writer.delimiter());
        writer.appendField(out, columns[j].name);
    }
    forEachPaddedRow(columns.size(), rows, [&](std::size_t, const std::vector<std::string_view>& values) {
        out.push_back('\n');
        for (std::size_t j = 0; j < values.size(); ++j) {
            if (j > 0) out.push_back(writer.delimiter());
            if (sanitizeFormulas && startsWithFormulaCharacter(values[j]))
                out += ZuvaByteFormatter::csvSafeField(values[j]);
            else
                writer.appendField(out, values[j]);
        }
    });
    return out;
}

std::string SheetExportEngine::encodeText(std::string text, SheetEncodingKind encoding) {
    switch (encoding) {
        case SheetEncodingKind::utf8: return text;
        case SheetEncodingKind::utf8BOM: return "\xEF\xBB\xBF" + text;
        case SheetEncodingKind::windows1254:
        case SheetEncodingKind::isoLatin5:
        case SheetEncodingKind::windows1252:
        case SheetEncodingKind::utf16LE:
        case SheetEncodingKind::utf16BE: break;
    }
    if (auto converted = convertStrictly(text, encoding)) return std::move(*converted);
    return text;
}

std::string SheetExportEngine::renderJSON(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    if (rows.empty()) return ZuvaJSONWriter::pretty(nlohmann::json::array());
    RowObject object(columns);
    std::string out;
    out.reserve(estimatedBytes(rows, columns.size(), 24));
    out.push_back('[');
    // The writer's pretty array layout, one element at a time.
    forEachPaddedRow(columns.size(), rows, [&](std::size_t index, const std::vector<std::string_view>& values) {
        out += index == 0 ? "\n  " : ",\n  ";
        ZuvaJSONWriter::appendPretty(out, object.fill(values), 1);
    });
    out += "\n]";
    return out;
}

std::string SheetExportEngine::renderJSONL(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    RowObject object(columns);
    std::string out;
    out.reserve(estimatedBytes(rows, columns.size(), 8));
    forEachPaddedRow(columns.size(), rows, [&](std::size_t index, const std::vector<std::string_view>& values) {
        if (index > 0) out.push_back('\n');
        ZuvaJSONWriter::appendCompact(out, object.fill(values));
    });
    return out;
}

std::string SheetExportEngine::renderMarkdown(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    std::string out;
    out.reserve(estimatedBytes(rows, columns.size(), 3));
    const auto appendLine = [&](std::size_t count, auto&& valueAt) {
        out += "| ";
        for (std::size_t j = 0; j < count; ++j) {
            if (j > 0) out += " | ";
            for (const char c : std::string_view(valueAt(j))) {
                if (c == '|')
                    out += "\\|";
                else
                    out.push_back(c == '\n' ? ' ' : c);
            }
        }
        out += " |";
    };
    appendLine(columns.size(), [&](std::size_t j) -> std::string_view { return columns[j].name; });
    out.push_back('\n');
    appendLine(columns.size(), [](std::size_t) -> std::string_view { return "---"; });
    forEachPaddedRow(columns.size(), rows, [&](std::size_t, const std::vector<std::string_view>& values) {
        out.push_back('\n');
        appendLine(values.size(), [&](std::size_t j) { return values[j]; });
    });
    return out;
}

std::string SheetExportEngine::sqlTableName(std::string_view tableName) {
    std::string name;
    for (std::size_t offset = 0; offset < tableName.size();) {
        const std::size_t start = offset;
        const char32_t c = ZuvaUnicode::decodeNext(tableName, offset);
        if (c == U'_' || ZuvaUnicode::isLetter(c) || ZuvaUnicode::isMark(c) || ZuvaUnicode::isNumber(c))
            name.append(tableName.substr(start, offset - start));
    }
    return name.empty() ? "sheet" : name;
}

std::string SheetExportEngine::renderSQLInserts(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                                std::string_view tableName) {
    const std::string table = quotedIdentifier(sqlTableName(tableName));
    std::string insert = "INSERT INTO " + table + " (";
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) insert += ", ";
        insert += quotedIdentifier(columns[j].name);
    }
    insert += ") VALUES (";

    std::string out;
    out.reserve(estimatedBytes(rows, columns.size(), 4) + rows.rowCount() * (insert.size() + 3));
    out += "CREATE TABLE IF NOT EXISTS " + table + " (" + columnDefinitions(columns) + ");";
    forEachPaddedRow(columns.size(), rows, [&](std::size_t, const std::vector<std::string_view>& values) {
        out.push_back('\n');
        out += insert;
        for (std::size_t j = 0; j < values.size(); ++j) {
            if (j > 0) out += ", ";
            appendLiteral(out, values[j], columns[j].inferredType);
        }
        out += ");";
    });
    return out;
}

void SheetExportEngine::exportToSQLite(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                       std::string_view tableName, const std::filesystem::path& destination) {
    // A file left at the destination goes, with the journal files an earlier database may have left; a
    // folder is never removed.
    std::error_code ignored;
    if (!std::filesystem::is_directory(destination, ignored)) std::filesystem::remove(destination, ignored);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path companion = destination;
        companion += suffix;
        if (!std::filesystem::is_directory(companion, ignored)) std::filesystem::remove(companion, ignored);
    }

    const std::string path = destination.string();
    SQLiteConnection connection;
    // The connection never leaves this call, so it needs no locking of its own.
    if (sqlite3_open_v2(path.c_str(), &connection.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        !connection.db)
        throw SheetSQLError::engineInitFailed("Could not create SQLite database at " + path + ".");

    const std::string table = quotedIdentifier(sqlTableName(tableName));
    const std::string create = "CREATE TABLE " + table + " (" + columnDefinitions(columns) + ");";
    if (sqlite3_exec(connection.db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed("Failed creating table in SQLite export.");

    std::string insert = "INSERT INTO " + table + " VALUES (";
    for (std::size_t j = 0; j < columns.size(); ++j) insert += j == 0 ? "?" : ", ?";
    insert += ");";
    if (sqlite3_prepare_v2(connection.db, insert.c_str(), -1, &connection.insert, nullptr) != SQLITE_OK ||
        !connection.insert)
        throw SheetSQLError::engineInitFailed("Failed preparing SQLite insert statement.");

    sqlite3_stmt* statement = connection.insert;
    sqlite3_exec(connection.db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    forEachPaddedRow(columns.size(), rows, [&](std::size_t, const std::vector<std::string_view>& values) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t j = 0; j < values.size(); ++j) {
            const int parameter = static_cast<int>(j) + 1;
            const std::string_view cell = values[j];
            if (cell.empty()) {
                sqlite3_bind_null(statement, parameter);
                continue;
            }
            const SheetColumnType type = columns[j].inferredType;
            if (type == SheetColumnType::integer) {
                if (const auto number = wholeNumber(ZuvaUnicode::trimmedView(cell, ZuvaTrimSet::spacesAndTabs))) {
                    sqlite3_bind_int64(statement, parameter, *number);
                    continue;
                }
            } else if (type == SheetColumnType::decimal) {
                if (const auto number = DialectDetector::parseNumericValue(cell)) {
                    sqlite3_bind_double(statement, parameter, *number);
                    continue;
                }
            }
            // The cell outlives the step that reads it.
            sqlite3_bind_text64(statement, parameter, cell.data(), cell.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        sqlite3_step(statement);
    });
    sqlite3_exec(connection.db, "COMMIT;", nullptr, nullptr, nullptr);
}

}  // namespace zuva
