#include "core/sql/SheetSQLStreamedAggregate.h"
#include "core/sqlite/SQLiteSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetRowChunk.h"
#include "core/model/SheetRowSlab.h"
#include "core/model/SheetWholeSum.h"
#include "core/sql/SheetSQLParsedColumns.h"
#include "core/sql/SheetSQLReadAhead.h"
#include "core/sql/SheetSQLTable.h"
#include "core/sql/SheetSQLValueOrder.h"
#include "core/sqlite/SheetSQLError.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"

namespace zuva {
namespace {

using Function = SheetSQLStreamedAggregate::Function;
using Item = SheetSQLStreamedAggregate::Item;
using Key = SheetSQLGroupKeys::Key;

// The words and marks of a query, as far as the form read here needs: names (bare, or quoted in any of
// SQLite's three ways) and ( ) , * . ; — anything else ends the reading, and the query is not of the form.
struct Token {
    bool name = false;     // a bare or quoted name; otherwise a mark or a literal
    bool quoted = false;   // a quoted name is never a keyword
    bool literal = false;  // a number or a string, as written
    std::string text;
};

bool isNameByte(char c, bool first) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (!first && ((c >= '0' && c <= '9') || c == '$'));
}

std::optional<std::vector<Token>> tokens(std::string_view sql) {
    std::vector<Token> found;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            ++i;
        } else if (isNameByte(c, true)) {
            const std::size_t start = i;
            while (i < sql.size() && isNameByte(sql[i], false)) ++i;
            found.push_back({true, false, false, std::string(sql.substr(start, i - start))});
        } else if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string name;
            for (++i;; ++i) {
                if (i >= sql.size()) return std::nullopt;
                if (sql[i] == close) {
                    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                        name += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                name += sql[i];
            }
            ++i;
            found.push_back({true, true, false, std::move(name)});
        } else if (c == '\'') {
            const std::size_t start = i;
            for (++i;; ++i) {
                if (i >= sql.size()) return std::nullopt;
                if (sql[i] == '\'') {
                    if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            ++i;
            found.push_back({false, false, true, std::string(sql.substr(start, i - start))});
        } else if (c >= '0' && c <= '9') {
            // Decimal digits with a fraction and an exponent; anything else (hexadecimal) is not read here.
            const std::size_t start = i;
            const auto digits = [&] {
                while (i < sql.size() && sql[i] >= '0' && sql[i] <= '9') ++i;
            };
            digits();
            if (i < sql.size() && sql[i] == '.') {
                ++i;
                digits();
            }
            if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
                ++i;
                if (i < sql.size() && (sql[i] == '+' || sql[i] == '-')) ++i;
                if (i >= sql.size() || sql[i] < '0' || sql[i] > '9') return std::nullopt;
                digits();
            }
            if (i < sql.size() && isNameByte(sql[i], false)) return std::nullopt;
            found.push_back({false, false, true, std::string(sql.substr(start, i - start))});
        } else if (const auto two = sql.substr(i, 2);
                   two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "==") {
            found.push_back({false, false, false, std::string(two)});
            i += 2;
        } else if (std::string_view("(),*.;=<>-").find(c) != std::string_view::npos) {
            found.push_back({false, false, false, std::string(1, c)});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return found;
}

class Reader {
public:
    Reader(std::vector<Token> tokens, const std::vector<SheetColumnSchema>& columns)
        : tokens_(std::move(tokens)), columns_(columns) {}

    bool atEnd() const { return at_ >= tokens_.size(); }
    bool keyword(std::string_view word) {
        if (atEnd() || !tokens_[at_].name || tokens_[at_].quoted || !same(tokens_[at_].text, word)) return false;
        ++at_;
        return true;
    }
    bool mark(std::string_view text) {
        if (atEnd() || tokens_[at_].name || tokens_[at_].literal || tokens_[at_].text != text) return false;
        ++at_;
        return true;
    }
    bool mark(char c) { return mark(std::string_view(&c, 1)); }
    // A comparison's operator, written one way for each meaning.
    std::optional<std::string> comparison() {
        static constexpr std::pair<std::string_view, std::string_view> operators[] = {
            {"=", "="}, {"==", "="}, {"<>", "<>"}, {"!=", "<>"}, {"<", "<"}, {"<=", "<="}, {">", ">"}, {">=", ">="}};
        for (const auto& [written, meant] : operators)
            if (mark(written)) return std::string(meant);
        return std::nullopt;
    }
    // A number, a negative one, or a string, as written.
    std::optional<std::string> literal() {
        const std::size_t start = at_;
        const bool negative = mark('-');
        if (atEnd() || !tokens_[at_].literal || (negative && tokens_[at_].text[0] == '\'')) {
            at_ = start;
            return std::nullopt;
        }
        return (negative ? "-" : "") + tokens_[at_++].text;
    }
    std::optional<std::string> name() {
        if (atEnd() || !tokens_[at_].name) return std::nullopt;
        return tokens_[at_++].text;
    }
    // A column of the sheet, bare or as sheet.column.
    std::optional<std::size_t> column() {
        const std::size_t start = at_;
        auto first = name();
        if (first && mark('.')) {
            if (!same(*first, "sheet")) return std::nullopt;
            first = name();
        }
        if (first)
            for (std::size_t c = 0; c < columns_.size(); ++c)
                if (same(columns_[c].name, *first)) return c;
        at_ = start;
        return std::nullopt;
    }
    // A bare or quoted name not followed by ( or . (so no function and no column of a table).
    std::optional<std::string> aliasName() {
        if (atEnd() || !tokens_[at_].name) return std::nullopt;
        if (at_ + 1 < tokens_.size() && !tokens_[at_ + 1].name && !tokens_[at_ + 1].literal &&
            (tokens_[at_ + 1].text == "(" || tokens_[at_ + 1].text == "."))
            return std::nullopt;
        return tokens_[at_++].text;
    }
    // Steps back over the last token read.
    void back() { --at_; }
    // Whether the next token is a bare word that ends an item (so no alias).
    bool nextIsClause() const {
        if (atEnd() || !tokens_[at_].name || tokens_[at_].quoted) return false;
        for (const char* word : {"FROM", "GROUP", "ORDER", "WHERE", "HAVING", "LIMIT", "WINDOW"})
            if (same(tokens_[at_].text, word)) return true;
        return false;
    }

    // SQLite compares names without regard to ASCII case.
    static bool same(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(std::min<std::size_t>(a.size(), 1 << 30))) == 0;
    }

private:
    std::vector<Token> tokens_;
    const std::vector<SheetColumnSchema>& columns_;
    std::size_t at_ = 0;
};

std::optional<Function> aggregate(std::string_view name) {
    static constexpr std::pair<std::string_view, Function> names[] = {
        {"count", Function::count}, {"sum", Function::sum}, {"total", Function::total},
        {"avg", Function::avg},     {"min", Function::min}, {"max", Function::max}};
    for (const auto& [word, function] : names)
        if (Reader::same(name, word)) return function;
    return std::nullopt;
}

std::string sheetColumn(std::string_view name) {
    return "sheet." + SQLiteSchema::quotedIdentifier(name);
}

std::string functionName(Function function) {
    switch (function) {
        case Function::key: return "";
        case Function::countAll:
        case Function::count: return "count";
        case Function::sum: return "sum";
        case Function::total: return "total";
        case Function::avg: return "avg";
        case Function::min: return "min";
        case Function::max: return "max";
    }
    return "";
}

// An item of the list, or a term of the ORDER BY: a column, an aggregate of one, or such an aggregate rounded;
// with the item written out in full. No item when the tokens are none of these.
std::pair<std::optional<Item>, std::string> readItem(Reader& reader, const std::vector<SheetColumnSchema>& columns) {
    Item item;
    item.function = Function::key;
    if (const auto column = reader.column()) {
        item.column = *column;
        return {item, sheetColumn(columns[*column].name)};
    }
    auto name = reader.name();
    if (name && Reader::same(*name, "round") && reader.mark('(')) {
        item.rounded = true;
        name = reader.name();
    }
    const auto function = name ? aggregate(*name) : std::nullopt;
    if (!function || !reader.mark('(')) return {};
    item.function = *function;
    std::string text;
    if (*function == Function::count && reader.mark('*')) {
        item.function = Function::countAll;
        text = "count(*)";
    } else {
        const auto column = reader.column();
        if (!column) return {};
        item.column = *column;
        text = functionName(*function) + "(" + sheetColumn(columns[*column].name) + ")";
    }
    if (!reader.mark(')')) return {};
    if (item.rounded) {
        if (reader.mark(',')) {
            auto digits = reader.literal();
            if (!digits) return {};
            item.digits = std::move(*digits);
        }
        if (!reader.mark(')')) return {};
        text = "round(" + text + (item.digits.empty() ? "" : ", " + item.digits) + ")";
    }
    return {item, text};
}

SQLiteTypedCell nullCell() {
    return {};
}

// How many of the items are not keys: each has a State in each group.
std::size_t aggregateCount(const std::vector<Item>& items) {
    return static_cast<std::size_t>(
        std::ranges::count_if(items, [](const Item& item) { return item.function != Function::key; }));
}

// Visits the rows at positions [begin, end) of `rows`, visit(position - begin, row), in storage order: the rows a
// sorted order names lie scattered, and are read much faster one after the other where they lie. Return false to
// stop.
template <typename Visit>
void forEachRowWhereItLies(const SheetOrderedRows& rows, std::size_t begin, std::size_t end, Visit&& visit) {
    std::vector<std::uint64_t> places(end - begin);
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = (std::uint64_t{rows.storageIndex(begin + i)} << 32) | i;
    if (!std::ranges::is_sorted(places)) {
        // By the storage index in the high half, a digit at a time from the lowest.
        constexpr unsigned digitBits = 11;
        constexpr std::size_t digits = std::size_t{1} << digitBits;
        const unsigned indexBits = static_cast<unsigned>(std::bit_width(rows.storageRowCount()));
        std::vector<std::uint64_t> sorted(places.size());
        std::vector<std::size_t> starts(digits);
        for (unsigned shift = 32; shift < 32 + indexBits; shift += digitBits) {
            std::ranges::fill(starts, 0);
            for (const std::uint64_t place : places) ++starts[(place >> shift) & (digits - 1)];
            std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
            for (const std::uint64_t place : places) sorted[starts[(place >> shift) & (digits - 1)]++] = place;
            places.swap(sorted);
        }
    }
    constexpr std::size_t block = SheetOrderedRows::blockRows;
    std::uint32_t indices[block];
    SheetRowView views[block];
    for (std::size_t from = 0; from < places.size(); from += block) {
        const std::size_t count = std::min(block, places.size() - from);
        for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(places[from + i] >> 32);
        rows.storage().rowsAt(std::span(indices, count), std::span(views, count));
        for (std::size_t i = 0; i < count; ++i)
            if (!visit(static_cast<std::uint32_t>(places[from + i]), views[i])) return;
    }
}

// `count` items, uninitialised, in huge pages where they are many (LargeBufferAllocator): their pages fault in a few
// at a time as the threads write them.
template <typename T>
class LargeBuffer {
public:
    explicit LargeBuffer(std::size_t count)
        : count_(count), data_(count ? LargeBufferAllocator<T>().allocate(count) : nullptr) {}
    ~LargeBuffer() {
        if (data_) LargeBufferAllocator<T>().deallocate(data_, count_);
    }
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    T& operator[](std::size_t at) const { return data_[at]; }
    // Gives the items back before the buffer goes.
    void reset() {
        if (data_) LargeBufferAllocator<T>().deallocate(std::exchange(data_, nullptr), count_);
    }

private:
    std::size_t count_;
    T* data_;
};

// Each shown row's key and reals, one row after the other in the rows' order: a row's are written at once where the
// rows lie scattered, and side by side they meet one line of memory, or two, rather than one in each of two arrays.
class ShownRows {
public:
    ShownRows(std::size_t rows, std::size_t reals)
        : stride_(reals > 0 ? sizeof(std::uint32_t) + reals * sizeof(double) : 0), bytes_(rows * stride_) {}

    std::uint32_t key(std::size_t row) const {
        std::uint32_t key;
        std::memcpy(&key, at(row), sizeof key);
        return key;
    }
    void setKey(std::size_t row, std::uint32_t key) const { std::memcpy(at(row), &key, sizeof key); }
    double real(std::size_t row, std::size_t slot) const {
        double real;
        std::memcpy(&real, at(row) + sizeof(std::uint32_t) + slot * sizeof(double), sizeof real);
        return real;
    }
    void setReal(std::size_t row, std::size_t slot, double real) const {
        std::memcpy(at(row) + sizeof(std::uint32_t) + slot * sizeof(double), &real, sizeof real);
    }
    // Asks memory for the row's place, before it is written.
    void prefetch(std::size_t row) const {
        __builtin_prefetch(at(row), 1);
        __builtin_prefetch(at(row) + stride_ - 1, 1);
    }

private:
    std::byte* at(std::size_t row) const { return &bytes_[row * stride_]; }

    std::size_t stride_;
    LargeBuffer<std::byte> bytes_;
};

// A row's key in Part::keyOfRow when the row does not meet the WHERE.
constexpr std::uint32_t skipped = UINT32_MAX;

// Adds the reals of the shown rows [first, last) of `rows`, whose keys are their groups by now, to their groups' sums,
// `reals` for each group from `sums` on, in the rows' order. The one pass over the rows no other core can share, so
// kept lean: out of the caller's body, where the compiler kept its values in memory, and with the look for a
// cancellation between calls (over five million rows 24 ms before, 19 then, and the keys made groups beforehand on
// every core, a few ms less).
[[gnu::noinline]] void addInRowOrder(const ShownRows& rows, std::size_t first, std::size_t last, std::size_t reals,
                                     double* sums) {
    for (std::size_t p = first; p < last; ++p) {
        const std::uint32_t group = rows.key(p);
        if (group == skipped) continue;
        double* into = &sums[group * reals];
        for (std::size_t r = 0; r < reals; ++r)
            if (const double value = rows.real(p, r); !std::isnan(value)) into[r] += value;
    }
}

// The most the values kept for a sheet's columns between queries take: this share of its text.
constexpr std::size_t parsedShare = 6;

// One step of a sum, total or average over an integer, or over a real.
template <typename State>
void addInteger(State& state, std::int64_t integer) {
    ++state.count;
    state.realSum += static_cast<double>(integer);
    if (!state.approximate && !state.overflow && __builtin_add_overflow(state.integerSum, integer, &state.integerSum))
        state.approximate = state.overflow = true;
}
template <typename State>
void addReal(State& state, double real) {
    ++state.count;
    state.realSum += real;
    state.approximate = true;
}

}  // namespace

struct SheetSQLStreamedAggregate::Part {
    SheetRows rows;  // what the keys' and cells' texts point into, unless the caller keeps them
    // Each key the part's rows hold, one after the other: equal keys of another kind (the integer and the real
    // -2^63) apart, for a group's key is the one of a certain row.
    std::vector<SQLiteTypedCell> keys;
    std::vector<std::size_t> hashes;
    std::vector<std::uint32_t> rowsOfKey;  // how many of the rows hold each key
    std::size_t rowCount = 0;
    // For each row, the value of each argument column, then its key's place in `keys`: in memory earlier parts
    // used, so that their pages need not fault in again.
    std::shared_ptr<SheetRowSlab> memory;
    SheetSQLReadAhead::Cell* cells = nullptr;
    std::uint32_t* keyOfRow = nullptr;
};

struct SheetSQLStreamedAggregate::RowReader {
    explicit RowReader(const SheetSQLStreamedAggregate& aggregate)
        : aggregate(aggregate), key(aggregate.keys_.size()), keyValues(key.size()),
          numbers(aggregate.arguments_.size()), recentCells(key.size() == 1 ? 1024 : 0) {
        for (const Condition& condition : aggregate.conditions_) {
            SQLiteTypedCell value = condition.value;
            if (value.kind == SQLiteTypedCell::Kind::text) value.text = condition.text;
            const std::string_view op = condition.comparison;
            // Bit 0: less, bit 1: equal, bit 2: greater.
            const int matches = op == "=" ? 2 : op == "<>" ? 5 : op == "<" ? 1 : op == "<=" ? 3 : op == ">" ? 4 : 6;
            literals.emplace_back(value, matches);
        }
    }

    SQLiteTypedCell stored(const SheetRowView& row, std::size_t column) {
        const std::string_view cell = column < row.size() ? row[column] : std::string_view{};
        return values.stored(aggregate.affinities_[column], SQLiteTypedCell::of(aggregate.columns_[column].inferredType,
                                                                                cell, SQLiteBindingRules::query));
    }
    // Whether the row meets every condition: a comparison with NULL is no match.
    bool meets(const SheetRowView& row) {
        for (std::size_t c = 0; c < literals.size(); ++c) {
            const SQLiteTypedCell cell = stored(row, aggregate.conditions_[c].column);
            const auto& [value, matches] = literals[c];
            if (cell.kind == SQLiteTypedCell::Kind::null || value.kind == SQLiteTypedCell::Kind::null) return false;
            const int order = SheetSQLValueOrder::compare(cell, value);
            if (!(matches & (order < 0 ? 1 : order == 0 ? 2 : 4))) return false;
        }
        return true;
    }
    // The number of the row's key among `keys` (each key's values one after the other, their hashes in `hashes`),
    // added when new. Equal keys of another kind (the integer and the real -2^63) are apart.
    std::uint32_t keyOf(const SheetRowView& row, std::vector<SQLiteTypedCell>& keys, std::vector<std::size_t>& hashes) {
        if (key.size() == 1) {
            // A lone key is its cell's value, so the same short cell has the same number: found by its bytes
            // among those met lately, without reading it as a value, hashing the value and looking it up. The
            // numbers met are among `keys`: met for other keys, they are forgotten.
            const std::size_t column = aggregate.keys_[0];
            const std::string_view cell = column < row.size() ? row[column] : std::string_view{};
            if (&keys != recentKeys) {
                std::ranges::fill(recentCells, RecentCell{});
                recentKeys = &keys;
            }
            if (cell.empty() || cell.size() > 16) return numberOfCell(row, column, keys, hashes);
            RecentCell seen;
            seen.size = static_cast<std::uint32_t>(cell.size());
            if (cell.size() >= 8) {
                std::memcpy(&seen.head, cell.data(), 8);
                std::memcpy(&seen.tail, cell.data() + cell.size() - 8, 8);
            } else if (cell.size() >= 4) {
                std::uint32_t head, tail;
                std::memcpy(&head, cell.data(), 4);
                std::memcpy(&tail, cell.data() + cell.size() - 4, 4);
                seen.head = head;
                seen.tail = tail;
            } else {
                seen.head = static_cast<unsigned char>(cell[0]) |
                            static_cast<unsigned char>(cell[cell.size() / 2]) << 8 |
                            static_cast<unsigned char>(cell[cell.size() - 1]) << 16;
            }
            RecentCell& recent =
                recentCells[SheetSQLGroupKeys::mixed(seen.head ^ seen.tail * 0xBF58476D1CE4E5B9ULL ^ seen.size) >>
                            (64 - std::countr_zero(recentCells.size()))];
            if (recent.size == seen.size && recent.head == seen.head && recent.tail == seen.tail) return recent.key;
            seen.key = numberOfCell(row, column, keys, hashes);
            recent = seen;
            return seen.key;
        }
        for (std::size_t k = 0; k < key.size(); ++k) key[k] = stored(row, aggregate.keys_[k]);
        return numberOfKey(SheetSQLGroupKeys::hashOf(key), keys, hashes);
    }
    std::uint32_t numberOfCell(const SheetRowView& row, std::size_t column, std::vector<SQLiteTypedCell>& keys,
                               std::vector<std::size_t>& hashes) {
        key[0] = stored(row, column);
        return numberOfKey(SheetSQLGroupKeys::hashOf(key), keys, hashes);
    }
    // The same for row `row` of the chunk findKept() last found.
    std::uint32_t parsedKeyOf(std::size_t row, std::vector<SQLiteTypedCell>& keys, std::vector<std::size_t>& hashes) {
        if (key.size() == 1) {
            const SheetSQLParsedColumns::Keys& values = *keyValues[0];
            const std::uint8_t code = values.codes[row];
            if (keyOfCode[code] == skipped) {
                key[0] = values.values[code];
                keyOfCode[code] = numberOfKey(values.hashes[code], keys, hashes);
            }
            return keyOfCode[code];
        }
        std::size_t hash = 0;
        for (std::size_t k = 0; k < key.size(); ++k) {
            const std::uint8_t code = keyValues[k]->codes[row];
            key[k] = keyValues[k]->values[code];
            hash = SheetSQLGroupKeys::nextHash(hash, keyValues[k]->hashes[code]);
        }
        return numberOfKey(hash, keys, hashes);
    }
    // Finds the values kept of `chunks` for findKept().
    void lookUpKept(std::span<const std::shared_ptr<const SheetRowChunk>> chunks) {
        SheetSQLParsedColumns& kept = SheetSQLParsedColumns::shared();
        const auto& columns = aggregate.columns_;
        keptKeys.resize(key.size());
        for (std::size_t k = 0; k < key.size(); ++k)
            keptKeys[k] = kept.keys(chunks, aggregate.keys_[k], columns[aggregate.keys_[k]].inferredType);
        keptNumbers.resize(numbers.size());
        for (std::size_t a = 0; a < numbers.size(); ++a) {
            const std::size_t column = aggregate.arguments_[a];
            keptNumbers[a] = kept.numbers(chunks, column, columns[column].inferredType);
        }
    }
    // Whether the values of the columns the answer reads are kept for chunk `chunk` of those lookUpKept() was
    // given (keyValues, numbers). The keys' values are added to `held`, which keeps their texts.
    bool findKept(std::size_t chunk, std::vector<std::shared_ptr<const SheetSQLParsedColumns::Keys>>& held) {
        for (std::size_t k = 0; k < key.size(); ++k)
            if (!(keyValues[k] = keptKeys[k][chunk])) return false;
        for (std::size_t a = 0; a < numbers.size(); ++a)
            if (!(numbers[a] = keptNumbers[a][chunk])) return false;
        held.insert(held.end(), keyValues.begin(), keyValues.end());
        std::ranges::fill(keyOfCode, skipped);
        return true;
    }
    // Begins to note the values of a chunk of `rowCount` rows as they are read (note()), to keep them once every
    // row has been (makeNoted(), then keepMade()).
    void startNoting(std::size_t rowCount) {
        notedKeys.resize(rowCount);
        hiddenKeys.clear();
        hiddenHashes.clear();
        hiddenIndex = {};
        notedNumbers.resize(numbers.size());
        for (auto& noted : notedNumbers) noted.start(rowCount);
    }
    void note(std::size_t row, std::size_t argument, const SQLiteTypedCell& value) {
        notedNumbers[argument].note(row, value);
    }
    // Notes the values of row `row` of the chunk, `shown` not: its key is numbered apart when no shown row has had
    // it, so that it makes no group.
    void noteHidden(const SheetRowView& shown, std::size_t row, const std::vector<SQLiteTypedCell>& keys) {
        const std::size_t width = key.size();
        for (std::size_t k = 0; k < width; ++k) key[k] = stored(shown, aggregate.keys_[k]);
        const std::size_t hash = SheetSQLGroupKeys::hashOf(key);
        std::optional<std::uint32_t> found = index.find(hash, [&](std::uint32_t at) { return isKey(keys, at); });
        if (!found)
            if (const auto hidden = hiddenIndex.find(hash, [&](std::uint32_t at) { return isKey(hiddenKeys, at); }))
                found = hiddenKey | *hidden;
        if (!found) {
            const auto hidden = static_cast<std::uint32_t>(hiddenHashes.size());
            hiddenIndex.add(hash, hidden);
            found = hiddenKey | hidden;
            hiddenKeys.insert(hiddenKeys.end(), key.begin(), key.end());
            hiddenHashes.push_back(hash);
        }
        notedKeys[row] = *found;
        for (std::size_t a = 0; a < numbers.size(); ++a) note(row, a, stored(shown, aggregate.arguments_[a]));
    }
    // Makes the values noted of every row of `chunk` into values to keep (`made`, kept at once by keepMade()), its
    // keys' numbers among `keys` (hashes in `hashes`); keys of too many values in one chunk are not kept.
    void makeNoted(const std::shared_ptr<const SheetRowChunk>& chunk, const std::vector<SQLiteTypedCell>& keys,
                   const std::vector<std::size_t>& hashes) {
        const auto& columns = aggregate.columns_;
        const std::size_t rowCount = notedKeys.size(), width = key.size();
        const auto keyOf = [&](std::uint32_t number) {
            return number & hiddenKey ? Key(hiddenKeys).subspan((number & ~hiddenKey) * width, width)
                                      : Key(keys).subspan(number * width, width);
        };
        const auto add = [&](std::size_t column, std::shared_ptr<const SheetSQLParsedColumns::Numbers> madeNumbers,
                             std::shared_ptr<const SheetSQLParsedColumns::Keys> madeKeys) {
            made.push_back({chunk, column, columns[column].inferredType, std::move(madeNumbers), std::move(madeKeys)});
        };
        if (width == 1) {
            // Keys of one column are numbered as their values are told apart: a number is a value.
            if (auto madeKeys = SheetSQLParsedColumns::Keys::ofNumbered(notedKeys, [&](std::uint32_t number) {
                    return std::pair(keyOf(number)[0],
                                     number & hiddenKey ? hiddenHashes[number & ~hiddenKey] : hashes[number]);
                }))
                add(aggregate.keys_[0], nullptr, std::move(madeKeys));
        } else {
            std::vector<SQLiteTypedCell> values(rowCount);
            for (std::size_t k = 0; k < width; ++k) {
                for (std::size_t r = 0; r < rowCount; ++r) values[r] = keyOf(notedKeys[r])[k];
                if (auto madeKeys = SheetSQLParsedColumns::Keys::of(values))
                    add(aggregate.keys_[k], nullptr, std::move(madeKeys));
            }
        }
        for (std::size_t a = 0; a < numbers.size(); ++a)
            add(aggregate.arguments_[a],
                std::make_shared<const SheetSQLParsedColumns::Numbers>(notedNumbers[a].finish()), nullptr);
    }
    // Keeps the values made so far within `budgetBytes`.
    void keepMade(std::size_t budgetBytes) {
        if (made.empty()) return;
        SheetSQLParsedColumns::shared().keep(made, budgetBytes);
        made.clear();
    }
    // Whether key `at` of `keys` is the very key at hand, value for value: equal keys of another kind (the integer
    // and the real -2^63) are apart.
    bool isKey(const std::vector<SQLiteTypedCell>& keys, std::size_t at) const {
        const std::size_t width = key.size();
        for (std::size_t k = 0; k < width; ++k)
            if (!SQLiteTypedCell::identical(keys[at * width + k], key[k])) return false;
        return true;
    }
    std::uint32_t numberOfKey(std::size_t hash, std::vector<SQLiteTypedCell>& keys, std::vector<std::size_t>& hashes) {
        std::optional<std::uint32_t> found = index.find(hash, [&](std::uint32_t at) { return isKey(keys, at); });
        if (!found) {
            found = static_cast<std::uint32_t>(hashes.size());
            keys.insert(keys.end(), key.begin(), key.end());
            hashes.push_back(hash);
            index.add(hash, *found);
        }
        return *found;
    }

    const SheetSQLStreamedAggregate& aggregate;
    SheetSQLStoredValue values;                             // this thread's own
    std::vector<std::pair<SQLiteTypedCell, int>> literals;  // each condition's value, and the orders that match
    std::vector<SQLiteTypedCell> key;
    SheetSQLGroupKeys::GroupIndex index;
    // The values findKept() found for the chunk at hand, and the key's number of each of a lone key column's values.
    std::vector<std::shared_ptr<const SheetSQLParsedColumns::Keys>> keyValues;
    std::vector<std::shared_ptr<const SheetSQLParsedColumns::Numbers>> numbers;
    std::array<std::uint32_t, SheetSQLParsedColumns::Keys::mostValues> keyOfCode{};
    std::vector<std::vector<std::shared_ptr<const SheetSQLParsedColumns::Keys>>> keptKeys;
    std::vector<std::vector<std::shared_ptr<const SheetSQLParsedColumns::Numbers>>> keptNumbers;
    // The values noted of the chunk at hand: each row's key's number, each argument's values; the keys of rows not
    // shown that no shown row has had, numbered from hiddenKey on.
    static constexpr std::uint32_t hiddenKey = std::uint32_t{1} << 31;
    std::vector<std::uint32_t> notedKeys;
    std::vector<SQLiteTypedCell> hiddenKeys;
    std::vector<std::size_t> hiddenHashes;
    SheetSQLGroupKeys::GroupIndex hiddenIndex;
    std::vector<SheetSQLParsedColumns::Numbers::Noted> notedNumbers;
    std::vector<SheetSQLParsedColumns::Made> made;  // not yet kept
    // The cells of a lone key column of 16 bytes at most met lately, by their bytes (the first and last eight, or
    // four, or three bytes of a shorter one), with their keys' numbers.
    struct RecentCell {
        std::uint64_t head = 0, tail = 0;
        std::uint32_t size = 0;  // 0: none
        std::uint32_t key = 0;
    };
    std::vector<RecentCell> recentCells;
    const std::vector<SQLiteTypedCell>* recentKeys = nullptr;  // the keys their numbers are among
};

SheetSQLStreamedAggregate::SheetSQLStreamedAggregate(std::vector<SheetColumnSchema> columns, std::vector<Item> items,
                                                     std::vector<std::size_t> keys, std::vector<Condition> conditions,
                                                     std::vector<Ordering> ordering, std::string canonicalSQL)
    : columns_(std::move(columns)), items_(std::move(items)), keys_(std::move(keys)),
      conditions_(std::move(conditions)), ordering_(std::move(ordering)), canonicalSQL_(std::move(canonicalSQL)),
      keyValues_(keys_.size()), states_(aggregateCount(items_)), bests_(aggregateCount(items_)),
      shownKeys_(keys_.size()) {
    std::size_t states = 0;
    for (const Item& item : items_) stateOf_.push_back(item.function == Function::key ? SIZE_MAX : states++);
    for (const auto& column : columns_) affinities_.push_back(SheetSQLStoredValue::affinity(column.inferredType));
    for (const Item& item : items_) {
        int slot = -1;
        if (item.function != Function::key && item.function != Function::countAll) {
            const auto found = std::ranges::find(arguments_, item.column);
            slot = static_cast<int>(found - arguments_.begin());
            if (found == arguments_.end()) arguments_.push_back(item.column);
        }
        argumentOf_.push_back(slot);
    }
    // SQLite steps each different aggregate once, in the order they first appear.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const auto same = [&](const Item& other) {
            return other.function == item.function && other.column == item.column;
        };
        if ((item.function == Function::min || item.function == Function::max) &&
            std::find_if(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(i), same) ==
                items_.begin() + static_cast<std::ptrdiff_t>(i))
            lastMinMax_ = static_cast<int>(i);
    }
    // Without a GROUP BY the whole sheet is one group, there even when it has no rows.
    if (keys_.empty()) {
        index_.add(SheetSQLGroupKeys::hashOf({}), 0);
        keyValues_.resize(1);
        states_.resize(1);
        if (lastMinMax_ >= 0) bests_.resize(1);
        shownKeys_.resize(1);
        keyShown_.resize(1);
        groupCount_ = 1;
    }
}

std::unique_ptr<SheetSQLStreamedAggregate>
SheetSQLStreamedAggregate::parse(std::string_view sql, const std::vector<SheetColumnSchema>& columns) {
    auto found = tokens(sql);
    if (!found) return nullptr;
    Reader reader(std::move(*found), columns);
    if (!reader.keyword("SELECT")) return nullptr;
    std::vector<Item> items;
    std::vector<std::string> texts, aliases;
    do {
        auto [item, text] = readItem(reader, columns);
        if (!item) return nullptr;
        // An alias names the result column, and the item in the ORDER BY.
        std::string alias;
        if (reader.keyword("AS")) {
            const auto name = reader.name();
            if (!name) return nullptr;
            alias = *name;
        } else if (!reader.nextIsClause()) {
            alias = reader.name().value_or("");
        }
        items.push_back(std::move(*item));
        texts.push_back(std::move(text));
        aliases.push_back(std::move(alias));
    } while (reader.mark(','));
    if (!reader.keyword("FROM") || !reader.keyword("sheet")) return nullptr;
    std::vector<Condition> conditions;
    if (reader.keyword("WHERE")) {
        do {
            Condition condition;
            const auto column = reader.column();
            auto comparison = column ? reader.comparison() : std::nullopt;
            auto literal = comparison ? reader.literal() : std::nullopt;
            if (!literal) return nullptr;
            condition.column = *column;
            condition.comparison = std::move(*comparison);
            condition.literal = std::move(*literal);
            conditions.push_back(std::move(condition));
        } while (reader.keyword("AND"));
    }
    std::vector<std::size_t> keys;
    if (reader.keyword("GROUP")) {
        if (!reader.keyword("BY")) return nullptr;
        do {
            const auto column = reader.column();
            if (!column) return nullptr;
            keys.push_back(*column);
        } while (reader.mark(','));
    }
    std::string sqlText = "SELECT ";
    for (std::size_t i = 0; i < texts.size(); ++i) sqlText += (i ? ", " : "") + texts[i];
    sqlText += " FROM sheet";
    for (std::size_t i = 0; i < conditions.size(); ++i)
        sqlText += (i ? " AND " : " WHERE ") + sheetColumn(columns[conditions[i].column].name) + " " +
                   conditions[i].comparison + " " + conditions[i].literal;
    for (std::size_t i = 0; i < keys.size(); ++i)
        sqlText += (i ? ", " : " GROUP BY ") + sheetColumn(columns[keys[i]].name);
    // Each term of the ORDER BY names an item: by its alias first, as SQLite reads a bare name there, else as
    // written in the list. The canonical query writes the item out in full.
    std::vector<Ordering> ordering;
    if (reader.keyword("ORDER")) {
        if (keys.empty() || !reader.keyword("BY")) return nullptr;
        do {
            std::optional<std::size_t> named;
            if (const auto name = reader.aliasName()) {
                for (std::size_t i = 0; i < aliases.size() && !named; ++i)
                    if (!aliases[i].empty() && Reader::same(aliases[i], *name)) named = i;
                if (!named) reader.back();
            }
            if (!named) {
                const auto [item, text] = readItem(reader, columns);
                if (!item) return nullptr;
                const auto same = std::ranges::find(texts, text);
                if (same == texts.end()) return nullptr;
                named = static_cast<std::size_t>(same - texts.begin());
            }
            const bool descending = !reader.keyword("ASC") && reader.keyword("DESC");
            sqlText += (ordering.empty() ? " ORDER BY " : ", ") + texts[*named] + (descending ? " DESC" : "");
            ordering.push_back({*named, descending});
        } while (reader.mark(','));
    }
    reader.mark(';');
    if (!reader.atEnd()) return nullptr;
    for (const Item& item : items) {
        // A column outside the keys would come from one row of each group; a sum of text follows rules of its own.
        if (item.function == Function::key && std::ranges::find(keys, item.column) == keys.end()) return nullptr;
        const bool sums =
            item.function == Function::sum || item.function == Function::total || item.function == Function::avg;
        if (sums &&
            SheetSQLStoredValue::affinity(columns[item.column].inferredType) == SheetSQLStoredValue::Affinity::text)
            return nullptr;
    }
    return std::make_unique<SheetSQLStreamedAggregate>(columns, std::move(items), std::move(keys),
                                                       std::move(conditions), std::move(ordering), std::move(sqlText));
}

bool SheetSQLStreamedAggregate::answersInKeyOrder() const {
    if (std::ranges::any_of(items_, &Item::rounded)) return false;
    if (ordering_.empty()) return true;
    if (ordering_.size() != keys_.size()) return false;
    for (std::size_t i = 0; i < ordering_.size(); ++i) {
        const Item& item = items_[ordering_[i].item];
        if (ordering_[i].descending || item.function != Function::key || item.column != keys_[i]) return false;
    }
    return true;
}

void SheetSQLStreamedAggregate::setConditionValue(std::size_t condition, SQLiteTypedCell value) {
    Condition& held = conditions_.at(condition);
    held.text.assign(value.text);
    value.text = {};
    held.value = value;
}

std::vector<char> SheetSQLStreamedAggregate::columnsRead() const {
    std::vector<char> read(columns_.size(), 0);
    for (const std::size_t column : keys_) read[column] = 1;
    for (const std::size_t column : arguments_) read[column] = 1;
    for (const Condition& condition : conditions_) read[condition.column] = 1;
    return read;
}

std::size_t SheetSQLStreamedAggregate::bytesPerRowTaken() const {
    // The cells and the key of each row, its key's count of rows (one for each row at most), and its place while
    // the part is put in storage order (twice).
    return arguments_.size() * sizeof(SheetSQLReadAhead::Cell) + 2 * sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);
}

SheetSQLStreamedAggregate::Part SheetSQLStreamedAggregate::group(const SheetOrderedRows& rows, std::size_t begin,
                                                                 std::size_t end, bool pooled) const {
    Part part;
    end = std::min(end, rows.rowCount());
    begin = std::min(begin, end);
    const std::size_t width = keys_.size(), count = end - begin, argumentCount = arguments_.size();
    part.rowCount = count;
    RowReader reader(*this);
    const bool mayBeTooLarge = rows.storage().rowTextBytesBound() > SheetSQLTable::largestRowBytes;
    if (width == 0 && argumentCount == 0 && conditions_.empty()) {
        // Nothing of a row is read (counts of rows only): the part's rows are one key's, and fold() adds their number.
        if (mayBeTooLarge)
            forEachRowWhereItLies(rows, begin, end, [&](std::size_t, const SheetRowView& row) {
                if (row.textBytesExceed(SheetSQLTable::largestRowBytes))
                    throw Declined("A row is too large to be read in parts.");
                return true;
            });
        return part;
    }
    // Every entry is written before it is read.
    const std::size_t cellBytes = count * argumentCount * sizeof(SheetSQLReadAhead::Cell);
    const std::size_t bytes = cellBytes + count * sizeof(std::uint32_t);
    part.memory = pooled ? SheetRowSlab::reused(bytes) : std::make_shared<SheetRowSlab>(bytes, true);
    part.cells = reinterpret_cast<SheetSQLReadAhead::Cell*>(part.memory->allocate(cellBytes));
    part.keyOfRow = reinterpret_cast<std::uint32_t*>(part.memory->allocate(count * sizeof(std::uint32_t)));
    // The part's keys are numbered as met in storage order; the groups take them in row order all the same.
    forEachRowWhereItLies(rows, begin, end, [&](std::size_t r, const SheetRowView& row) {
        if (mayBeTooLarge && row.textBytesExceed(SheetSQLTable::largestRowBytes))
            throw Declined("A row is too large to be read in parts.");
        if (!reader.literals.empty() && !reader.meets(row)) {
            part.keyOfRow[r] = skipped;
            return true;
        }
        part.keyOfRow[r] = reader.keyOf(row, part.keys, part.hashes);
        for (std::size_t a = 0; a < argumentCount; ++a)
            if (!part.cells[r * argumentCount + a].hold(reader.stored(row, arguments_[a])))
                throw Declined("A cell is too large to be read in parts.");
        return true;
    });
    part.rowsOfKey.resize(part.hashes.size());
    for (std::size_t r = 0; r < count; ++r)
        if (part.keyOfRow[r] != skipped) ++part.rowsOfKey[part.keyOfRow[r]];
    return part;
}

void SheetSQLStreamedAggregate::take(std::size_t number, const SheetRows& rows,
                                     const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    if (cancellation && cancellation->isCancelled()) throw SheetSQLError::cancelled();
    auto part = std::make_shared<Part>(group(rows, 0, rows.rowCount(), true));
    part->rows = rows;
    take(number, std::move(part));
}

void SheetSQLStreamedAggregate::take(std::size_t number, const SheetOrderedRows& rows, std::size_t begin,
                                     std::size_t end, const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    if (cancellation && cancellation->isCancelled()) throw SheetSQLError::cancelled();
    take(number, std::make_shared<Part>(group(rows, begin, end, false)));
}

void SheetSQLStreamedAggregate::take(std::size_t number, std::shared_ptr<Part> part) {
    const std::lock_guard lock(lock_);
    waiting_.emplace(number, std::move(part));
    for (auto next = waiting_.find(nextPart_); next != waiting_.end(); next = waiting_.find(nextPart_)) {
        fold(*next->second);
        waiting_.erase(next);
        ++nextPart_;
    }
}

bool SheetSQLStreamedAggregate::readsWhole() const {
    const bool minOrMax = std::ranges::any_of(
        items_, [](const Item& item) { return item.function == Function::min || item.function == Function::max; });
    return !minOrMax && !(keys_.empty() && arguments_.empty() && conditions_.empty());
}

void SheetSQLStreamedAggregate::takeWhole(const SheetOrderedRows& rows,
                                          const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                                          std::optional<std::chrono::steady_clock::time_point> deadline) {
    using Kind = SQLiteTypedCell::Kind;
    const std::size_t count = rows.rowCount(), storageRows = rows.storage().rowCount(), width = keys_.size(),
                      argumentCount = arguments_.size();
    if (!readsWhole() || storageRows >= skipped) throw Declined("The rows are not read at once.");
    const auto look = [&] {
        if (cancellation && cancellation->isCancelled()) throw SheetSQLError::cancelled();
        if (deadline && std::chrono::steady_clock::now() > *deadline) throw SheetSQLError::timedOut();
    };
    // How each argument is added: counted only; summed as integers, whose sums are exact in any order while no
    // sum of their sizes passes SheetWholeSum's bound (kept here as plain sums, a block's rows added unchecked in
    // its hot loop); or as reals, in the rows' order.
    enum class Use { counted, integers, reals };
    std::vector<Use> uses(argumentCount, Use::counted);
    std::vector<std::size_t> realSlot(argumentCount, 0);
    std::size_t realCount = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Function function = items_[i].function;
        if (function != Function::sum && function != Function::total && function != Function::avg) continue;
        const auto a = static_cast<std::size_t>(argumentOf_[i]);
        const bool real = affinities_[arguments_[a]] == SheetSQLStoredValue::Affinity::real;
        if (uses[a] == Use::counted) {
            uses[a] = real ? Use::reals : Use::integers;
            if (real) realSlot[a] = realCount++;
        }
    }
    constexpr std::uint64_t exactMagnitude = SheetWholeSum::bound;
    constexpr std::size_t minimumRangeRows = std::size_t{1} << 14, rowsBetweenLooks = 4096;

    // Where each row is shown, or `skipped`. A row named twice is shown once here, so fewer rows are found shown.
    LargeBuffer<std::uint32_t> positionOf(storageRows);
    ZuvaParallel::forRanges(storageRows, minimumRangeRows, [&](std::size_t, std::size_t begin, std::size_t end) {
        std::fill(&positionOf[begin], &positionOf[end], skipped);
    });
    ZuvaParallel::forRanges(count, minimumRangeRows, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; ++p)
            std::atomic_ref(positionOf[rows.storageIndex(p)])
                .store(static_cast<std::uint32_t>(p), std::memory_order_relaxed);
    });

    // Each shown row's key (its range's number in the high byte and the key's below) and its reals (NaN for NULL: a
    // real read from a cell is finite): in the rows' order, which a sum of reals follows.
    constexpr unsigned keyBits = 24;
    struct Totals {
        std::int64_t count = 0, sum = 0;
        std::uint64_t magnitude = 0;
    };
    struct Range {
        std::vector<SQLiteTypedCell> keys;  // texts point into the rows
        std::vector<std::size_t> hashes;
        std::vector<std::int64_t> rowsOfKey;
        std::vector<Totals> totals;  // for each key, each argument's
    };
    const ShownRows inOrder(count, realCount);
    const bool mayBeTooLarge = rows.storage().rowTextBytesBound() > SheetSQLTable::largestRowBytes;
    // Ranges of rows taken by the threads in turn, more than one for each, so that a thread held up by others does
    // not hold up the answer.
    constexpr std::size_t mostRanges = std::size_t{1} << (32 - keyBits);
    const std::size_t rangeRows = std::max(4 * minimumRangeRows, storageRows / mostRanges + 1);
    std::vector<Range> ranges(std::max<std::size_t>(1, (storageRows + rangeRows - 1) / rangeRows));
    // Each range begins where a chunk does, so that no chunk is read in two, whose values could not be kept: the
    // chunks of a sheet read in parts are not all of one size.
    const auto& chunkStarts = rows.storage().chunkStarts();
    std::vector<std::size_t> rangeStarts(ranges.size() + 1, storageRows);
    rangeStarts[0] = 0;
    for (std::size_t part = 1; part < ranges.size(); ++part)
        if (const auto at = std::ranges::lower_bound(chunkStarts, part * rangeRows); at != chunkStarts.end())
            rangeStarts[part] = *at;
    // The columns' values kept between queries, when the rows are read for nothing else, within a sixth of the
    // sheet's text.
    const bool parsed = conditions_.empty() && !mayBeTooLarge;
    std::size_t parsedBudget = 0;
    if (parsed)
        for (const auto& chunk : rows.storage().chunks()) parsedBudget += chunk->textBytes() / parsedShare;
    // Values of rows let go since go first, before the first chunk's are kept: a sheet closed while work still read
    // it left them past its release. Only a query that keeps values looks, for the look goes over every entry.
    std::once_flag droppedGone;
    std::vector<std::vector<std::shared_ptr<const SheetSQLParsedColumns::Keys>>> heldKeys(ranges.size());
    // A block of rows of one chunk: each row's place (`skipped` for a row not shown), the key it writes into
    // inOrder and its reals, written there together once the block is read (writeShown()); read from the values
    // kept, also each row's code of its key, or `hiddenSlot`, and the rows, counts and integer sums of each code.
    constexpr std::size_t blockRows = 1024, hiddenSlot = SheetSQLParsedColumns::Keys::mostValues;
    struct Block {
        std::array<std::uint16_t, blockRows> slot;
        std::array<std::uint32_t, blockRows> position;
        std::array<std::uint32_t, blockRows> key;
        std::array<std::uint32_t, hiddenSlot> keyOfSlot;
        std::vector<std::uint16_t> firstRows;  // the first row of each code shown, in row order
        std::vector<std::int64_t> rowsOf = std::vector<std::int64_t>(hiddenSlot + 1);
        std::vector<Totals> totals;
        std::vector<double> reals;
    };
    // Writes the first `n` rows of `block` into inOrder. Their places lie scattered: written in a loop of their own,
    // each asked for some rows ahead, many writes wait for memory at once, rather than one at a time between the
    // reads of the rows' cells.
    const auto writeShown = [&](const Block& block, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            constexpr std::size_t ahead = 16;
            if (i + ahead < n)
                if (const std::uint32_t later = block.position[i + ahead]; later != skipped) inOrder.prefetch(later);
            const std::uint32_t position = block.position[i];
            if (position == skipped) continue;
            inOrder.setKey(position, block.key[i]);
            for (std::size_t r = 0; r < realCount; ++r) inOrder.setReal(position, r, block.reals[i * realCount + r]);
        }
    };
    // Reads rows [from, to) of `rowsOfChunk`, which starts at row `start`, into ranges[part], which reads the rows
    // [begin, end): from the values kept (`cached`), or from the cells, noting their values (`noting`). Returns how
    // many of them are shown.
    const auto readRows = [&]<bool cached, bool noting>(std::size_t part, std::size_t begin, RowReader& reader,
                                                        Block& block, const SheetRowChunk& rowsOfChunk,
                                                        std::size_t start, std::size_t from, std::size_t to) {
        Range& range = ranges[part];
        std::size_t shownRows = 0, written = 0;
        for (std::size_t r = from; r < to; ++r) {
            const std::size_t at = start + r;
            if ((at - begin) % rowsBetweenLooks == 0) {
                look();
                // Groups of a few rows each are answered in parts, whose memory stays bounded.
                if (at - begin >= 2 * rowsBetweenLooks && range.hashes.size() * 8 > at - begin)
                    throw Declined("Too many groups.");
            }
            if (written == blockRows) writeShown(block, std::exchange(written, 0));
            const std::uint32_t position = positionOf[at];
            if (position == skipped) {
                if constexpr (noting) reader.noteHidden(rowsOfChunk.row(r), r, range.keys);
                continue;
            }
            ++shownRows;
            SheetRowView row;
            if constexpr (!cached) {
                row = rowsOfChunk.row(r);
                if (mayBeTooLarge && row.textBytesExceed(SheetSQLTable::largestRowBytes))
                    throw Declined("A row is too large to be read at once.");
                if (!reader.literals.empty() && !reader.meets(row)) {
                    if (realCount > 0) {
                        block.position[written] = position;
                        block.key[written++] = skipped;
                    }
                    continue;
                }
            }
            std::uint32_t key;
            if constexpr (cached)
                key = reader.parsedKeyOf(r, range.keys, range.hashes);
            else
                key = reader.keyOf(row, range.keys, range.hashes);
            if (key == range.rowsOfKey.size()) {
                if (key >> keyBits) throw Declined("Too many groups.");
                range.rowsOfKey.push_back(0);
                range.totals.resize(range.totals.size() + argumentCount);
            }
            ++range.rowsOfKey[key];
            double* reals = nullptr;
            if (realCount > 0) {
                block.position[written] = position;
                block.key[written] = static_cast<std::uint32_t>(part << keyBits) | key;
                reals = &block.reals[written++ * realCount];
            }
            if constexpr (noting) reader.notedKeys[r] = key;
            for (std::size_t a = 0; a < argumentCount; ++a) {
                SQLiteTypedCell value;
                if constexpr (cached)
                    value = reader.numbers[a]->at(r);
                else
                    value = reader.stored(row, arguments_[a]);
                if constexpr (noting) reader.note(r, a, value);
                Totals& totals = range.totals[key * argumentCount + a];
                if (uses[a] == Use::reals) {
                    if (value.kind != Kind::null && value.kind != Kind::real)
                        throw Declined("A sum of reals meets another value.");
                    reals[realSlot[a]] =
                        value.kind == Kind::null ? std::numeric_limits<double>::quiet_NaN() : value.real;
                }
                if (value.kind == Kind::null) continue;
                ++totals.count;
                if (uses[a] == Use::integers) {
                    if (value.kind != Kind::integer) throw Declined("A sum of integers meets another value.");
                    const auto size = value.integer < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value.integer)
                                                        : static_cast<std::uint64_t>(value.integer);
                    if (size > exactMagnitude || (totals.magnitude += size) > exactMagnitude)
                        throw Declined("A sum of integers may not be exact.");
                    totals.sum += value.integer;
                }
            }
        }
        writeShown(block, written);
        return shownRows;
    };
    // Reads rows [from, to) of the chunk that starts at row `start`, whose values findKept() found, a block at a
    // time when its one key column and each argument's numbers are of one kind: the rows are added up by code
    // first, and then to the range's keys. Returns how many of them are shown, or nothing when they must be read
    // one by one.
    const auto readKeptBlocks = [&](std::size_t part, std::size_t begin, RowReader& reader, Block& block,
                                    std::size_t start, std::size_t from, std::size_t to) -> std::optional<std::size_t> {
        if (width != 1) return std::nullopt;
        for (std::size_t a = 0; a < argumentCount; ++a) {
            const SheetSQLParsedColumns::Numbers& numbers = *reader.numbers[a];
            if (!numbers.kinds.empty() || numbers.kind == Kind::null) {
                if (numbers.kinds.empty()) continue;
                return std::nullopt;
            }
            if (uses[a] == Use::reals && numbers.kind != Kind::real) return std::nullopt;
            if (uses[a] == Use::integers && (numbers.kind != Kind::integer || !numbers.wide.empty()))
                return std::nullopt;
        }
        Range& range = ranges[part];
        const std::uint8_t* codes = reader.keyValues[0]->codes.data();
        block.totals.resize((hiddenSlot + 1) * argumentCount);
        std::size_t shownRows = 0;
        for (std::size_t first = from; first < to; first += blockRows) {
            look();
            const std::size_t n = std::min(blockRows, to - first);
            block.firstRows.clear();
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t position = positionOf[start + first + i];
                const bool shown = position != skipped;
                const std::size_t slot = shown ? codes[first + i] : hiddenSlot;
                block.slot[i] = static_cast<std::uint16_t>(slot);
                block.position[i] = position;
                if (block.rowsOf[slot]++ == 0 && shown) block.firstRows.push_back(static_cast<std::uint16_t>(i));
            }
            shownRows += n - static_cast<std::size_t>(block.rowsOf[hiddenSlot]);
            for (std::size_t a = 0; a < argumentCount; ++a) {
                const SheetSQLParsedColumns::Numbers& numbers = *reader.numbers[a];
                if (numbers.kind == Kind::null) {
                    if (uses[a] == Use::reals)
                        for (std::size_t i = 0; i < n; ++i)
                            block.reals[i * realCount + realSlot[a]] = std::numeric_limits<double>::quiet_NaN();
                    continue;
                }
                // A NULL adds nothing.
                const auto add = [&]<Use use>(const auto* values) {
                    Totals* totals = &block.totals[a];
                    const std::uint64_t* nulls = numbers.nulls.empty() ? nullptr : numbers.nulls.data();
                    for (std::size_t i = 0; i < n; ++i) {
                        const std::size_t row = first + i;
                        const bool null = nulls && (nulls[row / 64] >> (row % 64) & 1);
                        Totals& into = totals[block.slot[i] * argumentCount];
                        into.count += !null;
                        if constexpr (use == Use::integers) {
                            const std::int64_t number = null ? 0 : values[row];
                            into.sum += number;
                            into.magnitude += static_cast<std::uint64_t>(number < 0 ? -number : number);
                        } else if constexpr (use == Use::reals) {
                            double real;
                            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(values[0])>, std::int64_t>)
                                real = std::bit_cast<double>(values[row]);
                            else
                                real = static_cast<double>(values[row]) / numbers.divisor;
                            block.reals[i * realCount + realSlot[a]] =
                                null ? std::numeric_limits<double>::quiet_NaN() : real;
                        }
                    }
                };
                const auto addAll = [&](const auto* values) {
                    if (uses[a] == Use::integers)
                        add.template operator()<Use::integers>(values);
                    else if (uses[a] == Use::reals)
                        add.template operator()<Use::reals>(values);
                    else
                        add.template operator()<Use::counted>(values);
                };
                if (!numbers.narrow1.empty())
                    addAll(numbers.narrow1.data());
                else if (!numbers.narrow2.empty())
                    addAll(numbers.narrow2.data());
                else if (!numbers.narrow4.empty())
                    addAll(numbers.narrow4.data());
                else
                    addAll(numbers.wide.data());
            }
            // The codes become the range's keys, numbered as their first rows come.
            for (const std::uint16_t i : block.firstRows) {
                const std::size_t slot = block.slot[i];
                const std::uint32_t key = reader.parsedKeyOf(first + i, range.keys, range.hashes);
                if (key == range.rowsOfKey.size()) {
                    if (key >> keyBits) throw Declined("Too many groups.");
                    range.rowsOfKey.push_back(0);
                    range.totals.resize(range.totals.size() + argumentCount);
                }
                block.keyOfSlot[slot] = key;
                range.rowsOfKey[key] += std::exchange(block.rowsOf[slot], 0);
                for (std::size_t a = 0; a < argumentCount; ++a) {
                    Totals& into = range.totals[key * argumentCount + a];
                    const Totals from = std::exchange(block.totals[slot * argumentCount + a], {});
                    into.count += from.count;
                    into.sum += from.sum;
                    if (from.magnitude > exactMagnitude || (into.magnitude += from.magnitude) > exactMagnitude)
                        throw Declined("A sum of integers may not be exact.");
                }
            }
            block.rowsOf[hiddenSlot] = 0;
            std::fill_n(block.totals.begin() + static_cast<std::ptrdiff_t>(hiddenSlot * argumentCount), argumentCount,
                        Totals{});
            if (const std::size_t read = start + first + n - begin;
                read >= 2 * rowsBetweenLooks && range.hashes.size() * 8 > read)
                throw Declined("Too many groups.");
            if (realCount == 0) continue;
            for (std::size_t i = 0; i < n; ++i)
                if (const std::size_t slot = block.slot[i]; slot != hiddenSlot)
                    block.key[i] = static_cast<std::uint32_t>(part << keyBits) | block.keyOfSlot[slot];
            writeShown(block, n);
        }
        return shownRows;
    };
    // Reads the rows [begin, end) into ranges[part]; returns how many of them are shown.
    const auto readRange = [&](std::size_t part, std::size_t begin, std::size_t end, RowReader& reader, Block& block) {
        std::size_t shownRows = 0;
        const auto& chunks = rows.storage().chunks();
        const auto& starts = rows.storage().chunkStarts();
        auto chunk = static_cast<std::size_t>(std::ranges::upper_bound(starts, begin) - starts.begin()) - 1;
        std::size_t past = chunk;
        while (past < chunks.size() && starts[past] < end) ++past;
        if (parsed) reader.lookUpKept(std::span(chunks).subspan(chunk, past - chunk));
        const std::size_t firstChunk = chunk;
        for (; chunk < chunks.size() && starts[chunk] < end; ++chunk) {
            const SheetRowChunk& rowsOfChunk = *chunks[chunk];
            const std::size_t start = starts[chunk], from = begin > start ? begin - start : 0,
                              to = std::min(rowsOfChunk.rowCount(), end - start);
            if (parsed && reader.findKept(chunk - firstChunk, heldKeys[part])) {
                if (const auto shown = readKeptBlocks(part, begin, reader, block, start, from, to))
                    shownRows += *shown;
                else
                    shownRows += readRows.template operator()<true, false>(part, begin, reader, block, rowsOfChunk,
                                                                           start, from, to);
            } else if (parsed && from == 0 && to == rowsOfChunk.rowCount()) {
                // The values of a chunk read whole are noted as they are read, and kept.
                std::call_once(droppedGone, [] { SheetSQLParsedColumns::shared().dropGone(); });
                reader.startNoting(to);
                shownRows +=
                    readRows.template operator()<false, true>(part, begin, reader, block, rowsOfChunk, start, from, to);
                reader.makeNoted(chunks[chunk], ranges[part].keys, ranges[part].hashes);
            } else {
                shownRows += readRows.template operator()<false, false>(part, begin, reader, block, rowsOfChunk, start,
                                                                        from, to);
            }
        }
        reader.keepMade(parsedBudget);
        return shownRows;
    };
    std::atomic<std::size_t> nextRange = 0, rowsShown = 0;
    std::atomic<bool> stopped = false;
    ZuvaParallel::forRanges(
        std::min(ranges.size(), ZuvaParallel::threadCount()), 1, [&](std::size_t, std::size_t, std::size_t) {
            RowReader reader(*this);
            const auto block = std::make_unique<Block>();
            block->reals.resize(blockRows * realCount);
            for (std::size_t part; !stopped.load(std::memory_order_relaxed) && (part = nextRange++) < ranges.size();) {
                try {
                    reader.index = {};
                    rowsShown += readRange(part, rangeStarts[part], rangeStarts[part + 1], reader, *block);
                } catch (...) {
                    stopped = true;
                    throw;
                }
            }
        });
    if (rowsShown != count) throw Declined("The order names a row twice.");

    // The ranges' keys become groups: their counts and integer sums add up in any order.
    std::vector<std::int64_t> rowsOfGroup(groupCount_);
    std::vector<Totals> groupTotals(groupCount_ * argumentCount);
    // Each range's keys' groups, one range after the other (one table: the sums below look one up for every row).
    std::vector<std::uint32_t> groupOfKey, firstKeyOf(ranges.size());
    for (std::size_t part = 0; part < ranges.size(); ++part) {
        const Range& range = ranges[part];
        firstKeyOf[part] = static_cast<std::uint32_t>(groupOfKey.size());
        for (std::size_t key = 0; key < range.hashes.size(); ++key) {
            const Key values = Key(range.keys).subspan(key * width, width);
            const std::uint32_t group = groupOf(range.hashes[key], values);
            // A group shows the keys of its first row: the same in each row here.
            if (!SheetSQLGroupKeys::identicalKey(Key(keyValues_.of(group), width), values))
                throw Declined("A group's keys differ in kind.");
            groupOfKey.push_back(group);
            if (group == rowsOfGroup.size()) {
                rowsOfGroup.push_back(0);
                groupTotals.resize(groupCount_ * argumentCount);
            }
            rowsOfGroup[group] += range.rowsOfKey[key];
            for (std::size_t a = 0; a < argumentCount; ++a) {
                Totals& to = groupTotals[group * argumentCount + a];
                const Totals& from = range.totals[key * argumentCount + a];
                to.count += from.count;
                to.sum += from.sum;
                if ((to.magnitude += from.magnitude) > exactMagnitude)
                    throw Declined("A sum of integers may not be exact.");
            }
        }
    }
    const std::size_t itemCount = items_.size();
    for (std::size_t group = 0; group < groupCount_; ++group) {
        std::copy_n(keyValues_.of(group), width, shownKeys_.of(group));
        *keyShown_.of(group) = 1;
        for (std::size_t i = 0; i < itemCount; ++i) {
            if (items_[i].function == Function::key) continue;
            State& state = states_.of(group)[stateOf_[i]];
            if (items_[i].function == Function::countAll) state.count = rowsOfGroup[group];
            if (argumentOf_[i] < 0) continue;
            const auto a = static_cast<std::size_t>(argumentOf_[i]);
            const Totals& totals = groupTotals[group * argumentCount + a];
            state.count = totals.count;
            if (items_[i].function == Function::count) continue;
            state.integerSum = totals.sum;
            state.realSum = static_cast<double>(totals.sum);
            state.approximate = uses[a] == Use::reals && totals.count > 0;
        }
    }
    if (realCount == 0 || groupCount_ == 0) return;

    // Each sum of reals in the rows' order: one pass over the shown rows on this thread, each group's sums added to
    // as its rows come, once every core has made its rows' keys their groups. Putting the rows group by group first,
    // for a thread to add up each group, took longer.
    positionOf.reset();
    std::vector<double> sums(groupCount_ * realCount, 0.0);
    constexpr std::uint32_t keyMask = (std::uint32_t{1} << keyBits) - 1;
    ZuvaParallel::forRanges(count, minimumRangeRows, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; ++p)
            if (const std::uint32_t key = inOrder.key(p); key != skipped)
                inOrder.setKey(p, groupOfKey[firstKeyOf[key >> keyBits] + (key & keyMask)]);
    });
    for (std::size_t first = 0; first < count; first += rowsBetweenLooks * 16) {
        look();
        addInRowOrder(inOrder, first, std::min(count, first + rowsBetweenLooks * 16), realCount, sums.data());
    }
    for (std::size_t group = 0; group < groupCount_; ++group)
        for (std::size_t i = 0; i < itemCount; ++i)
            if (argumentOf_[i] >= 0 && uses[static_cast<std::size_t>(argumentOf_[i])] == Use::reals &&
                items_[i].function != Function::count)
                states_.of(group)[stateOf_[i]].realSum =
                    sums[group * realCount + realSlot[static_cast<std::size_t>(argumentOf_[i])]];
}

void SheetSQLStreamedAggregate::fold(const Part& part) {
    const std::size_t width = keys_.size(), argumentCount = arguments_.size(), itemCount = items_.size();
    if (width == 0 && argumentCount == 0 && conditions_.empty()) {
        for (std::size_t i = 0; i < itemCount; ++i)
            states_.of(0)[stateOf_[i]].count += static_cast<std::int64_t>(part.rowCount);
        return;
    }
    const std::size_t partKeys = part.hashes.size();
    // Each of the part's keys: its group, and its values with the texts the group holds (the same bytes).
    std::vector<std::uint32_t> groupOfKey(partKeys);
    std::vector<SQLiteTypedCell> values(partKeys * width);
    for (std::size_t local = 0; local < partKeys; ++local) {
        constexpr std::size_t ahead = 8;
        if (local + ahead < partKeys) index_.prefetch(part.hashes[local + ahead]);
        const Key key = Key(part.keys).subspan(local * width, width);
        const std::uint32_t group = groupOf(part.hashes[local], key);
        groupOfKey[local] = group;
        // A count of rows is the same added row by row or at once.
        for (std::size_t i = 0; i < itemCount; ++i)
            if (items_[i].function == Function::countAll) states_.of(group)[stateOf_[i]].count += part.rowsOfKey[local];
        for (std::size_t k = 0; k < width; ++k) {
            SQLiteTypedCell value = key[k];
            if (value.kind == SQLiteTypedCell::Kind::text) value.text = keyValues_.of(group)[k].text;
            values[local * width + k] = value;
        }
    }
    // The items that step, each with its argument's place in a row's cells.
    struct Stepped {
        std::size_t item;
        Function function;
        std::size_t slot;
    };
    std::vector<Stepped> stepped;
    for (std::size_t i = 0; i < itemCount; ++i)
        if (argumentOf_[i] >= 0) stepped.push_back({i, items_[i].function, static_cast<std::size_t>(argumentOf_[i])});
    for (std::size_t r = 0; r < part.rowCount; ++r) {
        // The groups of the rows some way on, asked for now: with many groups they lie far apart.
        constexpr std::size_t ahead = 8;
        if (r + ahead < part.rowCount)
            if (const std::uint32_t later = part.keyOfRow[r + ahead]; later != skipped)
                __builtin_prefetch(states_.of(groupOfKey[later]), 1);
        const std::uint32_t local = part.keyOfRow[r];
        if (local == skipped) continue;
        const std::uint32_t group = groupOfKey[local];
        State* states = states_.of(group);
        const SheetSQLReadAhead::Cell* cells = &part.cells[r * argumentCount];
        bool load = false;
        for (const Stepped& at : stepped) {
            State& state = states[stateOf_[at.item]];
            const SheetSQLReadAhead::Cell& cell = cells[at.slot];
            switch (at.function) {
                case Function::count:
                    if (cell.kind != SQLiteTypedCell::Kind::null) ++state.count;
                    break;
                case Function::sum:
                case Function::total:
                case Function::avg:
                    // Numbers here, without the typed cell; text as step() reads it.
                    if (cell.kind == SQLiteTypedCell::Kind::text)
                        step(group, at.item, cell.typed());
                    else if (cell.kind == SQLiteTypedCell::Kind::integer)
                        addInteger(state, cell.integer);
                    else if (cell.kind == SQLiteTypedCell::Kind::real)
                        addReal(state, cell.real);
                    break;
                default: {
                    const bool changed = step(group, at.item, cell.typed());
                    if (at.item == static_cast<std::size_t>(lastMinMax_)) load = changed;
                }
            }
        }
        // SQLite takes the keys it shows from the group's first row, or, beside a min() or max(), from the last
        // row the last of them did not pass over.
        if (lastMinMax_ < 0) load = !*keyShown_.of(group);
        if (load && width > 0) {
            std::copy_n(&values[local * width], width, shownKeys_.of(group));
            *keyShown_.of(group) = 1;
        }
    }
}

std::uint32_t SheetSQLStreamedAggregate::groupOf(std::size_t hash, Key key) {
    const std::size_t width = keys_.size();
    if (const auto group = index_.find(hash, [&](std::uint32_t found) {
            return SheetSQLGroupKeys::sameKey(Key(keyValues_.of(found), width), key);
        }))
        return *group;
    const auto group = static_cast<std::uint32_t>(groupCount_++);
    keyValues_.resize(groupCount_);
    for (std::size_t k = 0; k < width; ++k) {
        SQLiteTypedCell& value = keyValues_.of(group)[k] = key[k];
        if (value.kind == SQLiteTypedCell::Kind::text) value.text = texts_.emplace_back(value.text);
    }
    index_.add(hash, group);
    states_.resize(groupCount_);
    if (lastMinMax_ >= 0) bests_.resize(groupCount_);
    shownKeys_.resize(groupCount_);
    keyShown_.resize(groupCount_);
    return group;
}

bool SheetSQLStreamedAggregate::step(std::size_t group, std::size_t itemIndex, const SQLiteTypedCell& value) {
    using Kind = SQLiteTypedCell::Kind;
    const Item& item = items_[itemIndex];
    State& state = states_.of(group)[stateOf_[itemIndex]];
    const bool minOrMax = item.function == Function::min || item.function == Function::max;
    // A NULL passes over a min() or max() that holds a value already.
    if (value.kind == Kind::null) return !minOrMax || !bests_.of(group)[stateOf_[itemIndex]].held;
    switch (item.function) {
        case Function::key:
        case Function::countAll: return false;
        case Function::count: ++state.count; return false;
        case Function::sum:
        case Function::total:
        case Function::avg:
            if (value.kind == Kind::integer) {
                addInteger(state, value.integer);
            } else if (value.kind == Kind::real) {
                addReal(state, value.real);
            } else {
                // Text a numeric column holds reads as no number; SQLite adds the number it begins with.
                ++state.count;
                state.realSum += textValues_.real(value.text);
                state.approximate = true;
            }
            return false;
        case Function::min:
        case Function::max: {
            // A later value equal to the best one leaves it.
            Best& best = bests_.of(group)[stateOf_[itemIndex]];
            if (best.held) {
                const int order = SheetSQLValueOrder::compare(best.current(), value);
                if (item.function == Function::max ? order >= 0 : order <= 0) return false;
            }
            best.held = true;
            best.value = value;
            if (value.kind == Kind::text) best.text.assign(value.text);
            return true;
        }
    }
    return false;
}

std::optional<SQLiteTypedCell> SheetSQLStreamedAggregate::result(std::size_t group, std::size_t itemIndex) const {
    const Item& item = items_.at(itemIndex);
    if (item.function == Function::key) {
        const std::size_t k = static_cast<std::size_t>(std::ranges::find(keys_, item.column) - keys_.begin());
        return shownKeys_.of(group)[k];
    }
    const State& state = states_.of(group)[stateOf_[itemIndex]];
    switch (item.function) {
        case Function::key: break;
        case Function::countAll:
        case Function::count: return SheetSQLStoredValue::integerValue(state.count);
        case Function::sum:
            if (state.count == 0) return nullCell();
            if (state.overflow) return std::nullopt;
            return state.approximate ? SheetSQLStoredValue::realValue(state.realSum)
                                     : SheetSQLStoredValue::integerValue(state.integerSum);
        case Function::total: return SheetSQLStoredValue::realValue(state.realSum);
        case Function::avg:
            return state.count == 0 ? nullCell()
                                    : SheetSQLStoredValue::realValue(state.realSum / static_cast<double>(state.count));
        case Function::min:
        case Function::max: {
            const Best& best = bests_.of(group)[stateOf_[itemIndex]];
            return best.held ? best.current() : nullCell();
        }
    }
    return nullCell();
}

std::vector<std::vector<SQLiteTypedCell>> SheetSQLStreamedAggregate::rows(std::int64_t maxRows) const {
    const std::size_t width = keys_.size();
    std::vector<std::uint32_t> order(groupCount_);
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < width; ++k)
            if (const int c = SheetSQLValueOrder::compare(keyValues_.of(a)[k], keyValues_.of(b)[k])) return c < 0;
        return false;
    };
    // Only the first maxRows groups are sorted; no two groups' keys are the same, so they come in one order.
    const auto shown = order.begin() + std::clamp<std::int64_t>(maxRows, 0, static_cast<std::int64_t>(order.size()));
    std::ranges::nth_element(order, shown, before);
    std::ranges::sort(order.begin(), shown, before);
    std::vector<std::vector<SQLiteTypedCell>> answer;
    for (const std::uint32_t group : std::span(order.begin(), shown)) {
        std::vector<SQLiteTypedCell>& row = answer.emplace_back();
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (const auto value = result(group, i))
                row.push_back(*value);
            else
                throw SheetSQLError::queryFailed("integer overflow");
    }
    return answer;
}

std::span<const SQLiteTypedCell> SheetSQLStreamedAggregate::shownKeys(std::size_t group) const {
    return std::span(shownKeys_.of(group), keys_.size());
}

std::optional<SQLiteTypedCell> SheetSQLStreamedAggregate::value(std::size_t item, std::size_t group) const {
    return result(group, item);
}

}  // namespace zuva
