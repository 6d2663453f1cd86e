#pragma once
// The values a copied table holds for the cells of one column of one chunk of rows (SheetSQLStoredValue), kept
// between queries, so that a query that reads the same columns again reads them instead of every cell's text.
//
// A chunk's cells never change while it lives: a change makes a new chunk, and only a sheet holding the sole
// reference appends rows to its last one in place. An entry is therefore found by what the column's cells are read
// from (the plain chunk, or an overlaid chunk's base and the column's overlay) with its rows' count, the column and
// its type, and holds these only weakly: it is never used once any of them is gone, and is dropped at the next
// look-up. The entries together stay within a budget the caller gives (a fraction of the sheet's text); the least
// recently used go first.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/model/SheetColumnType.h"
#include "core/model/SheetScaledNumber.h"
#include "core/sqlite/SQLiteTypedCell.h"

namespace zuva {

class SheetRowChunk;

class SheetSQLParsedColumns {
public:
    // A column's values in one chunk: each row's kind and number (a text's is not kept), as compact as they allow.
    struct Numbers {
        // Every row's kind but NULL's when `kinds` is empty; the NULL rows then have a bit in `nulls`, when any.
        SQLiteTypedCell::Kind kind = SQLiteTypedCell::Kind::null;
        std::vector<std::uint64_t> nulls;
        std::vector<SQLiteTypedCell::Kind> kinds;  // each row's, when they are of more kinds than one and NULL
        // Each row's number in the fewest bytes all fit in: an integer, or a real that is exactly that over
        // `divisor` (0 for integers). Else in `wide`: each integer, or a real's bits.
        std::vector<std::int8_t> narrow1;
        std::vector<std::int16_t> narrow2;
        std::vector<std::int32_t> narrow4;
        double divisor = 0;
        std::vector<std::int64_t> wide;

        SQLiteTypedCell at(std::size_t row) const {
            SQLiteTypedCell cell;
            if (!kinds.empty())
                cell.kind = kinds[row];
            else
                cell.kind = !nulls.empty() && (nulls[row / 64] >> (row % 64) & 1) ? SQLiteTypedCell::Kind::null : kind;
            const std::int64_t number = !narrow1.empty()   ? narrow1[row]
                                        : !narrow2.empty() ? narrow2[row]
                                        : !narrow4.empty() ? narrow4[row]
                                                           : wide[row];
            if (cell.kind != SQLiteTypedCell::Kind::real)
                cell.integer = number;
            else
                cell.real = wide.empty() ? static_cast<double>(number) / divisor : std::bit_cast<double>(number);
            return cell;
        }
        // The values of a chunk's rows: each one's kind, and its integer or its real's bits (0 for another kind).
        static Numbers of(std::span<const SQLiteTypedCell::Kind> kinds, std::vector<std::int64_t> bits);
        // Makes the same as of() from the values noted one row after the other, weighing their form as they come
        // rather than in passes over them all once noted.
        class Noted;
        std::size_t bytes() const {
            return nulls.size() * sizeof(nulls[0]) + kinds.size() * sizeof(kinds[0]) + narrow1.size() +
                   narrow2.size() * sizeof(narrow2[0]) + narrow4.size() * sizeof(narrow4[0]) +
                   wide.size() * sizeof(wide[0]);
        }
    };
    // The divisors a real may be kept over, the smallest first.
    static constexpr std::array<double, 5> divisors = {1.0, 10.0, 100.0, 1000.0, 10000.0};

    // A column's different values in one chunk, as keys of groups: each once, with its hash
    // (SheetSQLGroupKeys::valueHash), and each row's value's place among them.
    struct Keys {
        static constexpr std::size_t mostValues = 256;
        std::vector<SQLiteTypedCell> values;  // texts held in `texts`
        std::vector<std::size_t> hashes;
        std::vector<std::uint8_t> codes;
        std::string texts;
        // The keys of a chunk's rows, one for each (texts copied); null when they are more than mostValues.
        // Not moved once made: the values' texts point into `texts`.
        static std::shared_ptr<const Keys> of(std::span<const SQLiteTypedCell> values);
        // The same from each row's number of a value, numbers told apart as values are here; valueOf(number)
        // gives the value and its hash.
        static std::shared_ptr<const Keys>
        ofNumbered(std::span<const std::uint32_t> numbers,
                   const std::function<std::pair<SQLiteTypedCell, std::size_t>(std::uint32_t)>& valueOf);
        std::size_t bytes() const {
            return values.size() * (sizeof(values[0]) + sizeof(hashes[0])) + codes.size() + texts.size();
        }
    };

    // The one table the queries of the process share.
    static SheetSQLParsedColumns& shared();

    // The values kept for `column` of each of `chunks` read as a column of `type` (null where none are), found at
    // once.
    std::vector<std::shared_ptr<const Numbers>> numbers(std::span<const std::shared_ptr<const SheetRowChunk>> chunks,
                                                        std::size_t column, SheetColumnType type);
    std::vector<std::shared_ptr<const Keys>> keys(std::span<const std::shared_ptr<const SheetRowChunk>> chunks,
                                                  std::size_t column, SheetColumnType type);
    // Values made from the cells of `column` of `chunk`, read as a column of `type`: its numbers or its keys.
    struct Made {
        std::shared_ptr<const SheetRowChunk> chunk;
        std::size_t column = 0;
        SheetColumnType type{};
        std::shared_ptr<const Numbers> numbers;
        std::shared_ptr<const Keys> keys;
    };
    // Keeps each of `made` in turn, dropping the least recently used entries (and those of chunks gone) until all
    // of them take at most `budgetBytes`. Under one lock: a query's threads each make the values of many chunks.
    void keep(std::span<const Made> made, std::size_t budgetBytes);

    // Drops the entries of chunks gone; call it where a sheet has just been let go.
    void dropGone();

    // The bytes the entries hold, and their count (for tests).
    std::size_t bytes() const;
    std::size_t entryCount() const;
    // Drops every entry.
    void clear();

    SheetSQLParsedColumns();
    ~SheetSQLParsedColumns();
    SheetSQLParsedColumns(const SheetSQLParsedColumns&) = delete;
    SheetSQLParsedColumns& operator=(const SheetSQLParsedColumns&) = delete;

private:
    template <typename Values>
    std::vector<std::shared_ptr<const Values>> find(std::span<const std::shared_ptr<const SheetRowChunk>> chunks,
                                                    std::size_t column, SheetColumnType type, bool keys);

    struct State;
    std::unique_ptr<State> state_;
};

class SheetSQLParsedColumns::Numbers::Noted {
public:
    explicit Noted(std::size_t rows = 0) { start(rows); }
    // Begins again for a chunk of `rows` rows.
    void start(std::size_t rows) {
        rows_ = rows;
        kinds_.resize(rows);
        bits_.resize(rows);
        scaled_.resize(rows);
        first_ = last_ = SQLiteTypedCell::Kind::null;
        oneKind_ = true;
        nulls_ = reals_ = integers_ = false;
        divisor_ = 0;
        least_ = most_ = scaledLeast_ = scaledMost_ = 0;
    }
    // Row `row`'s value; rows come in order, each once.
    void note(std::size_t row, const SQLiteTypedCell& value) {
        using Kind = SQLiteTypedCell::Kind;
        const Kind kind = value.kind;
        kinds_[row] = kind;
        if (kind == Kind::null) {
            nulls_ = true;
            bits_[row] = 0;
            scaled_[row] = 0;
            return;
        }
        if (first_ == Kind::null) first_ = kind;
        oneKind_ = oneKind_ && kind == first_;
        last_ = kind;
        if (kind == Kind::real) {
            reals_ = true;
            bits_[row] = std::bit_cast<std::int64_t>(value.real);
            std::int32_t scaled = 0;
            if (divisor_ < divisors.size() && !scaledExactly(value.real, divisors[divisor_], scaled))
                scaled = rescaled(row);
            scaled_[row] = scaled;
            scaledLeast_ = std::min<std::int64_t>(scaledLeast_, scaled);
            scaledMost_ = std::max<std::int64_t>(scaledMost_, scaled);
            return;
        }
        const std::int64_t number = kind == Kind::integer ? value.integer : 0;
        integers_ = integers_ || kind == Kind::integer;
        bits_[row] = number;
        scaled_[row] = 0;
        least_ = std::min(least_, number);
        most_ = std::max(most_, number);
    }
    // The values of the rows noted (every row of the chunk).
    Numbers finish();

private:
    // The smallest divisor past the one at hand over which every real noted up to `row` is kept exactly (none
    // past the last); their scaled forms and bounds made again over it. Row `row`'s own scaled form.
    std::int32_t rescaled(std::size_t row);

    std::size_t rows_ = 0;
    std::vector<SQLiteTypedCell::Kind> kinds_;
    std::vector<std::int64_t> bits_;    // each integer, or each real's bits (0 for another kind)
    std::vector<std::int32_t> scaled_;  // each real over divisors[divisor_] (0 for another kind)
    SQLiteTypedCell::Kind first_ = SQLiteTypedCell::Kind::null, last_ = SQLiteTypedCell::Kind::null;
    bool oneKind_ = true, nulls_ = false, reals_ = false, integers_ = false;
    std::size_t divisor_ = 0;  // divisors.size() once no divisor keeps every real
    std::int64_t least_ = 0, most_ = 0, scaledLeast_ = 0, scaledMost_ = 0;
};

}  // namespace zuva
