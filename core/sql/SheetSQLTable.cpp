#include "core/sql/SheetSQLTable.h"

#include <exception>

#include "core/sqlite/SQLiteSchema.h"

namespace zuva {
namespace {

// SQLite refuses a record of more than a billion bytes on insert, and the engine lets no value past
// SheetSQLEngine::maxResultBytes (256 MiB) once the query runs; a row of less text than this can meet neither
// limit, whatever its cells become. Rows this large are rare enough that copying them costs little.
constexpr std::size_t largestRowBytes = std::size_t{16} << 20;

// What the planner assumes of a table without statistics (SQLite's default of 1,048,576 rows, scanned at
// three times that cost), so that it plans `sheet` as it plans the copied table.
constexpr double plannedRows = 1048576;
constexpr double plannedScanCost = 3 * plannedRows;

struct Table : sqlite3_vtab {
    SheetSQLTable* self = nullptr;
};

}  // namespace

struct SheetSQLTable::Cursor : sqlite3_vtab_cursor {
    SheetSQLTable* table = nullptr;
    std::size_t position = 0;
    SheetRowView row;
};

const sqlite3_module SheetSQLTable::module = {
    .iVersion = 0,
    .xCreate = nullptr,  // eponymous only: the table exists as soon as the module does
    .xConnect = &SheetSQLTable::connect,
    .xBestIndex = &SheetSQLTable::bestIndex,
    .xDisconnect = &SheetSQLTable::disconnect,
    .xDestroy = &SheetSQLTable::disconnect,
    .xOpen = &SheetSQLTable::open,
    .xClose = &SheetSQLTable::close,
    .xFilter = &SheetSQLTable::filter,
    .xNext = &SheetSQLTable::next,
    .xEof = &SheetSQLTable::eof,
    .xColumn = &SheetSQLTable::column,
    .xRowid = &SheetSQLTable::rowid,
    .xUpdate = nullptr,  // read only
    .xBegin = nullptr,
    .xSync = nullptr,
    .xCommit = nullptr,
    .xRollback = nullptr,
    .xFindFunction = nullptr,
    .xRename = nullptr,
    .xSavepoint = nullptr,
    .xRelease = nullptr,
    .xRollbackTo = nullptr,
    .xShadowName = nullptr,
};

SheetSQLTable::SheetSQLTable(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                             std::optional<std::span<const std::uint32_t>> order)
    : declaration_("CREATE TABLE x(" + SQLiteSchema::columnDefinitions(columns) + ")"), rows_(rows), order_(order) {
    types_.reserve(columns.size());
    affinities_.reserve(columns.size());
    for (const auto& column : columns) {
        types_.push_back(column.inferredType);
        affinities_.push_back(SheetSQLStoredValue::affinity(column.inferredType));
    }
}

bool SheetSQLTable::attach(sqlite3* db) {
    return sqlite3_create_module_v2(db, "sheet", &module, this, nullptr) == SQLITE_OK;
}

int SheetSQLTable::connect(sqlite3* db, void* self, int, const char* const*, sqlite3_vtab** table, char** error) {
    auto* owner = static_cast<SheetSQLTable*>(self);
    if (sqlite3_declare_vtab(db, owner->declaration_.c_str()) != SQLITE_OK) {
        *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return SQLITE_ERROR;
    }
    auto* made = new Table();
    made->self = owner;
    *table = made;
    return SQLITE_OK;
}

int SheetSQLTable::bestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedRows = static_cast<sqlite3_int64>(plannedRows);
    info->estimatedCost = plannedScanCost;
    // Rows come in rowid order, as the copied table's do.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc) info->orderByConsumed = 1;
    return SQLITE_OK;
}

int SheetSQLTable::disconnect(sqlite3_vtab* table) {
    delete static_cast<Table*>(table);
    return SQLITE_OK;
}

int SheetSQLTable::open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor) {
    auto* made = new Cursor();
    made->table = static_cast<Table*>(table)->self;
    *cursor = made;
    return SQLITE_OK;
}

int SheetSQLTable::close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int SheetSQLTable::filter(sqlite3_vtab_cursor* base, int, const char*, int, sqlite3_value**) {
    auto& cursor = *static_cast<Cursor*>(base);
    cursor.position = 0;
    return cursor.table->load(cursor) ? SQLITE_OK : SQLITE_ERROR;
}

int SheetSQLTable::next(sqlite3_vtab_cursor* base) {
    auto& cursor = *static_cast<Cursor*>(base);
    ++cursor.position;
    return cursor.table->load(cursor) ? SQLITE_OK : SQLITE_ERROR;
}

int SheetSQLTable::eof(sqlite3_vtab_cursor* base) {
    const auto& cursor = *static_cast<Cursor*>(base);
    return cursor.position >= cursor.table->rowCount() ? 1 : 0;
}

bool SheetSQLTable::load(Cursor& cursor) {
    if (cursor.position >= rowCount()) return true;
    cursor.row = rows_.row(order_ ? (*order_)[cursor.position] : cursor.position);
    const std::size_t columns = cursor.row.size();
    if (columns == 0) return true;
    const std::string_view first = cursor.row[0], last = cursor.row[columns - 1];
    if (static_cast<std::size_t>(last.data() + last.size() - first.data()) <= largestRowBytes) return true;
    needsCopiedTable_ = true;
    return false;
}

int SheetSQLTable::column(sqlite3_vtab_cursor* base, sqlite3_context* context, int index) {
    const auto& cursor = *static_cast<Cursor*>(base);
    SheetSQLTable& table = *cursor.table;
    const auto i = static_cast<std::size_t>(index);
    // Rows narrower than the columns end in empty cells, as the copy pads them.
    const std::string_view cell = i < cursor.row.size() ? cursor.row[i] : std::string_view{};
    try {
        const SQLiteTypedCell value = table.storedValues_.stored(
            table.affinities_[i], SQLiteTypedCell::of(table.types_[i], cell, SQLiteBindingRules::query));
        switch (value.kind) {
            case SQLiteTypedCell::Kind::null: sqlite3_result_null(context); break;
            case SQLiteTypedCell::Kind::integer: sqlite3_result_int64(context, value.integer); break;
            case SQLiteTypedCell::Kind::real: sqlite3_result_double(context, value.real); break;
            case SQLiteTypedCell::Kind::text:
                // The rows outlive the statement: SQLite reads the text where it lies.
                sqlite3_result_text64(context, value.text.data(), value.text.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
        }
    } catch (const std::exception&) {
        table.needsCopiedTable_ = true;
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int SheetSQLTable::rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = static_cast<sqlite3_int64>(static_cast<Cursor*>(base)->position + 1);
    return SQLITE_OK;
}

}  // namespace zuva
