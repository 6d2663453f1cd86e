#include "core/sql/SheetSQLEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "core/model/SheetOrderedRows.h"
#include "core/sql/SheetSQLInPlaceCheck.h"
#include "core/sql/SheetSQLStoredValue.h"
#include "core/sql/SheetSQLTable.h"
#include "core/sqlite/SQLiteHandles.h"
#include "core/sqlite/SQLiteInterrupter.h"
#include "core/sqlite/SQLiteSchema.h"
#include "core/sqlite/SQLiteSheetInsert.h"
#include "core/sqlite/SQLiteText.h"
#include "core/sqlite/SheetSQLError.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

// Rows loaded between two looks at the cancellation and the deadline.
constexpr std::size_t rowsBetweenLooks = 4096;

// A streamed aggregate takes the rows in parts of at least this many rows, this many parts to a thread: few and
// large, for a part's rows are read in storage order, the faster the closer they lie; but no larger than lets the
// parts alive at once (about twice the threads') hold this much memory, or this much for each row of a larger sheet.
constexpr std::size_t minimumStreamedPartRows = std::size_t{1} << 14;
constexpr std::size_t streamedPartsPerThread = 2;
constexpr std::size_t streamedPartsBytes = std::size_t{24} << 20, streamedPartsBytesPerRow = 8;
std::atomic<std::size_t> forcedStreamedPartRows = 0;

using RowOrder = std::optional<std::span<const std::uint32_t>>;

// The query may change only its own private database. ATTACH is allowed only for the private temporary
// database that a plain VACUUM uses: attaching a named file, and VACUUM INTO (which attaches its target),
// would create or change files outside the call. The two pragmas that set process-wide folders for temporary
// and data files would change every other connection of the process.
// `footprint`, when given, learns everything the statement asks for.
int authorizeQuery(void* footprint, int action, const char* first, const char* second, const char* database,
                   const char*) {
    if (action == SQLITE_ATTACH && first && first[0] != '\0') return SQLITE_DENY;
    if (action == SQLITE_PRAGMA && first &&
        (sqlite3_stricmp(first, "temp_store_directory") == 0 || sqlite3_stricmp(first, "data_store_directory") == 0))
        return SQLITE_DENY;
    if (footprint) static_cast<SheetSQLInPlaceCheck::Footprint*>(footprint)->record(action, first, second, database);
    return SQLITE_OK;
}

[[noreturn]] void throwStopped(SQLiteInterrupter::Reason reason) {
    if (reason == SQLiteInterrupter::Reason::cancelled) throw SheetSQLError::cancelled();
    throw SheetSQLError::timedOut();
}

// A private in-memory database, configured for a query that comes from outside.
SQLiteDatabaseHandle openPrivateDatabase() {
    // The connection never leaves this call's thread, so SQLite's per-connection mutex is not needed.
    SQLiteDatabaseHandle db =
        openSQLiteDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!db) throw SheetSQLError::engineInitFailed("Failed to initialize in-memory SQLite engine.");
    // The query comes from outside: no extensions, no tokenizer pointers, no writes to SQLite's own internals.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // The sorter of a GROUP BY or ORDER BY spills its sorted runs to temporary files (deleted as soon as they
    // are made, readable by no one else) rather than to memory: kept in memory, SQLite sorts all rows in one
    // list of separate allocations, about twice as slow on a million rows and with more memory at its peak.
    // Both sorts are stable, so every answer is the same.
    sqlite3_exec(db.get(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; PRAGMA temp_store = FILE;", nullptr,
                 nullptr, nullptr);
    return db;
}

// The empty table `sheet`.
void createSheetTable(sqlite3* db, const std::vector<SheetColumnSchema>& columns) {
    const std::string create = "CREATE TABLE sheet (" + SQLiteSchema::columnDefinitions(columns) + ");";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
}

// The table `sheet`, filled in one transaction. A row SQLite refuses is left out; the query still runs. A failure
// that ends the transaction (out of memory) took the rows before it as well: it is the query's.
void loadSheet(sqlite3* db, const std::vector<SheetColumnSchema>& columns, const SheetRows& rows, const RowOrder& order,
               SQLiteInterrupter& interrupter) {
    createSheetTable(db, columns);
    SQLiteSheetInsert insert(db, "sheet", columns, SQLiteBindingRules::query);
    if (!insert.prepared()) throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));

    if (sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
    std::optional<std::string> rolledBack;
    const auto insertRow = [&](std::size_t index, const SheetRowView& row) {
        if (insert.insertRow([&](std::size_t i) { return i < row.size() ? row[i] : std::string_view{}; }) !=
                SQLITE_DONE &&
            sqlite3_get_autocommit(db)) {
            rolledBack = SQLiteText::errorMessage(db);
            return false;
        }
        return index % rowsBetweenLooks != 0 || interrupter.check() == SQLiteInterrupter::Reason::none;
    };
    SheetOrderedRows(rows, order).forEachRow(insertRow);
    if (interrupter.reason() != SQLiteInterrupter::Reason::none) throwStopped(interrupter.reason());
    if (rolledBack) throw SheetSQLError::engineInitFailed(*rolledBack);
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
}

// The query compiled under the authorizer; only its first statement. Empty when it does not compile.
SQLiteStatementHandle compileQuery(sqlite3* db, const std::string& query,
                                   SheetSQLInPlaceCheck::Footprint* footprint = nullptr) {
    sqlite3_set_authorizer(db, authorizeQuery, footprint);
    // No single value may grow past what a whole result may hold.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(SheetSQLEngine::maxResultBytes));
    SQLiteStatementHandle statement = prepareSQLiteStatement(db, query);
    sqlite3_set_authorizer(db, authorizeQuery, nullptr);
    return statement;
}

SQLiteStatementHandle prepareQuery(sqlite3* db, const std::string& query,
                                   SheetSQLInPlaceCheck::Footprint* footprint = nullptr) {
    SQLiteStatementHandle statement = compileQuery(db, query, footprint);
    if (!statement) throw SheetSQLError::queryFailed(SQLiteText::errorMessage(db));
    return statement;
}

std::vector<std::string> resultColumns(sqlite3_stmt* statement) {
    const int columnCount = sqlite3_column_count(statement);
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        columns.push_back(name ? SQLiteText::text(name) : "col_" + std::to_string(i + 1));
    }
    return columns;
}

// Steps the query until it is done or `maxRows` rows are collected.
SheetRows collectRows(sqlite3* db, sqlite3_stmt* statement, std::int64_t maxRows,
                      const SQLiteInterrupter& interrupter) {
    const int columnCount = sqlite3_column_count(statement);
    SheetRowsBuilder collected(static_cast<std::size_t>(columnCount));
    std::string repaired;
    std::size_t bytes = 0;
    for (std::int64_t count = 0; count < maxRows; ++count) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            if (step == SQLITE_INTERRUPT && interrupter.reason() != SQLiteInterrupter::Reason::none)
                throwStopped(interrupter.reason());
            throw SheetSQLError::queryFailed(SQLiteText::errorMessage(db));
        }
        for (int i = 0; i < columnCount; ++i) {
            const std::string_view cell = SQLiteText::columnText(statement, i, repaired);
            bytes += cell.size();
            if (bytes > SheetSQLEngine::maxResultBytes)
                throw SheetSQLError::queryFailed("The result holds more than " +
                                                 std::to_string(SheetSQLEngine::maxResultBytes >> 20) +
                                                 " MB of text; ask for fewer rows or columns.");
            collected.appendCell(cell);
        }
        collected.endRow();
    }
    return collected.finish();
}

// A query compiled over the virtual table; members end in reverse order, the statement first.
struct InPlaceQuery {
    std::unique_ptr<SheetSQLTable> table;
    SQLiteDatabaseHandle db;
    SQLiteStatementHandle statement;
};

// The query compiled over the rows in place when that gives the copy's answer; none when it must copy.
// Throws what the copy would throw before its query runs: the table's creation failing, the call stopped
// while the rows load, the query not compiling.
std::optional<InPlaceQuery> compileInPlace(const std::string& query, const std::vector<SheetColumnSchema>& columns,
                                           const SheetRows& rows, const RowOrder& order,
                                           const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                           std::optional<SheetSQLEngine::Deadline> deadline) {
    // The copied table's schema without its rows: the query compiles here as it would over the copy.
    const SQLiteDatabaseHandle reference = openPrivateDatabase();
    createSheetTable(reference.get(), columns);
    SQLiteInterrupter interrupter(reference.get(), cancellation, deadline);
    if (!SheetOrderedRows(rows, order).empty() && interrupter.check() != SQLiteInterrupter::Reason::none)
        throwStopped(interrupter.reason());
    SheetSQLInPlaceCheck::Footprint footprint;
    const SQLiteStatementHandle compiled = prepareQuery(reference.get(), query, &footprint);
    if (!footprint.readsOnly() || !sqlite3_stmt_readonly(compiled.get()) || sqlite3_stmt_isexplain(compiled.get()))
        return std::nullopt;

    InPlaceQuery inPlace;
    inPlace.table = std::make_unique<SheetSQLTable>(columns, rows, order);
    inPlace.db = openPrivateDatabase();
    if (!inPlace.table->attach(inPlace.db.get())) return std::nullopt;
    inPlace.statement = compileQuery(inPlace.db.get(), query);
    if (!inPlace.statement) return std::nullopt;
    // Another plan could bring the rows in another order.
    const char* statement = sqlite3_sql(compiled.get());
    const auto copiedPlan = SheetSQLInPlaceCheck::plan(reference.get(), statement);
    const auto inPlacePlan = SheetSQLInPlaceCheck::plan(inPlace.db.get(), statement);
    if (!copiedPlan || !inPlacePlan || !SheetSQLInPlaceCheck::samePlan(*copiedPlan, *inPlacePlan)) return std::nullopt;
    return inPlace;
}

// The instructions a program that reads the sheet once, in order, a row at a time may hold: the scan, its LIMIT
// and OFFSET, and expressions of a row's values and constants. No seek, sort, temporary table, aggregate or
// subroutine.
bool readsRowByRow(std::string_view opcode) {
    static constexpr std::string_view allowed[] = {
        "Init",        "Goto",       "Halt",      "Transaction",  "OpenRead", "Rewind",      "Next",
        "Column",      "Rowid",      "ResultRow", "DecrJumpZero", "IfPos",    "OffsetLimit", "MustBeInt",
        "Integer",     "Int64",      "Real",      "String8",      "String",   "Null",        "Copy",
        "SCopy",       "IntCopy",    "Affinity",  "RealAffinity", "Cast",     "Eq",          "Ne",
        "Lt",          "Le",         "Gt",        "Ge",           "If",       "IfNot",       "IsNull",
        "NotNull",     "IsTrue",     "IsType",    "Not",          "And",      "Or",          "BitAnd",
        "BitOr",       "BitNot",     "ShiftLeft", "ShiftRight",   "Add",      "Subtract",    "Multiply",
        "Divide",      "Remainder",  "Concat",    "Function",     "PureFunc", "ZeroOrNull",  "Noop",
        "ColumnsUsed", "CursorHint", "Explain"};
    return std::ranges::find(allowed, opcode) != std::end(allowed);
}

// One instruction of SheetSQLInPlaceCheck::program(): its opcode and first two operands.
struct Instruction {
    std::string opcode;
    std::int64_t p1 = 0, p2 = 0;
};

std::optional<Instruction> instruction(const std::string& line) {
    // "address|opcode|p1|p2|…"
    std::vector<std::string_view> fields;
    for (std::size_t start = 0, bar; fields.size() < 4 && (bar = line.find('|', start)) != std::string::npos;
         start = bar + 1)
        fields.push_back(std::string_view(line).substr(start, bar - start));
    if (fields.size() < 4) return std::nullopt;
    const auto p1 = ZuvaNumbers::parseInt64(fields[2]), p2 = ZuvaNumbers::parseInt64(fields[3]);
    if (!p1 || !p2) return std::nullopt;
    return Instruction{std::string(fields[1]), *p1, *p2};
}

}  // namespace

SheetSQLResult SheetSQLEngine::execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                                       SheetRows rows, std::int64_t maxResultRows,
                                       const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                       std::optional<Deadline> deadline) const {
    return run(sql, columns, std::move(rows), std::nullopt, maxResultRows, cancellation, deadline);
}

SheetSQLResult SheetSQLEngine::execute(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                                       SheetRows rows, std::span<const std::uint32_t> order, std::int64_t maxResultRows,
                                       const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                       std::optional<Deadline> deadline) const {
    return run(sql, columns, std::move(rows), order, maxResultRows, cancellation, deadline);
}

bool SheetSQLEngine::readsInPlace(std::string_view sql, const std::vector<SheetColumnSchema>& columns) const {
    if (strategy_ == Strategy::copying || columns.empty()) return false;
    const std::string query(ZuvaUnicode::trimmedView(sql));
    if (query.empty()) return false;
    try {
        const SheetRows noRows(columns.size());
        return compileInPlace(query, columns, noRows, std::nullopt, nullptr, std::nullopt).has_value();
    } catch (const SheetSQLError&) {
        return false;
    }
}

std::unique_ptr<SheetSQLStreamedAggregate>
SheetSQLEngine::streamedAggregate(std::string_view sql, const std::vector<SheetColumnSchema>& columns) const {
    if (strategy_ != Strategy::automatic || columns.empty()) return nullptr;
    const std::string query(ZuvaUnicode::trimmedView(sql));
    auto aggregate = SheetSQLStreamedAggregate::parse(query, columns);
    if (!aggregate) return nullptr;
    // Over the copied table's schema, the query must compile, only read, and be the very program of the query
    // the aggregate computes.
    const SQLiteDatabaseHandle reference = openPrivateDatabase();
    createSheetTable(reference.get(), columns);
    SheetSQLInPlaceCheck::Footprint footprint;
    const SQLiteStatementHandle compiled = compileQuery(reference.get(), query, &footprint);
    if (!compiled || !footprint.readsOnly() || sqlite3_stmt_isexplain(compiled.get())) return nullptr;
    const auto asked = SheetSQLInPlaceCheck::program(reference.get(), sqlite3_sql(compiled.get()));
    const auto computed = SheetSQLInPlaceCheck::program(reference.get(), aggregate->canonicalSQL().c_str());
    if (!asked || !computed || *asked != *computed) return nullptr;
    // Each literal of the WHERE as SQLite compares it with its column: a column of a numeric affinity gives it the
    // numeric affinity, a text column the text affinity; storing it in a column of that affinity does the same.
    for (std::size_t i = 0; i < aggregate->conditions().size(); ++i) {
        const auto& condition = aggregate->conditions()[i];
        const bool text = SheetSQLStoredValue::affinity(columns[condition.column].inferredType) ==
                          SheetSQLStoredValue::Affinity::text;
        const SQLiteDatabaseHandle db = openPrivateDatabase();
        const std::string store = std::string("CREATE TABLE v (x ") + (text ? "TEXT" : "NUMERIC") +
                                  "); INSERT INTO v VALUES (" + condition.literal + ");";
        if (sqlite3_exec(db.get(), store.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
        const SQLiteStatementHandle read = prepareSQLiteStatement(db.get(), "SELECT x FROM v");
        if (!read || sqlite3_step(read.get()) != SQLITE_ROW) return nullptr;
        SQLiteTypedCell value;
        switch (sqlite3_column_type(read.get(), 0)) {
            case SQLITE_INTEGER:
                value.kind = SQLiteTypedCell::Kind::integer;
                value.integer = sqlite3_column_int64(read.get(), 0);
                break;
            case SQLITE_FLOAT:
                value.kind = SQLiteTypedCell::Kind::real;
                value.real = sqlite3_column_double(read.get(), 0);
                break;
            case SQLITE_TEXT:
                value.kind = SQLiteTypedCell::Kind::text;
                value.text = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0)),
                                              static_cast<std::size_t>(sqlite3_column_bytes(read.get(), 0)));
                break;
            case SQLITE_NULL: break;
            default: return nullptr;  // a blob
        }
        aggregate->setConditionValue(i, value);
    }
    return aggregate;
}

std::optional<std::int64_t> SheetSQLEngine::firstRowsLimit(std::string_view sql,
                                                           const std::vector<SheetColumnSchema>& columns) const {
    if (strategy_ != Strategy::automatic || columns.empty()) return std::nullopt;
    const std::string query(ZuvaUnicode::trimmedView(sql));
    if (query.empty()) return std::nullopt;
    const SQLiteDatabaseHandle reference = openPrivateDatabase();
    createSheetTable(reference.get(), columns);
    SheetSQLInPlaceCheck::Footprint footprint;
    const SQLiteStatementHandle compiled = compileQuery(reference.get(), query, &footprint);
    if (!compiled || !footprint.readsOnly() || !sqlite3_stmt_readonly(compiled.get()) ||
        sqlite3_stmt_isexplain(compiled.get()))
        return std::nullopt;
    const auto lines = SheetSQLInPlaceCheck::program(reference.get(), sqlite3_sql(compiled.get()));
    if (!lines) return std::nullopt;
    std::vector<Instruction> program;
    for (const auto& line : *lines) {
        auto read = instruction(line);
        if (!read || !readsRowByRow(read->opcode)) return std::nullopt;
        program.push_back(std::move(*read));
    }
    const auto count = [&](std::string_view opcode) {
        return std::ranges::count_if(program, [&](const Instruction& i) { return i.opcode == opcode; });
    };
    // One table read once from its first row on.
    if (count("OpenRead") != 1 || count("Rewind") != 1 || count("Next") != 1 || count("DecrJumpZero") > 1)
        return std::nullopt;
    const auto limitStep =
        std::ranges::find_if(program, [](const Instruction& i) { return i.opcode == "DecrJumpZero"; });
    if (limitStep == program.end()) return INT64_MAX;
    // The LIMIT's counter is set by one integer; a negative one is no limit.
    const auto set = std::ranges::find_if(program, [&](const Instruction& i) {
        return (i.opcode == "Integer" || i.opcode == "Int64") && i.p2 == limitStep->p1;
    });
    if (set == program.end() || set->opcode != "Integer") return std::nullopt;
    return set->p1 < 0 ? INT64_MAX : set->p1;
}

namespace {

// The query compiled over the copied table's schema as SQLite's program; none when it does not compile.
std::optional<std::vector<std::string>> programOver(const std::string& query,
                                                    const std::vector<SheetColumnSchema>& columns) {
    const SQLiteDatabaseHandle db = openPrivateDatabase();
    createSheetTable(db.get(), columns);
    const SQLiteStatementHandle compiled = compileQuery(db.get(), query);
    return compiled ? SheetSQLInPlaceCheck::program(db.get(), sqlite3_sql(compiled.get())) : std::nullopt;
}

}  // namespace

bool SheetSQLEngine::compiles(std::string_view sql, const std::vector<SheetColumnSchema>& columns) const {
    return programOver(std::string(ZuvaUnicode::trimmedView(sql)), columns).has_value();
}

bool SheetSQLEngine::answersAlikeOver(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                                      const std::vector<SheetColumnSchema>& wider) const {
    const std::string query(ZuvaUnicode::trimmedView(sql));
    // The wider table first: its failure is the one the query over every column gives.
    const auto widened = programOver(query, wider);
    const auto narrow = programOver(query, columns);
    return widened && narrow && *widened == *narrow;
}

namespace {

void bindValue(sqlite3_stmt* statement, int at, const SQLiteTypedCell& value) {
    switch (value.kind) {
        case SQLiteTypedCell::Kind::null: sqlite3_bind_null(statement, at); break;
        case SQLiteTypedCell::Kind::integer: sqlite3_bind_int64(statement, at, value.integer); break;
        case SQLiteTypedCell::Kind::real: sqlite3_bind_double(statement, at, value.real); break;
        case SQLiteTypedCell::Kind::text:
            sqlite3_bind_text64(statement, at, value.text.data(), value.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
    }
}

// A table `name` of `width` columns c0, c1, … without affinity, of `rowCount` rows, each bound by bindRow(r, insert).
void fillTable(sqlite3* db, const char* name, std::size_t width, std::size_t rowCount,
               const std::function<void(std::size_t, sqlite3_stmt*)>& bindRow, SQLiteInterrupter& interrupter) {
    std::string create = std::string("CREATE TABLE ") + name + "(",
                insert = std::string("INSERT INTO ") + name + " VALUES(";
    for (std::size_t i = 0; i < width; ++i) {
        create += (i ? ", c" : "c") + std::to_string(i);
        insert += i ? ", ?" : "?";
    }
    if (sqlite3_exec(db, (create + ");").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
    const SQLiteStatementHandle add = prepareQuery(db, insert + ")");
    if (sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
    for (std::size_t r = 0; r < rowCount; ++r) {
        if (r % rowsBetweenLooks == rowsBetweenLooks - 1 && interrupter.check() != SQLiteInterrupter::Reason::none)
            throwStopped(interrupter.reason());
        bindRow(r, add.get());
        if (sqlite3_step(add.get()) != SQLITE_DONE) throw SheetSQLError::queryFailed(SQLiteText::errorMessage(db));
        sqlite3_reset(add.get());
    }
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SheetSQLError::engineInitFailed(SQLiteText::errorMessage(db));
}

// A sum that overflowed is held as a blob, which no other value is; SQLite fails on it as on the sum itself.
constexpr std::string_view overflowedSum = "overflowed_sum";

void failOnOverflowedSum(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_BLOB) {
        sqlite3_result_error(context, "integer overflow", -1);
        return;
    }
    sqlite3_result_value(context, values[0]);
}

// The query that finishes `aggregate`'s answer from a table of its groups, c0… their shown keys, then each item's
// value: the query's own list, GROUP BY and ORDER BY over them, so that SQLite rounds the values and orders the
// groups (their GROUP BY's direction taken from the ORDER BY, ties in the order that GROUP BY gives them) as it
// would over the sheet.
std::string finishingQuery(const SheetSQLStreamedAggregate& aggregate) {
    using Function = SheetSQLStreamedAggregate::Function;
    const auto& items = aggregate.items();
    const auto& keys = aggregate.keys();
    std::vector<std::string> values;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        std::string value;
        if (item.function == Function::key) {
            value = "c" + std::to_string(std::ranges::find(keys, item.column) - keys.begin());
        } else {
            value = "c" + std::to_string(keys.size() + i);
            if (item.function == Function::sum) value = std::string(overflowedSum) + "(" + value + ")";
        }
        if (item.rounded) value = "round(" + value + (item.digits.empty() ? "" : ", " + item.digits) + ")";
        values.push_back(std::move(value));
    }
    std::string query = "SELECT ";
    for (std::size_t i = 0; i < values.size(); ++i) query += (i ? ", " : "") + values[i];
    query += " FROM groups";
    for (std::size_t k = 0; k < keys.size(); ++k) query += (k ? ", c" : " GROUP BY c") + std::to_string(k);
    for (std::size_t o = 0; o < aggregate.ordering().size(); ++o) {
        const auto& term = aggregate.ordering()[o];
        query += (o ? ", " : " ORDER BY ") + values[term.item] + (term.descending ? " DESC" : "");
    }
    return query;
}

}  // namespace

SheetSQLResult SheetSQLEngine::answer(std::string_view sql, const std::vector<SheetColumnSchema>& columns,
                                      const SheetSQLStreamedAggregate& aggregate, std::int64_t maxResultRows,
                                      double startSeconds, const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                      std::optional<Deadline> deadline) const {
    const std::string query(ZuvaUnicode::trimmedView(sql));
    const SQLiteDatabaseHandle db = openPrivateDatabase();
    createSheetTable(db.get(), columns);
    SheetSQLResult result;
    result.columns = resultColumns(prepareQuery(db.get(), query).get());
    SQLiteInterrupter interrupter(db.get(), cancellation, deadline);
    // The values become text as the query's own would: SQLite writes them, from a table without affinity.
    if (aggregate.answersInKeyOrder()) {
        const auto rows = aggregate.rows(maxResultRows);
        fillTable(
            db.get(), "answer", result.columns.size(), rows.size(),
            [&](std::size_t r, sqlite3_stmt* add) {
                for (std::size_t i = 0; i < rows[r].size(); ++i) bindValue(add, static_cast<int>(i + 1), rows[r][i]);
            },
            interrupter);
        const SQLiteStatementHandle all = prepareQuery(db.get(), "SELECT * FROM answer ORDER BY rowid");
        result.rows = collectRows(db.get(), all.get(), maxResultRows, interrupter);
    } else {
        const std::size_t width = aggregate.keys().size(), itemCount = aggregate.items().size();
        static constexpr unsigned char overflowed = 0;
        fillTable(
            db.get(), "groups", width + itemCount, aggregate.groupCount(),
            [&](std::size_t group, sqlite3_stmt* add) {
                const auto keys = aggregate.shownKeys(group);
                for (std::size_t k = 0; k < width; ++k) bindValue(add, static_cast<int>(k + 1), keys[k]);
                for (std::size_t i = 0; i < itemCount; ++i) {
                    const int at = static_cast<int>(width + i + 1);
                    if (aggregate.items()[i].function == SheetSQLStreamedAggregate::Function::key)
                        sqlite3_bind_null(add, at);
                    else if (const auto value = aggregate.value(i, group))
                        bindValue(add, at, *value);
                    else
                        sqlite3_bind_blob(add, at, &overflowed, 1, SQLITE_STATIC);
                }
            },
            interrupter);
        sqlite3_create_function_v2(db.get(), overflowedSum.data(), 1, SQLITE_UTF8, nullptr, failOnOverflowedSum,
                                   nullptr, nullptr, nullptr);
        const SQLiteStatementHandle finish = prepareQuery(db.get(), finishingQuery(aggregate));
        result.rows = collectRows(db.get(), finish.get(), maxResultRows, interrupter);
    }
    result.elapsedMs = (ZuvaClock::monotonicSeconds() - startSeconds) * 1000.0;
    result.engineName = std::string(engineName);
    return result;
}

void SheetSQLEngine::splitStreamedPartsForTesting(std::size_t rows) {
    forcedStreamedPartRows = rows;
}

std::optional<SheetSQLResult>
SheetSQLEngine::runStreamed(const std::string& query, const std::vector<SheetColumnSchema>& columns,
                            const SheetRows& rows, std::optional<std::span<const std::uint32_t>> order,
                            std::int64_t maxResultRows, const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                            std::optional<Deadline> deadline, double startSeconds) const {
    auto aggregate = streamedAggregate(query, columns);
    if (!aggregate) return std::nullopt;
    const SheetOrderedRows ordered(rows, order);
    const std::size_t count = ordered.rowCount(), threads = ZuvaParallel::threadCount();
    const std::size_t forced = forcedStreamedPartRows.load(std::memory_order_relaxed);
    // Most rows shown: read them all where they lie, one after the other, rather than each part's scattered ones
    // (over fewer, the parts read no more time than the whole sheet takes). No row: no part to read.
    if (forced == 0 && count > 0 && 2 * count >= rows.rowCount() && aggregate->readsWhole()) {
        try {
            aggregate->takeWhole(ordered, cancellation, deadline);
            return answer(query, columns, *aggregate, maxResultRows, startSeconds, cancellation, deadline);
        } catch (const SheetSQLStreamedAggregate::Declined&) {
            aggregate = streamedAggregate(query, columns);  // the declined one holds some of the rows
            if (!aggregate) return std::nullopt;
        }
    }
    // More than one part for each thread, taken in turn, so that the first parts' values are added to the groups
    // while the later ones are still grouped.
    const std::size_t largestPart =
        std::max(streamedPartsBytes, count * streamedPartsBytesPerRow) / (2 * threads * aggregate->bytesPerRowTaken());
    const std::size_t partRows =
        forced
            ? forced
            : std::max(minimumStreamedPartRows, std::min(largestPart, count / (threads * streamedPartsPerThread) + 1));
    const std::size_t parts = count / partRows + (count % partRows != 0);
    const std::size_t workers = std::min(parts, threads);
    std::atomic<bool> stopped = false;
    try {
        if (parts > 0)
            ZuvaParallel::forRanges(workers, 1, [&](std::size_t worker, std::size_t, std::size_t) {
                for (std::size_t part = worker; part < parts && !stopped.load(std::memory_order_relaxed);
                     part += workers) {
                    try {
                        if (deadline && std::chrono::steady_clock::now() > *deadline) throw SheetSQLError::timedOut();
                        aggregate->take(part, ordered, part * partRows, (part + 1) * partRows, cancellation);
                    } catch (...) {
                        stopped = true;
                        throw;
                    }
                }
            });
    } catch (const SheetSQLStreamedAggregate::Declined&) {
        return std::nullopt;
    }
    return answer(query, columns, *aggregate, maxResultRows, startSeconds, cancellation, deadline);
}

SheetSQLResult SheetSQLEngine::run(std::string_view sql, const std::vector<SheetColumnSchema>& columns, SheetRows rows,
                                   std::optional<std::span<const std::uint32_t>> order, std::int64_t maxResultRows,
                                   const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                   std::optional<Deadline> deadline) const {
    // A copy, so that SQLite reads the query up to its end or its first NUL like any C string.
    const std::string query(ZuvaUnicode::trimmedView(sql));
    if (query.empty()) throw SheetSQLError::queryFailed("SQL query is empty.");
    if (columns.empty()) throw SheetSQLError::queryFailed("No sheet columns loaded.");

    const double start = ZuvaClock::monotonicSeconds();
    if (strategy_ == Strategy::automatic)
        if (auto streamed = runStreamed(query, columns, rows, order, maxResultRows, cancellation, deadline, start))
            return std::move(*streamed);
    SheetSQLResult result;
    bool answered = false;
    if (strategy_ != Strategy::copying) {
        if (auto inPlace = compileInPlace(query, columns, rows, order, cancellation, deadline)) {
            const SQLiteInterrupter interrupter(inPlace->db.get(), cancellation, deadline);
            try {
                result.columns = resultColumns(inPlace->statement.get());
                result.rows = collectRows(inPlace->db.get(), inPlace->statement.get(), maxResultRows, interrupter);
                answered = true;
            } catch (const SheetSQLError&) {
                // A row too large to read in place: the copy answers, all over again.
                if (!inPlace->table->needsCopiedTable()) throw;
            }
        }
    }
    if (!answered && strategy_ == Strategy::inPlace)
        throw SheetSQLError::queryFailed("The query cannot read the rows in place.");
    if (!answered) {
        const SQLiteDatabaseHandle db = openPrivateDatabase();
        SQLiteInterrupter interrupter(db.get(), cancellation, deadline);
        loadSheet(db.get(), columns, rows, order, interrupter);
        rows = SheetRows();  // the table holds the cells now

        const SQLiteStatementHandle statement = prepareQuery(db.get(), query);
        result.columns = resultColumns(statement.get());
        result.rows = collectRows(db.get(), statement.get(), maxResultRows, interrupter);
    }
    const double end = ZuvaClock::monotonicSeconds();

    result.elapsedMs = (end - start) * 1000.0;
    result.engineName = std::string(engineName);
    return result;
}

}  // namespace zuva
