/*
 * Builds SQL text piece by piece: column definitions pass each name through the quoting, while the
 * insert leaves its values to parameters bound later.
 */
#include "core/sqlite/SQLiteSchema.h"

namespace zuva {

std::string SQLiteSchema::quotedIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        // The name a"b becomes "a""b".
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string SQLiteSchema::columnDefinitions(const std::vector<SheetColumnSchema>& columns) {
    std::string out;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) out += ", ";
        out += quotedIdentifier(columns[j].name);
        out.push_back(' ');
        out += sqliteAffinity(columns[j].inferredType);
    }
    return out;
}

std::string SQLiteSchema::insertStatement(std::string_view table, std::size_t columnCount) {
    std::string insert = "INSERT INTO ";
    insert += table;
    insert += " VALUES (";
    // Two columns give "VALUES (?, ?);". No columns give "VALUES ();", which SQLite does not
    // compile.
    for (std::size_t j = 0; j < columnCount; ++j) insert += j == 0 ? "?" : ", ?";
    insert += ");";
    return insert;
}

}  // namespace zuva
