#include "core/sql/SheetSQLTable.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <sstream>
#include <system_error>

#include "core/sql/SheetSQLReadAhead.h"
#include "core/sqlite/SQLiteSchema.h"

namespace zuva {
namespace {

// What the planner assumes of a table without statistics (SQLite's default of 1,048,576 rows, scanned at
// three times that cost), so that it plans `sheet` as it plans the copied table.
constexpr double plannedRows = 1048576;
constexpr double plannedScanCost = 3 * plannedRows;

// The index plans: 0 scans in row order, 1 hands the rows over sorted by the keys written in the plan's text,
// which also says which columns the query reads ("0a 3d u9": column 0 ascending, 3 descending, columns 0 and 3
// read).
constexpr int scanPlan = 0;
constexpr int sortedPlan = 1;
// SQLite's mask of the columns a query reads: bit 63 stands for every column from the 64th on.
constexpr int maskedColumns = 63;

struct Table : sqlite3_vtab {
    SheetSQLTable* self = nullptr;
};

// C++ exceptions must not cross SQLite's C frames: every callback runs its body through this, which turns an
// exception into the SQLite error the statement then fails with, carrying the exception's message.
template <typename Body>
int guarded(char** message, Body&& body) noexcept {
    // The message is copied while the exception, which owns its text, is still alive.
    const auto fail = [message](const char* what) {
        sqlite3_free(*message);
        *message = sqlite3_mprintf("%s", what);
        return SQLITE_ERROR;
    };
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail("Unknown error");
    }
}

}  // namespace

struct SheetSQLTable::Cursor : sqlite3_vtab_cursor {
    SheetSQLTable* table = nullptr;
    std::size_t step = 0;
    Grouped grouped;                        // the positions in the order asked for, one for each row
    const std::uint32_t* sorted = nullptr;  // grouped.positions
    SheetRowView row;
    bool rowRead = false;                      // whether `row` is the row at `step`; not while its cells are read ahead
    std::unique_ptr<SheetSQLReadAhead> ahead;  // over `sorted`, so it ends first
    bool rowAhead = false;                     // whether `ahead` read the row at `step`
    std::size_t group = 0;                     // of the row at `step`, while grouped.made is active
    std::vector<int> keyOf;                    // for each column, its place among the keys, or -1

    std::size_t position() const { return sorted ? sorted[step] : step; }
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
    : declaration_("CREATE TABLE x(" + SQLiteSchema::columnDefinitions(columns) + ")"), rows_(rows, order),
      ordered_(order.has_value()), rowsMayBeTooLarge_(rows.rowTextBytesBound() > largestRowBytes) {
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
    return guarded(error, [&] {
        auto* owner = static_cast<SheetSQLTable*>(self);
        if (sqlite3_declare_vtab(db, owner->declaration_.c_str()) != SQLITE_OK) {
            *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
            return SQLITE_ERROR;
        }
        auto* made = new Table();
        made->self = owner;
        *table = made;
        return SQLITE_OK;
    });
}

int SheetSQLTable::bestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
    return guarded(&table->zErrMsg, [&] { return planIndex(info); });
}

int SheetSQLTable::planIndex(sqlite3_index_info* info) {
    info->estimatedRows = static_cast<sqlite3_int64>(plannedRows);
    info->estimatedCost = plannedScanCost;
    info->idxNum = scanPlan;
    if (info->nOrderBy == 0) return SQLITE_OK;
    // Rows come in rowid order, as the copied table's do.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc) {
        info->orderByConsumed = 1;
        return SQLITE_OK;
    }
    // A GROUP BY gets every row in its sorter's order. Not an ORDER BY, which SQLite sorts after filtering and
    // with its LIMIT in mind; not a DISTINCT, which the copied table answers in row order.
    if (sqlite3_vtab_distinct(info) != 1) return SQLITE_OK;
    std::string keys;
    for (int i = 0; i < info->nOrderBy; ++i)
        keys += std::to_string(info->aOrderBy[i].iColumn) + (info->aOrderBy[i].desc ? "d " : "a ");
    keys += "u" + std::to_string(info->colUsed);
    info->idxStr = sqlite3_mprintf("%s", keys.c_str());
    if (!info->idxStr) return SQLITE_NOMEM;
    info->needToFreeIdxStr = 1;
    info->idxNum = sortedPlan;
    info->orderByConsumed = 1;
    return SQLITE_OK;
}

int SheetSQLTable::disconnect(sqlite3_vtab* table) {
    delete static_cast<Table*>(table);
    return SQLITE_OK;
}

int SheetSQLTable::open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor) {
    return guarded(&table->zErrMsg, [&] {
        auto* made = new Cursor();
        made->table = static_cast<Table*>(table)->self;
        *cursor = made;
        return SQLITE_OK;
    });
}

int SheetSQLTable::close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int SheetSQLTable::filter(sqlite3_vtab_cursor* base, int plan, const char* keyText, int, sqlite3_value**) {
    return guarded(&base->pVtab->zErrMsg, [&] {
        auto& cursor = *static_cast<Cursor*>(base);
        return cursor.table->start(cursor, plan, keyText);
    });
}

int SheetSQLTable::start(Cursor& cursor, int plan, const char* planText) {
    cursor.ahead.reset();
    if (cursor.grouped.made.making.valid()) cursor.grouped.made.making.wait();  // it writes into the windows
    cursor.step = 0;
    cursor.grouped = Grouped();
    cursor.sorted = nullptr;
    cursor.group = 0;
    cursor.keyOf.clear();
    if (plan == sortedPlan) {
        std::vector<SortKey> keys;
        std::uint64_t used = 0;
        std::istringstream words(planText ? planText : "");
        for (std::string word; words >> word;) {
            if (word.front() == 'u')
                used = std::stoull(word.substr(1));
            else
                keys.push_back({std::stoi(word.substr(0, word.size() - 1)), word.back() == 'd'});
        }
        std::vector<int> columns, keyOf;
        for (int column = 0; column < static_cast<int>(types_.size()); ++column) {
            const auto key = std::ranges::find(keys, column, &SortKey::column);
            cursor.keyOf.push_back(key == keys.end() ? -1 : static_cast<int>(key - keys.begin()));
            if (!((used >> std::min(column, maskedColumns)) & 1)) continue;
            columns.push_back(column);
            keyOf.push_back(cursor.keyOf.back());
        }
        const std::optional<std::vector<int>> made = columnsToMake(keys, columns);
        try {
            cursor.grouped = sortedPositions(keys, made);
        } catch (const std::exception&) {
            needsCopiedTable_ = true;
        }
        cursor.sorted = cursor.grouped.positions.get();
        if (!cursor.sorted) return SQLITE_ERROR;
        if (!cursor.grouped.made.active && !columns.empty() && SheetSQLReadAhead::threadsFor(rows_.rowCount()) > 0) {
            try {
                cursor.ahead = std::make_unique<SheetSQLReadAhead>(
                    rows_.rowCount(), std::move(columns), types_.size(),
                    [this, grouped = GroupedView{cursor.sorted, cursor.grouped.ends, cursor.grouped.keys,
                                                 cursor.grouped.uniform, std::move(keyOf)}](
                        SheetSQLStoredValue& values, std::size_t first, std::span<const int> columns,
                        std::span<SheetSQLReadAhead::Cell> cells,
                        std::span<char> read) { readAhead(grouped, values, first, columns, cells, read); });
            } catch (const std::system_error&) {
                // No thread to spare: the cursor reads every row itself.
            }
        }
    }
    return load(cursor) ? SQLITE_OK : SQLITE_ERROR;
}

void SheetSQLTable::readAhead(const GroupedView& grouped, SheetSQLStoredValue& values, std::size_t first,
                              std::span<const int> columns, std::span<SheetSQLReadAhead::Cell> cells,
                              std::span<char> read) const {
    // The rows lie scattered: each batch's rows are fetched together (SheetRows::rowsAt), which asks memory for
    // their text, a batch before they are read; the order's entries are asked for a batch before that.
    constexpr std::size_t batch = 64;
    std::uint32_t indices[batch];
    SheetRowView views[2][batch];
    const std::uint32_t* sorted = grouped.positions;
    const std::span<const int> keyOf = grouped.keyOf;
    const std::size_t count = read.size(), width = columns.size(), keyCount = grouped.keys.size() / grouped.ends.size();
    const auto prefetchOrder = [&](std::size_t from) {
        for (std::size_t i = from; i < std::min(from + batch, count); ++i)
            rows_.prefetchStorageIndex(sorted[first + i]);
    };
    const auto fetch = [&](std::size_t from, SheetRowView* into) {
        const std::size_t rows = std::min(batch, count - from);
        for (std::size_t i = 0; i < rows; ++i) indices[i] = rows_.storageIndex(sorted[first + from + i]);
        rows_.storage().rowsAt(std::span(indices, rows), std::span(into, rows));
    };
    std::size_t group = static_cast<std::size_t>(std::ranges::upper_bound(grouped.ends, first) - grouped.ends.begin());
    prefetchOrder(0);
    prefetchOrder(batch);
    if (count > 0) fetch(0, views[0]);
    for (std::size_t from = 0, current = 0; from < count; from += batch, current = 1 - current) {
        const std::size_t rows = std::min(batch, count - from);
        prefetchOrder(from + 2 * batch);
        if (from + batch < count) fetch(from + batch, views[1 - current]);
        for (std::size_t i = 0; i < rows; ++i) {
            const SheetRowView& row = views[current][i];
            while (first + from + i >= grouped.ends[group]) ++group;
            read[from + i] = 0;
            if (exceedsRowLimit(row)) continue;
            bool held = true;
            for (std::size_t c = 0; c < width; ++c)
                // A key the whole group holds as it is: the row's cell, which may lie apart (overlaid), is not read.
                held &= cells[(from + i) * width + c].hold(
                    keyOf[c] >= 0 && grouped.uniform[group]
                        ? grouped.keys[group * keyCount + static_cast<std::size_t>(keyOf[c])]
                        : storedValue(values, row, static_cast<std::size_t>(columns[c])));
            read[from + i] = held ? 1 : 0;
        }
    }
}

int SheetSQLTable::next(sqlite3_vtab_cursor* base) {
    return guarded(&base->pVtab->zErrMsg, [&] {
        auto& cursor = *static_cast<Cursor*>(base);
        ++cursor.step;
        return cursor.table->load(cursor) ? SQLITE_OK : SQLITE_ERROR;
    });
}

int SheetSQLTable::eof(sqlite3_vtab_cursor* base) {
    const auto& cursor = *static_cast<Cursor*>(base);
    return cursor.step >= cursor.table->rows_.rowCount() ? 1 : 0;
}

bool SheetSQLTable::load(Cursor& cursor) {
    cursor.rowRead = false;
    cursor.rowAhead = false;
    if (cursor.step >= rows_.rowCount()) return true;
    if (MadeCells& made = cursor.grouped.made; made.active) {
        while (cursor.step >= cursor.grouped.ends[cursor.group]) ++cursor.group;
        if (!made.columns.empty() && cursor.step >= made.current.end) {
            try {
                advanceCells(made, cursor.step);
            } catch (const std::exception&) {
                needsCopiedTable_ = true;
                return false;
            }
        }
        // The grouping read every row, and none was too large: a cell not made is read from its row once asked for.
        return true;
    }
    if (cursor.ahead) {
        if ((cursor.rowAhead = cursor.ahead->has(cursor.step))) return true;
    } else if (!rowsMayBeTooLarge_ && (!ordered_ || cursor.sorted)) {
        // Every position names a row, and no row is too large: the row is found once a column is read, and a
        // count(*) finds none.
        return true;
    }
    cursor.row = rows_.row(cursor.position());
    cursor.rowRead = true;
    return !tooLarge(cursor.row);
}

bool SheetSQLTable::exceedsRowLimit(const SheetRowView& row) const {
    return rowsMayBeTooLarge_ && row.textBytesExceed(largestRowBytes);
}

bool SheetSQLTable::tooLarge(const SheetRowView& row) {
    if (!exceedsRowLimit(row)) return false;
    needsCopiedTable_ = true;
    return true;
}

SQLiteTypedCell SheetSQLTable::storedValue(SheetSQLStoredValue& values, const SheetRowView& row,
                                           std::size_t column) const {
    // Rows narrower than the columns end in empty cells, as the copy pads them.
    const std::string_view cell = column < row.size() ? row[column] : std::string_view{};
    return values.stored(affinities_[column], SQLiteTypedCell::of(types_[column], cell, SQLiteBindingRules::query));
}

namespace {

void resultOf(sqlite3_context* context, const SQLiteTypedCell& value) {
    switch (value.kind) {
        case SQLiteTypedCell::Kind::null: sqlite3_result_null(context); break;
        case SQLiteTypedCell::Kind::integer: sqlite3_result_int64(context, value.integer); break;
        case SQLiteTypedCell::Kind::real: sqlite3_result_double(context, value.real); break;
        case SQLiteTypedCell::Kind::text:
            // The rows outlive the statement: SQLite reads the text where it lies.
            sqlite3_result_text64(context, value.text.data(), value.text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
    }
}

void resultOf(sqlite3_context* context, const SheetSQLReadAhead::Cell& cell) {
    switch (cell.kind) {
        case SQLiteTypedCell::Kind::null: sqlite3_result_null(context); break;
        case SQLiteTypedCell::Kind::integer: sqlite3_result_int64(context, cell.integer); break;
        case SQLiteTypedCell::Kind::real: sqlite3_result_double(context, cell.real); break;
        case SQLiteTypedCell::Kind::text:
            sqlite3_result_text64(context, cell.text, cell.size, SQLITE_STATIC, SQLITE_UTF8);
            break;
    }
}

}  // namespace

int SheetSQLTable::column(sqlite3_vtab_cursor* base, sqlite3_context* context, int index) {
    auto& cursor = *static_cast<Cursor*>(base);
    // SQLite asks for a cell or two of every row of a GROUP BY: a cell made in storage order, or a key its whole
    // group holds, is answered here without a copy of its value.
    if (const MadeCells& made = cursor.grouped.made; made.active && !cursor.rowRead) {
        if (const int slot = made.slotOf[static_cast<std::size_t>(index)]; slot >= 0) {
            resultOf(context, made.current.cells[(cursor.step - made.current.begin) * made.columns.size() +
                                                 static_cast<std::size_t>(slot)]);
            return SQLITE_OK;
        }
        if (const int key = cursor.keyOf[static_cast<std::size_t>(index)];
            key >= 0 && cursor.grouped.uniform[cursor.group]) {
            resultOf(context,
                     cursor.grouped.keys[cursor.group * cursor.grouped.keyCount + static_cast<std::size_t>(key)]);
            return SQLITE_OK;
        }
    }
    return guarded(&base->pVtab->zErrMsg, [&] {
        SheetSQLTable& table = *cursor.table;
        try {
            SQLiteTypedCell value;
            if (const SheetSQLReadAhead::Cell* ahead =
                    cursor.rowAhead ? cursor.ahead->value(cursor.step, index) : nullptr) {
                value = ahead->typed();
            } else {
                // A column not read ahead in a row that was, or a row left to be found here: either is known
                // not to be too large.
                if (!cursor.rowRead) cursor.row = table.rows_.row(cursor.position());
                cursor.rowRead = true;
                value = table.storedValue(cursor.row, static_cast<std::size_t>(index));
            }
            resultOf(context, value);
        } catch (const std::exception&) {
            table.needsCopiedTable_ = true;
            return SQLITE_ERROR;
        }
        return SQLITE_OK;
    });
}

int SheetSQLTable::rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = static_cast<sqlite3_int64>(static_cast<Cursor*>(base)->position() + 1);
    return SQLITE_OK;
}

}  // namespace zuva
