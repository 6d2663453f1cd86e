#include "core/sql/SheetSQLInPlaceCheck.h"

#include <map>
#include <string_view>

#include "core/sqlite/SQLiteHandles.h"

namespace zuva::SheetSQLInPlaceCheck {
namespace {

bool isOneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name && sqlite3_stricmp(name, candidate) == 0) return true;
    return false;
}

// Functions whose answer comes from the connection's history or the table's storage: after the copy has
// been loaded they report its inserts (changes, last rowid) and its pages, which the virtual table has not.
bool reportsOnTheConnection(const char* function) {
    return isOneOf(function, {"changes", "total_changes", "last_insert_rowid", "sqlite_offset"});
}

}  // namespace

void Footprint::record(int action, const char* first, const char* second, const char* database) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return;
        case SQLITE_READ:
            // The schema table, the pragma tables and any other table would show the virtual table for what
            // it is. (A count(*) reads the table without a database name.)
            if (isOneOf(first, {"sheet"}) && (!database || isOneOf(database, {"main"}))) return;
            break;
        case SQLITE_FUNCTION:
            if (!reportsOnTheConnection(second)) return;
            break;
        default: break;
    }
    readsOnly_ = false;
}

std::optional<std::vector<std::string>> plan(sqlite3* db, const char* text) {
    const SQLiteStatementHandle explain = prepareSQLiteStatement(db, std::string("EXPLAIN QUERY PLAN ") + text);
    if (!explain) return std::nullopt;
    std::vector<std::string> lines;
    std::map<int, int> depths;  // step id → depth
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(explain.get())) == SQLITE_ROW) {
        const int id = sqlite3_column_int(explain.get(), 0);
        const int parent = sqlite3_column_int(explain.get(), 1);
        const auto found = depths.find(parent);
        const int depth = found == depths.end() ? 0 : found->second + 1;
        depths[id] = depth;
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(explain.get(), 3));
        std::string_view line = detail ? detail : "";
        // "SCAN sheet VIRTUAL TABLE INDEX 0:" is the copied table's "SCAN sheet".
        if (const auto virtualTable = line.find(" VIRTUAL TABLE INDEX "); virtualTable != std::string_view::npos)
            line = line.substr(0, virtualTable);
        lines.push_back(std::to_string(depth) + " " + std::string(line));
    }
    if (step != SQLITE_DONE) return std::nullopt;
    return lines;
}

std::optional<std::vector<std::string>> program(sqlite3* db, const char* text) {
    const SQLiteStatementHandle explain = prepareSQLiteStatement(db, std::string("EXPLAIN ") + text);
    if (!explain) return std::nullopt;
    std::vector<std::string> lines;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(explain.get())) == SQLITE_ROW) {
        std::string line;
        // The address, the opcode, p1, p2, p3, p4 and p5; not the comment.
        for (int column = 0; column < 7; ++column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(explain.get(), column));
            line += value ? value : "";
            line += '|';
        }
        lines.push_back(std::move(line));
    }
    if (step != SQLITE_DONE) return std::nullopt;
    return lines;
}

bool samePlan(const std::vector<std::string>& copied, const std::vector<std::string>& inPlace) {
    const auto isSort = [](const std::string& line) {
        const std::string_view step = std::string_view(line).substr(line.find(' ') + 1);
        return step == "USE TEMP B-TREE FOR ORDER BY" || step == "USE TEMP B-TREE FOR GROUP BY";
    };
    std::size_t j = 0;
    for (const auto& line : copied) {
        if (j < inPlace.size() && line == inPlace[j])
            ++j;
        else if (!isSort(line))
            return false;
    }
    return j == inPlace.size();
}

}  // namespace zuva::SheetSQLInPlaceCheck
