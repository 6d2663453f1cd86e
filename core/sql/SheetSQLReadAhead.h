#pragma once
// The cells a cursor of SheetSQLTable reads next, made into stored values on other threads while SQLite steps
// through the rows before them. The rows of a GROUP BY come in group order, so each lies somewhere else in
// memory and each cell must be parsed: done one row at a time on SQLite's thread, that is most of the query.
//
// The rows are read in windows: while SQLite reads one window, the next is filled on the other cores. A row the
// reader declines (one too large to read in place) or fails on is left for the cursor to read itself, which
// then meets the same row the way it always has; so a query answers exactly as without read-ahead.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <vector>

#include "core/sql/SheetSQLStoredValue.h"

namespace zuva {

class SheetSQLReadAhead {
public:
    // A stored value as it waits in a window: 16 bytes instead of a typed cell's 40, for SQLite's thread reads
    // every cell from another core's cache.
    struct Cell {
        union {
            std::int64_t integer;
            double real;
            const char* text;
        };
        std::uint32_t size;  // of the text
        SQLiteTypedCell::Kind kind;

        // False for a text too long to be held so.
        bool hold(const SQLiteTypedCell& value) {
            kind = value.kind;
            switch (value.kind) {
                case SQLiteTypedCell::Kind::null: integer = 0; break;
                case SQLiteTypedCell::Kind::integer: integer = value.integer; break;
                case SQLiteTypedCell::Kind::real: real = value.real; break;
                case SQLiteTypedCell::Kind::text:
                    if (value.text.size() > UINT32_MAX) return false;
                    text = value.text.data();
                    size = static_cast<std::uint32_t>(value.text.size());
                    break;
            }
            return true;
        }
        SQLiteTypedCell typed() const {
            SQLiteTypedCell value;
            value.kind = kind;
            if (kind == SQLiteTypedCell::Kind::integer) value.integer = integer;
            if (kind == SQLiteTypedCell::Kind::real) value.real = real;
            if (kind == SQLiteTypedCell::Kind::text) value.text = std::string_view(text, size);
            return value;
        }
    };
    static_assert(sizeof(Cell) == 16);

    // Reads the cells of `columns` in the rows at steps [first, first + read.size()) into `cells` (a row's cells
    // after the row before), with `values` for this thread only, and sets read[i] to 1 for each row read; a row
    // left at 0 is left to the cursor. Rows come a part of a window at a time, so that the reader can ask memory for
    // many scattered rows at once. May throw, which leaves the part's rows to the cursor as well.
    using ReadRows = std::function<void(SheetSQLStoredValue& values, std::size_t first, std::span<const int> columns,
                                        std::span<Cell> cells, std::span<char> read)>;

    // Reads the cells of `columns` (of `columnCount`) for steps [0, stepCount), in order, starting at once on
    // threads of its own. Call only where threadsFor(stepCount) is not 0. Throws std::system_error when no
    // thread can be started.
    SheetSQLReadAhead(std::size_t stepCount, std::vector<int> columns, std::size_t columnCount, ReadRows read);
    // Waits for the rows being read.
    ~SheetSQLReadAhead();
    SheetSQLReadAhead(const SheetSQLReadAhead&) = delete;
    SheetSQLReadAhead& operator=(const SheetSQLReadAhead&) = delete;

    // Whether the row at `step` was read ahead; steps are asked for in increasing order.
    bool has(std::size_t step);
    // The stored value of `column` in the row at `step`, which has(step); null for a column not read ahead.
    const Cell* value(std::size_t step, int column) const {
        const int slot = slotOf_[static_cast<std::size_t>(column)];
        const Window& window = windows_[current_];
        return slot < 0 ? nullptr
                        : &window.cells.get()[(step - window.begin) * columns_.size() + static_cast<std::size_t>(slot)];
    }

    // The threads that would read `stepCount` rows ahead: none for a few rows, or on a single core, where they
    // would only take turns with SQLite.
    static std::size_t threadsFor(std::size_t stepCount);
    // Windows of `rows` rows, each split in two, and reading ahead however few the rows and the cores, for tests;
    // 0: sizes of its own choosing.
    static void setWindowRowsForTesting(std::size_t rows);

private:
    struct FreeCells {
        void operator()(Cell* cells) const { ::operator delete(cells); }
    };
    struct Window {
        std::size_t begin = 0, end = 0;
        // columns_.size() for each row, written first by the threads that read the row: SQLite's thread does not
        // stop to clear fresh pages for them.
        std::unique_ptr<Cell, FreeCells> cells;
        std::vector<char> read;  // whether each row was read
        std::size_t parts = 0, partsTaken = 0, partsLeft = 0;
    };

    void work(std::size_t thread);
    void stop();
    // Hands the window that follows `after` to the threads. Called under lock_.
    void fillAfter(std::size_t after);
    void fillPart(Window& window, std::size_t part, SheetSQLStoredValue& values);
    // Points each text equal to the one in the row above at that one. SQLite compares a group's key with the
    // row before it, and the rows of a group lie apart in memory: so it reads one place for the whole group
    // instead of a new one for every row, which another core has just read (the bytes are the same).
    static void shareRepeatedText(std::span<const Cell> above, std::span<Cell> cells);

    const std::size_t stepCount_;
    const std::vector<int> columns_;
    std::vector<int> slotOf_;  // for each column of the table, its place among columns_, or -1
    const ReadRows read_;
    std::size_t windowRows_ = 0, partRows_ = 0;

    // SQLite reads windows_[current_] while the threads fill the other; the threads touch a window only
    // between taking one of its parts and handing it back, under lock_.
    Window windows_[2];
    std::size_t current_ = 0;
    std::mutex lock_;
    std::condition_variable work_, done_;
    bool stopping_ = false;
    std::vector<SheetSQLStoredValue> values_;  // one for each thread
    std::vector<std::thread> threads_;
};

}  // namespace zuva
