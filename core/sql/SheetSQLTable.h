#pragma once
// The table `sheet` read where the rows lie: an eponymous SQLite virtual table over a SheetRows (every row,
// or the rows of a given order), declared with the copied table's column names and types, that returns every
// cell as the value the copied table would hold (SheetSQLStoredValue) and numbers its rows 1, 2, … in order,
// as the copied table's rowids run. Nothing is copied: the cells stay in the rows' chunks, and a text value
// points into them for as long as the statement uses it.
//
// A GROUP BY of plain columns is answered by the table itself: it hands the rows over in the
// order SQLite's stable sorter would put them in (SheetSQLValueOrder, ties in row order), so no sorter runs.
// That order is built on every core, and the cells SQLite reads in it are made on every core a window of that
// order at a time, the window's rows read where they lie in storage order; cells so wide that the windows would
// be many are parsed ahead in the sorted order instead (SheetSQLReadAhead).
//
// A row so large that SQLite might refuse or cut it on insert stops the scan instead (needsCopiedTable()); the
// caller then runs the query on the copied table, which decides that row the way it always has.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetOrderedRows.h"
#include "core/sql/SheetSQLReadAhead.h"
#include "core/sql/SheetSQLStoredValue.h"

namespace zuva {

class SheetSQLTable {
public:
    // SQLite refuses a record of more than a billion bytes on insert, and the engine lets no value past
    // SheetSQLEngine::maxResultBytes (256 MiB) once the query runs; a row of less text than this can meet neither
    // limit, whatever its cells become. Rows this large are rare enough that copying them costs little.
    static constexpr std::size_t largestRowBytes = std::size_t{16} << 20;

    // The rows and the order must outlive every connection the table is attached to.
    SheetSQLTable(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                  std::optional<std::span<const std::uint32_t>> order);
    SheetSQLTable(const SheetSQLTable&) = delete;
    SheetSQLTable& operator=(const SheetSQLTable&) = delete;

    // Makes the table known to `db` as `sheet`; false when SQLite refuses the module.
    bool attach(sqlite3* db);

    // True once a scan met a row the copied table might not hold as it is.
    bool needsCopiedTable() const { return needsCopiedTable_; }

    // For tests: a GROUP BY's order is built in parts of `rows` rows and its cells are made or read ahead in windows
    // of `rows` rows, however few the rows and the threads (0: sizes of their own choosing).
    static void splitWorkForTesting(std::size_t rows);
    // For tests: how a GROUP BY's cells are read, whatever their width (bySize: as the table chooses).
    enum class GroupedCells { bySize, inStorageOrder, ahead };
    static void readGroupedCellsForTesting(GroupedCells way);

private:
    struct Cursor;
    static const sqlite3_module module;

    static int connect(sqlite3* db, void* self, int, const char* const*, sqlite3_vtab** table, char** error);
    // Every callback catches what its body throws and fails with its message: no exception crosses SQLite.
    static int bestIndex(sqlite3_vtab* table, sqlite3_index_info* info);
    static int disconnect(sqlite3_vtab* table);
    static int open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor);
    static int close(sqlite3_vtab_cursor* cursor);
    static int filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**);
    static int next(sqlite3_vtab_cursor* cursor);
    static int eof(sqlite3_vtab_cursor* cursor);
    static int column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column);
    static int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid);

    struct SortKey {
        int column;  // -1: the rowid
        bool descending;
    };

    static int planIndex(sqlite3_index_info* info);
    // Puts the cursor on its first row, sorted by the keys in `planText` for the sorted plan.
    int start(Cursor& cursor, int plan, const char* planText);

    // The value the copied table holds in `column` of `row`; `values` belongs to the calling thread.
    SQLiteTypedCell storedValue(SheetSQLStoredValue& values, const SheetRowView& row, std::size_t column) const;
    SQLiteTypedCell storedValue(const SheetRowView& row, std::size_t column) {
        return storedValue(storedValues_, row, column);
    }
    // Positions the cursor on its row; false (and needsCopiedTable()) when that row is too large.
    bool load(Cursor& cursor);
    // The cells a GROUP BY reads, made in storage order a window of steps at a time (makeCells): the row at step s
    // holds its cell of column c at current.cells[(s - current.begin) * columns.size() + slotOf[c]] (slotOf[c] -1: not
    // made; a key then, which its group holds, or read from the row). The window after it is made on other threads
    // while SQLite reads that one. Not `active`: the cells are read ahead or from the rows.
    struct MadeCells {
        struct Window {
            std::size_t begin = 0, end = 0;
            std::vector<SheetSQLReadAhead::Cell, LargeBufferAllocator<SheetSQLReadAhead::Cell>> cells;
        };
        bool active = false;
        std::vector<int> columns;
        std::vector<int> slotOf;
        SheetOrderedRows::StoragePositions stepOf;  // of each stored row, or SheetOrderedRows::notInOrder
        std::size_t windowSteps = 0;
        Window current, next;
        // The making of `next`; last, so that it ends before the windows go (waited for before a move, too).
        std::future<void> making;
    };
    // Every position in the order SQLite's sorter would give the rows for some keys, and the groups of equal keys
    // they fall into, in that order.
    struct Grouped {
        std::unique_ptr<std::uint32_t[]> positions;
        std::vector<std::size_t> ends;  // for each group, the step after its last row
        // For each group, its key (one value for each key) and whether every row of the group holds that very
        // value (equal keys may differ: the integer and the real -2^63, 0.0 and -0.0), so that it need not be
        // read from each row.
        std::vector<SQLiteTypedCell> keys;
        std::size_t keyCount = 0;  // of each group: kept, since a division at every row SQLite reads costs
        std::vector<char> uniform;
        MadeCells made;  // none when the cells are read ahead or from the rows
    };
    // A Grouped as the threads reading ahead see it, and the key each column read is (or -1): held apart from the
    // cursor, whose fields SQLite's thread writes at every row (a thread reading next to them would slow it).
    struct GroupedView {
        const std::uint32_t* positions;
        std::span<const std::size_t> ends;
        std::span<const SQLiteTypedCell> keys;
        std::span<const char> uniform;
        std::vector<int> keyOf;
    };
    // Reads the cells of `columns` in the sorted rows from `first` on ahead of the cursor
    // (SheetSQLReadAhead::ReadRows).
    void readAhead(const GroupedView& grouped, SheetSQLStoredValue& values, std::size_t first,
                   std::span<const int> columns, std::span<SheetSQLReadAhead::Cell> cells, std::span<char> read) const;
    bool tooLarge(const SheetRowView& row);
    // Whether the copied table might refuse or cut `row` (see needsCopiedTable()).
    bool exceedsRowLimit(const SheetRowView& row) const;
    // The rows grouped by `keys`; no positions when a row is too large. Built on every core
    // (SheetSQLTableGrouping.cpp). With `madeColumns`, the cells are then made a window at a time (Grouped::made).
    Grouped sortedPositions(const std::vector<SortKey>& keys, const std::optional<std::vector<int>>& madeColumns);
    // The columns among `columns` (read by a GROUP BY on `keys`) whose cells are made in storage order: every one but
    // the keys, whose groups give them; none when so wide a row of cells would take too many windows.
    std::optional<std::vector<int>> columnsToMake(const std::vector<SortKey>& keys, std::span<const int> columns) const;
    // The most memory a window of made cells takes.
    std::size_t madeCellsWindowBytes() const;
    // The step of each stored row (notInOrder for a row the order leaves out), from the steps' `positions`;
    // `scratch` holds a number for each position, `storagePositions` is SheetOrderedRows::storagePositions().
    SheetOrderedRows::StoragePositions stepsOfStoredRows(const std::uint32_t* positions,
                                                         std::span<std::uint32_t> scratch,
                                                         SheetOrderedRows::StoragePositions storagePositions) const;
    // Makes the cells of the window of steps from `firstStep` on into `window`, on every core.
    void makeCells(const MadeCells& made, MadeCells::Window& window, std::size_t firstStep) const;
    // Puts made.current over `step`, and starts making the window after it.
    void advanceCells(MadeCells& made, std::size_t step) const;

    std::vector<SheetColumnType> types_;
    std::vector<SheetSQLStoredValue::Affinity> affinities_;
    std::string declaration_;
    SheetOrderedRows rows_;
    bool ordered_ = false;
    // Whether some row may hold too much text to read in place; when none can, no row is measured.
    bool rowsMayBeTooLarge_ = false;
    SheetSQLStoredValue storedValues_;
    bool needsCopiedTable_ = false;
};

}  // namespace zuva
