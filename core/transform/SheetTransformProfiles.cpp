// Column profiles. Every column is read in parts of rows side by side, each part counting its values in a table
// of its own; the tables are then merged in the order of their parts, so that the values, their counts and the
// text first seen under each are those of one pass over the rows in order. The first part of every column is read
// before the others: when it meets more distinct values than are kept, its values are the column's, and the other
// parts only count them. Columns go through in batches and their later parts in groups sized so that the tables
// alive at once stay within a bound whatever the rows hold: a later part is given room for the values its column's
// first part suggests, and takes more from what its group may hold besides as its table grows; a column one of whose
// parts finds none left is read again, with room for every value kept, in a group of its own. A column whose first part
// met fewer values than are kept is sampled, short runs of rows spread over the rows after it: when the runs say it
// meets more values than are kept before half its rows (first rows that repeat, a block of defaults), its first part is
// read on in order until it does, and the rows after that only count them.
#include "core/transform/SheetTransformEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <unordered_set>

#include "core/model/DialectNumberReading.h"
#include "core/model/SheetScaledNumber.h"
#include "core/model/SheetWorkCancelled.h"
#include "core/model/SheetWorkInTurn.h"
#include "core/transform/SheetCellText.h"
#include "core/transform/SheetTextTable.h"
#include "core/transform/SheetTransformParts.h"

namespace zuva {
namespace {

using SheetTransformParts::forEachTask;

// Fewer rows of a column are read in one part.
constexpr std::size_t minimumRowsPerColumnPart = std::size_t{1} << 15;
// Keys up to this size are copied into their table.
constexpr std::size_t copiedKeyBytes = 32;
// The first part is cut to this many rows: enough to meet more distinct values than are kept in a column of
// mostly distinct values, few enough that reading it before the other parts costs little.
constexpr std::size_t firstPartRows = SheetColumnProfile::uniqueLimit + SheetColumnProfile::uniqueLimit / 4;
// Values the tables of the columns being read may hold at once: eight full tables (some 45 MB). A column whose later
// parts alone may hold more is read on its own.
constexpr std::size_t tableBudget = 8 * SheetColumnProfile::uniqueLimit;
// A column whose first part was not full is sampled in this many runs of rows, each of this many rows in order: few
// enough to cost little beside the column's reading, long enough to tell a value that repeats on the rows next to it
// (rows sorted by it) from one met once.
constexpr std::size_t sampleRuns = 512, sampleRunRows = 16;
// A first part read on gives up once it met fewer than half the values its sample expected by then, less this many.
constexpr double behindValues = 4096;

// A sampled cell's key, by its hash, and whether the column's first part holds it.
struct SampledCell {
    enum Kind : std::uint8_t { empty, inFirstPart, other };
    std::uint64_t hash = 0;
    Kind kind = empty;
};

struct ValueCount {
    double number = 0;        // the value read as a number, kept so repeated values are read once
    std::uint32_t count = 0;  // rows are counted in 32 bits throughout (row orders, projections)
    bool isNumber = false;
    bool keyInRows = false;  // the key is a view of a cell, not a copy held by its table
};
using ValueTable = SheetTextTable<ValueCount>;

// Larger count first; equal counts by key in code-point order.
bool ranksBefore(const ValueTable::Entry* a, const ValueTable::Entry* b) {
    if (a->value.count != b->value.count) return a->value.count > b->value.count;
    return a->key < b->key;
}

// A number and how many cells read as it.
struct NumberCount {
    double number;
    std::uint32_t count;
};

// Numbers in order, -0 before 0: equal numbers are then the same bits, so that any split of the numbers sorts to
// the same sequence, whose first, middle and last numbers and whose sum in order do not depend on the split.
constexpr auto numberBefore = [](double a, double b) {
    return a < b || (a == b && std::signbit(a) && !std::signbit(b));
};
constexpr auto countBefore = [](const NumberCount& a, const NumberCount& b) {
    return numberBefore(a.number, b.number);
};

// Numbers met once per cell, as many as the cells of a column of distinct numbers. Whole numbers and amounts in
// cents, most of those, take four bytes each, from which the number is read back to the same bits; others eight.
struct SingleNumbers {
    std::vector<std::int32_t> whole;
    std::vector<std::int32_t> cents;  // a hundred times the number
    std::vector<double> other;

    static double fromCents(std::int32_t cents) { return static_cast<double>(cents) / 100; }

    void add(double number) {
        std::int32_t scaled;
        if (scaledExactly(number, 1, scaled)) {
            whole.push_back(scaled);
        } else if (scaledExactly(number, 100, scaled)) {
            cents.push_back(scaled);
        } else {
            other.push_back(number);
        }
    }
    std::size_t size() const { return whole.size() + cents.size() + other.size(); }
    // Each kind in order: integers in order read back as numbers in order, no two of them equal.
    void sort() {
        std::sort(whole.begin(), whole.end());
        std::sort(cents.begin(), cents.end());
        std::sort(other.begin(), other.end(), numberBefore);
    }
};

// What a part of a column's rows holds.
struct ColumnPart {
    ValueTable values;  // the first uniqueLimit values of the part, as first seen in it
    // The part's numeric cells, sorted (numberBefore): a value the table holds once with its count, a value left
    // out of it once per cell, in `singles`, in a quarter or half the room.
    std::vector<NumberCount> numbers;
    SingleNumbers singles;
    std::size_t nonEmptyCount = 0;
    // A value found no room in `values`: the part's count of a value it does not hold is then not known.
    bool valuesLeftOut = false;
    // The first row of the block where a value first found no room: the part met every value it does not hold
    // from there on.
    std::size_t leftOutFrom = 0;
    // In a part after a first part that left values out: how often it met each of the first part's values (by
    // index); it holds no values of its own.
    std::vector<std::uint32_t> counts;
    // In a part read in storage order: the least position in order each value it holds was met at (by index), the
    // value's text being the one met there.
    std::vector<std::uint32_t> firstAt;
    // Values the part may hold; below uniqueLimit, meeting one more takes more room from its group's pool, and when
    // none is left the part outgrew its room: its column is read again with room for uniqueLimit.
    std::size_t room = SheetColumnProfile::uniqueLimit;
    bool outgrown = false;
};

// A column read in parts: the values of the parts merged as one pass finds them.
struct ColumnRead {
    std::vector<ColumnPart> parts;
    ValueTable merged;  // with more than one part
    // Per part that left values out: whether its table held each merged value (by the value's index), and its
    // count of those it did not hold.
    std::vector<std::vector<char>> heldByPart;
    std::vector<std::vector<std::uint32_t>> recounts;
    SheetColumnProfile numericSummary;  // the numeric statistics, summed up once every part is read
    // The first part left values out: one pass keeps its values, which the other parts count.
    bool firstPartFull = false;
    // Where a first part read on past its range ends: the later parts count only the rows from there.
    std::size_t firstEnd = 0;
    // The other parts were read in storage order and none left a value out: values merge by the least position
    // they were met at (mergeByPosition).
    bool mergedByPosition = false;
    // Room given to each later part; whether one of them outgrew it (the other parts then stop reading the column).
    std::size_t room = SheetColumnProfile::uniqueLimit;
    std::atomic<bool> outgrown = false;

    ValueTable& values() { return parts.size() == 1 || firstPartFull ? parts[0].values : merged; }
};

// The non-empty cells of one column of a block of rows, trimmed, with the hashes of their keys, read ahead of looking
// them up in a table too large for the cache: looked up one by one as read, each would wait on memory in turn.
class BlockCells {
public:
    // Reads the cells at column k and asks `table` for the slots their keys probe first, when it is too large to
    // stay in the cache (a small one does, and asking would only cost).
    void read(std::size_t k, std::span<const SheetRowView> block, const ValueTable& table, std::string& scratch) {
        cells_.clear();
        prefetching_ = table.size() > cachedValues;
        for (std::uint32_t row = 0; row < block.size(); ++row) {
            const std::string_view value = ZuvaUnicode::trimmedView(block[row][k]);
            if (value.empty()) continue;
            const std::string_view key = SheetCellText::canonical(value, scratch);
            const std::uint64_t hash = ValueTable::hashOf(key);
            cells_.push_back({value, hash, row, key.data() == value.data()});
            if (prefetching_) table.prefetchSlot(hash);
        }
    }
    std::size_t size() const { return cells_.size(); }
    std::uint32_t row(std::size_t i) const { return cells_[i].row; }  // in the block
    std::string_view value(std::size_t i) const { return cells_[i].value; }
    std::uint64_t hash(std::size_t i) const { return cells_[i].hash; }
    // Cell i's key (in `scratch` when it is not the cell's text, until the next call).
    std::string_view key(std::size_t i, std::string& scratch) const {
        return cells_[i].keyIsValue ? cells_[i].value : SheetCellText::canonical(cells_[i].value, scratch);
    }
    // Asks `table` for what looking up the cells a little after cell i reads, as those reads come back in turn.
    void prefetchAhead(std::size_t i, const ValueTable& table) const {
        if (!prefetching_) return;
        if (i + 8 < cells_.size()) table.prefetchEntry(cells_[i + 8].hash);
        if (i + 4 < cells_.size()) table.prefetchKey(cells_[i + 4].hash);
    }

private:
    // Values of a table that stays in the cache, slots and entries, while cells are read.
    static constexpr std::size_t cachedValues = 4096;
    struct Cell {
        std::string_view value;
        std::uint64_t hash;
        std::uint32_t row;
        bool keyIsValue;
    };
    std::vector<Cell> cells_;
    bool prefetching_ = false;
};

// The values the later parts of a group of columns may still take room for, shared by the threads reading them: a
// part takes room a share at a time as its table grows.
class RoomPool {
public:
    explicit RoomPool(std::size_t values) : left_(values) {}

    // More room for a part that holds `room` values, a quarter more, taken from what is left.
    bool grow(std::size_t& room) {
        const std::size_t more = std::min(SheetColumnProfile::uniqueLimit - room, std::max(std::size_t{64}, room / 4));
        for (std::size_t left = left_.load(std::memory_order_relaxed);;) {
            if (left < more) return false;
            if (left_.compare_exchange_weak(left, left - more, std::memory_order_relaxed)) {
                room += more;
                return true;
            }
        }
    }
    void giveBack(std::size_t values) { left_.fetch_add(values, std::memory_order_relaxed); }

private:
    std::atomic<std::size_t> left_;
};

// Reads the cells at column k of a block of rows into the part; a part's blocks are read in order, or in storage
// order with `at` giving the rows' positions in order (empty: in order). A part below room for every value kept takes
// more from `pool` as it fills; it stops when it finds none.
void readRows(std::size_t k, std::size_t first, std::span<const SheetRowView> block, std::span<const std::uint32_t> at,
              ColumnPart& part, BlockCells& cells, std::string& scratch, RoomPool* pool = nullptr) {
    cells.read(k, block, part.values, scratch);
    part.nonEmptyCount += cells.size();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells.prefetchAhead(i, part.values);
        const std::string_view value = cells.value(i);
        const std::string_view key = cells.key(i, scratch);
        const std::uint64_t hash = cells.hash(i);
        if (const std::size_t index = part.values.indexOf(key, hash); index != ValueTable::notFound) {
            ValueTable::Entry& known = part.values.entries()[index];
            ++known.value.count;
            if (!at.empty() && at[cells.row(i)] < part.firstAt[index]) {
                part.firstAt[index] = at[cells.row(i)];
                known.display = value;
            }
            continue;
        }
        // Texts under one key read as the same number (a number holds no character that composes or decomposes),
        // so a value read here reads as in one pass, whichever text came first.
        const std::optional<double> number = DialectDetector::parseNumericValue(value);
        if (part.values.size() == part.room && part.room < SheetColumnProfile::uniqueLimit &&
            !(pool && pool->grow(part.room))) {
            part.outgrown = true;
            return;
        }
        if (part.values.size() < SheetColumnProfile::uniqueLimit) {
            // A short key is copied: the table's copies lie together, where comparing a key with them stays in the
            // cache, while its first cell may lie anywhere in the rows.
            const bool keyInRows = key.data() == value.data() && key.size() > copiedKeyBytes;
            ValueCount& added = part.values.insert(key, keyInRows, value, true, hash);
            added = {number.value_or(0), 1, number.has_value(), keyInRows};
            if (!at.empty()) part.firstAt.push_back(at[cells.row(i)]);
        } else {
            if (!part.valuesLeftOut) part.leftOutFrom = first;
            part.valuesLeftOut = true;
            if (number) part.singles.add(*number);
        }
    }
}

// Reads the cells at column k of a block of rows into a part that counts the values of `known`, the first part's.
void countRows(std::size_t k, std::span<const SheetRowView> block, const ValueTable& known, ColumnPart& part,
               BlockCells& cells, std::string& scratch) {
    cells.read(k, block, known, scratch);
    part.nonEmptyCount += cells.size();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells.prefetchAhead(i, known);
        if (const std::size_t index = known.indexOf(cells.key(i, scratch), cells.hash(i));
            index != ValueTable::notFound)
            ++part.counts[index];
        else if (const std::optional<double> number = DialectDetector::parseNumericValue(cells.value(i)))
            part.singles.add(*number);
    }
}

// Adds the other parts' counts of the first part's values to it.
void addCounts(ColumnRead& column) {
    std::vector<ValueTable::Entry>& entries = column.parts[0].values.entries();
    for (std::size_t p = 1; p < column.parts.size(); ++p) {
        const std::vector<std::uint32_t>& counts = column.parts[p].counts;
        for (std::size_t i = 0; i < counts.size(); ++i) entries[i].value.count += counts[i];
        column.parts[p].counts = {};
    }
}

// The part's numbers in order, once all its rows are read.
void sortNumbers(ColumnPart& part) {
    for (const auto& entry : part.values.entries())
        if (entry.value.isNumber) part.numbers.push_back({entry.value.number, entry.value.count});
    std::sort(part.numbers.begin(), part.numbers.end(), countBefore);
    part.singles.sort();
}

// The parts' values in the order of their first appearance, the first uniqueLimit of them: one pass's values. A
// value one pass keeps is within the limit in the part it first appears in, so it is in that part's table, with the
// text first seen. A part counted every value it holds, over all its rows; a value it does not hold is counted
// again over its rows from where it first left a value out. Keys the parts copied are copied again, so that each
// part's table can go once merged.
void merge(ColumnRead& column) {
    column.heldByPart.resize(column.parts.size());
    for (std::size_t p = 0; p < column.parts.size(); ++p) {
        ColumnPart& part = column.parts[p];
        std::vector<char>& held = column.heldByPart[p];
        for (const auto& entry : part.values.entries()) {
            const std::uint64_t hash = ValueTable::hashOf(entry.key);
            std::size_t index = column.merged.indexOf(entry.key, hash);
            if (index == ValueTable::notFound) {
                if (column.merged.size() == SheetColumnProfile::uniqueLimit) continue;
                ValueCount& added = column.merged.insert(entry.key, entry.value.keyInRows, entry.display, true, hash);
                added = entry.value;
                added.count = 0;
                index = column.merged.size() - 1;
            }
            column.merged.entries()[index].value.count += entry.value.count;
            if (!part.valuesLeftOut) continue;
            if (held.size() <= index) held.resize(SheetColumnProfile::uniqueLimit);
            held[index] = 1;
        }
        part.values = {};
    }
}

// The values of a first part read in order and of later parts read in storage order, none of which left a value
// out: the first part's values, then the others' by the least position they were met at, the first uniqueLimit of
// them, each with the text met there.
void mergeByPosition(ColumnRead& column) {
    ValueTable all;
    std::vector<std::uint32_t> allAt;  // least positions; the first part's values stand before every later one
    const auto add = [&](ValueTable::Entry& entry, std::uint32_t at) {
        const std::uint64_t hash = ValueTable::hashOf(entry.key);
        const std::size_t index = all.indexOf(entry.key, hash);
        if (index == ValueTable::notFound) {
            ValueCount& added = all.insert(entry.key, entry.value.keyInRows, entry.display, true, hash);
            added = entry.value;
            allAt.push_back(at);
            return;
        }
        ValueTable::Entry& known = all.entries()[index];
        known.value.count += entry.value.count;
        if (at < allAt[index]) {
            allAt[index] = at;
            // A text that is the part's copy of its key is the same text as the key held here.
            known.display = entry.display.data() == entry.key.data() ? known.key : entry.display;
        }
    };
    for (std::size_t p = 0; p < column.parts.size(); ++p) {
        ColumnPart& part = column.parts[p];
        for (std::size_t i = 0; i < part.values.size(); ++i)
            add(part.values.entries()[i], p == 0 ? 0 : part.firstAt[i]);
        part.values = {};
        part.firstAt = {};
    }
    if (all.size() <= SheetColumnProfile::uniqueLimit) {
        column.merged = std::move(all);
        return;
    }
    std::vector<std::uint32_t> order(all.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Positions are distinct past the first part's values, which come first in order of appearance already.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return allAt[a] < allAt[b]; });
    order.resize(SheetColumnProfile::uniqueLimit);
    for (const std::uint32_t i : order) {
        ValueTable::Entry& entry = all.entries()[i];
        ValueCount& added =
            column.merged.insert(entry.key, entry.value.keyInRows, entry.display, true, ValueTable::hashOf(entry.key));
        added = entry.value;
    }
}

// Counts the merged values a part did not hold over [begin, end) of its rows.
void recount(std::size_t k, const SheetOrderedRows& rows, std::size_t begin, std::size_t end, const ValueTable& merged,
             const std::vector<char>& held, std::vector<std::uint32_t>& counts) {
    counts.assign(merged.size(), 0);
    std::string scratch;
    BlockCells cells;
    rows.forEachBlock(begin, end, [&](std::size_t, std::span<const SheetRowView> block) {
        cells.read(k, block, merged, scratch);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells.prefetchAhead(i, merged);
            if (const std::size_t index = merged.indexOf(cells.key(i, scratch), cells.hash(i));
                index != ValueTable::notFound && (index >= held.size() || !held[index]))
                ++counts[index];
        }
        return true;
    });
}

// A sorted run of a part's numbers: with their counts, or met once each, whole, in cents or as they are.
struct NumberRun {
    const NumberCount* counted = nullptr;
    const double* single = nullptr;
    const std::int32_t* whole = nullptr;
    const std::int32_t* cents = nullptr;
    std::size_t size = 0;

    double number(std::size_t i) const {
        if (counted) return counted[i].number;
        if (single) return single[i];
        return whole ? static_cast<double>(whole[i]) : SingleNumbers::fromCents(cents[i]);
    }
    std::size_t count(std::size_t i) const { return counted ? counted[i].count : 1; }
    // The first of the run's numbers not before `bound`.
    std::size_t lowerBound(double bound) const {
        std::size_t low = 0, high = size;
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (numberBefore(number(mid), bound))
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }
};

// Numbers merged per window of the sorted sequence: the windows merged at once (one per thread) hold some 1 MB.
constexpr std::size_t numbersPerWindow = std::size_t{1} << 13;

// The sorted sequence's numbers within [from[r], to[r]) of every run, equal numbers joined with their counts added,
// into `merged`.
void mergeWindow(std::span<const NumberRun> runs, std::span<const std::size_t> from, std::span<const std::size_t> to,
                 std::vector<std::pair<double, std::size_t>>& merged) {
    struct Head {
        const NumberRun* run;
        std::size_t at, end;
    };
    std::vector<Head> heads;
    std::vector<double> next;  // the heads' numbers side by side, for the scan
    std::size_t size = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (from[r] == to[r]) continue;
        heads.push_back({&runs[r], from[r], to[r]});
        next.push_back(runs[r].number(from[r]));
        size += to[r] - from[r];
    }
    merged.clear();
    merged.reserve(size);
    while (!heads.empty()) {
        // The least of the heads by a scan: there are as many as parts, fewer than a heap pays for.
        std::size_t least = 0;
        for (std::size_t h = 1; h < heads.size(); ++h)
            if (numberBefore(next[h], next[least])) least = h;
        Head& head = heads[least];
        const double number = next[least];
        const std::size_t count = head.run->count(head.at);
        // Equal numbers are the same bits: which head gives one first changes nothing.
        if (!merged.empty() && !numberBefore(merged.back().first, number))
            merged.back().second += count;
        else
            merged.emplace_back(number, count);
        if (++head.at != head.end) {
            next[least] = head.run->number(head.at);
        } else {
            heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(least));
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(least));
        }
    }
}

// Bounds that cut the sorted sequence of the runs' numbers into windows of about numbersPerWindow numbers: window w
// holds the numbers not before bound w - 1 and before bound w. From samples of every run, so that no window holds
// more than a few samples' spans of each run.
std::vector<double> windowBounds(std::span<const NumberRun> runs, std::size_t total) {
    const std::size_t forced = SheetTransformParts::forcedPartRows.load(std::memory_order_relaxed);
    const std::size_t perWindow = forced != 0 ? forced : numbersPerWindow;
    if (total <= perWindow) return {};
    const std::size_t stride = std::max<std::size_t>(1, perWindow / 8);
    std::vector<std::pair<double, std::size_t>> samples;  // a number and about how many numbers it stands for
    for (const NumberRun& run : runs)
        for (std::size_t i = stride - 1; i < run.size; i += stride) samples.emplace_back(run.number(i), stride);
    std::sort(samples.begin(), samples.end(),
              [](const auto& a, const auto& b) { return numberBefore(a.first, b.first); });
    std::vector<double> bounds;
    std::size_t inWindow = 0;
    for (const auto& [number, weight] : samples) {
        if (inWindow >= perWindow && (bounds.empty() || numberBefore(bounds.back(), number))) {
            bounds.push_back(number);
            inWindow = 0;
        }
        inWindow += weight;
    }
    return bounds;
}

// The least, greatest and middle numbers of the parts' sorted numbers and their sum in order, as one sorted
// sequence gives them, without making it whole: windows of it are merged side by side, a few at a time, and read in
// order.
void summarizeNumbers(const std::vector<ColumnPart>& parts, SheetColumnProfile& profile) {
    std::vector<NumberRun> runs;
    std::size_t n = 0, total = 0;
    for (const ColumnPart& part : parts) {
        for (const NumberCount& number : part.numbers) n += number.count;
        n += part.singles.size();
        const SingleNumbers& singles = part.singles;
        if (!part.numbers.empty()) runs.push_back({.counted = part.numbers.data(), .size = part.numbers.size()});
        if (!singles.other.empty()) runs.push_back({.single = singles.other.data(), .size = singles.other.size()});
        if (!singles.whole.empty()) runs.push_back({.whole = singles.whole.data(), .size = singles.whole.size()});
        if (!singles.cents.empty()) runs.push_back({.cents = singles.cents.data(), .size = singles.cents.size()});
        total += part.numbers.size() + singles.size();
    }
    profile.numericCount = n;
    if (n == 0) return;
    const std::vector<double> bounds = windowBounds(runs, total);
    const std::size_t windows = bounds.size() + 1;
    // Where each window starts in each run, and where the last one ends.
    std::vector<std::vector<std::size_t>> starts(windows + 1, std::vector<std::size_t>(runs.size()));
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (std::size_t w = 0; w < bounds.size(); ++w) starts[w + 1][r] = runs[r].lowerBound(bounds[w]);
        starts[windows][r] = runs[r].size;
    }
    // Numbers i .. i + count - 1 of the sorted sequence are `last`, added one by one as one pass adds them; each
    // window is added in turn while the threads merge the windows after it.
    double sum = 0, last = 0, belowMiddle = 0, middle = 0;
    std::size_t i = 0;
    using Merged = std::vector<std::pair<double, std::size_t>>;
    const std::size_t threads = std::min(windows, ZuvaParallel::threadCount());
    SheetWorkInTurn::makeSideBySideHandInOrder<Merged>(
        windows, threads, threads,
        [&] { return [&](std::size_t w, Merged& merged) { mergeWindow(runs, starts[w], starts[w + 1], merged); }; },
        [&](std::size_t, const Merged& merged) {
            for (const auto& [number, count] : merged) {
                last = number;
                if (i == 0) profile.minNumeric = last;
                if (n / 2 >= 1 && i <= n / 2 - 1 && n / 2 - 1 < i + count) belowMiddle = last;
                if (i <= n / 2 && n / 2 < i + count) middle = last;
                for (std::size_t c = 0; c < count; ++c) sum += last;
                i += count;
            }
        });
    profile.maxNumeric = last;
    profile.sumNumeric = sum;
    profile.meanNumeric = sum / static_cast<double>(n);
    profile.medianNumeric = n % 2 == 1 ? middle : (belowMiddle + middle) / 2;
}

SheetColumnProfile finish(const SheetColumnSchema& column, std::size_t totalRows, ColumnRead& read) {
    SheetColumnProfile profile = std::move(read.numericSummary);
    profile.column = column.identity;
    profile.columnName = column.name;
    profile.inferredType = column.inferredType;
    profile.totalRows = totalRows;
    ValueTable& values = read.values();
    for (const auto& counts : read.recounts)
        for (std::size_t i = 0; i < counts.size(); ++i) values.entries()[i].value.count += counts[i];

    for (const ColumnPart& part : read.parts) profile.nonEmptyCount += part.nonEmptyCount;
    profile.emptyCount = profile.totalRows - profile.nonEmptyCount;
    profile.uniqueCount = values.size();

    std::vector<const ValueTable::Entry*> ranked;
    ranked.reserve(values.size());
    for (const auto& entry : values.entries()) ranked.push_back(&entry);
    const std::size_t top = std::min(ranked.size(), SheetColumnProfile::topValueLimit);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(top), ranked.end(), ranksBefore);
    for (std::size_t i = 0; i < top; ++i) {
        const std::size_t count = ranked[i]->value.count;
        const double ratio =
            profile.nonEmptyCount < 1 ? 0 : static_cast<double>(count) / static_cast<double>(profile.nonEmptyCount);
        profile.topValues.push_back({std::string(ranked[i]->display), count, ratio});
    }
    return profile;
}

using ColumnDone = std::function<void(std::size_t index, const SheetColumnProfile& profile)>;

// One profiling of the columns over the rows, phase by phase.
class ColumnProfiler {
public:
    ColumnProfiler(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                   const ColumnDone& columnDone, const ZuvaCancellationToken* cancel)
        : columns_(columns), rows_(rows), columnDone_(columnDone), cancel_(cancel), totalRows_(rows.rowCount()),
          read_(new ColumnRead[columns.size()]), profiles_(columns.size()) {
        // A first part longer than firstPartRows is cut there, the rows after it shared out as before.
        parts_ = SheetTransformParts::partCount(totalRows_, minimumRowsPerColumnPart);
        cut_ = parts_ > 1 && SheetTransformParts::partRange(totalRows_, 0, parts_).second > firstPartRows ? 1 : 0;
        parts_ += cut_;
        for (std::size_t c = 0; c < columns.size(); ++c) read_[c].parts.resize(parts_);
        if (parts_ > 1 && !columns.empty()) positions_ = rows.storagePositions();  // empty without an order
    }

    std::vector<SheetColumnProfile> run() {
        // The first parts' tables of a batch are alive together, up to a full one each. Columns join a batch
        // while the values its first parts hold, once read on, leave room for as many full tables: columns of few
        // values share the passes over the rows after the first parts.
        const std::size_t batchColumns = tableBudget / SheetColumnProfile::uniqueLimit;
        for (std::size_t from = 0; from < columns_.size();) {
            std::vector<std::size_t> batch;
            for (std::size_t room = batchColumns; room > 0 && from < columns_.size();) {
                std::vector<std::size_t> joining(std::min(room, columns_.size() - from));
                std::iota(joining.begin(), joining.end(), from);
                from += joining.size();
                readFirstParts(joining);
                throwIfCancelled(cancel_);
                if (parts_ == 1) break;  // every column is done
                readFirstPartsOn(joining);
                throwIfCancelled(cancel_);
                batch.insert(batch.end(), joining.begin(), joining.end());
                std::size_t held = 0;
                for (const std::size_t c : batch) held += read_[c].parts[0].values.size();
                room = (tableBudget - std::min(tableBudget, held)) / SheetColumnProfile::uniqueLimit;
            }
            for (std::deque<std::size_t> pending(batch.begin(), batch.end()); !pending.empty();) {
                const std::vector<std::size_t> group = takeGroup(pending);
                const std::vector<std::size_t> outgrown = readLaterParts(group);
                throwIfCancelled(cancel_);
                std::vector<std::size_t> done;
                for (const std::size_t c : group)
                    if (std::find(outgrown.begin(), outgrown.end(), c) == outgrown.end()) done.push_back(c);
                completeColumns(done);
                throwIfCancelled(cancel_);
                for (const std::size_t c : outgrown) pending.push_back(c);
            }
        }
        return std::move(profiles_);
    }

private:
    std::pair<std::size_t, std::size_t> range(std::size_t part) const {
        if (cut_ == 0) return SheetTransformParts::partRange(totalRows_, part, parts_);
        if (part == 0) return {0, firstPartRows};
        const auto [begin, end] = SheetTransformParts::partRange(totalRows_ - firstPartRows, part - 1, parts_ - 1);
        return {firstPartRows + begin, firstPartRows + end};
    }
    // A column past the rows' width has no cells to read: every row is empty there.
    bool readable(std::size_t c) const { return columns_[c].id < rows_.columnCount(); }
    // Each block of rows read looks at the token; a part stopped early finishes no column.
    bool goOn() const { return !ZuvaCancellationToken::cancelled(cancel_); }

    // The first part of every column of the batch, the columns shared out among the threads, each reading its rows
    // once. A later part is then given room for four times the values the first part met, or for every value kept.
    void readFirstParts(std::span<const std::size_t> batch) {
        const std::size_t threads = std::min(batch.size(), ZuvaParallel::threadCount());
        forEachTask(threads, [&](std::size_t thread) {
            const auto columnsRead =
                batch.subspan(thread * batch.size() / threads,
                              (thread + 1) * batch.size() / threads - thread * batch.size() / threads);
            const auto [begin, end] = range(0);
            for (const std::size_t c : columnsRead)  // address space only: pages are touched as values come
                if (readable(c))
                    read_[c].parts[0].values.reserve(std::min(end - begin, SheetColumnProfile::uniqueLimit));
            std::string scratch;
            BlockCells cells;
            rows_.forEachBlock(begin, end, [&](std::size_t from, std::span<const SheetRowView> block) {
                for (const std::size_t c : columnsRead)
                    if (readable(c)) readRows(columns_[c].id, from, block, {}, read_[c].parts[0], cells, scratch);
                return goOn();
            });
            if (!goOn()) return;
            for (const std::size_t c : columnsRead) {
                ColumnRead& column = read_[c];
                column.firstPartFull = parts_ > 1 && column.parts[0].valuesLeftOut;
                column.room = std::min(SheetColumnProfile::uniqueLimit, 4 * column.parts[0].values.size() + 256);
                if (!column.firstPartFull)
                    sortNumbers(column.parts[0]);  // else once the other parts counted its values
                if (parts_ == 1 && !mergeParts(c)) finishColumn(c);
            }
        });
    }

    // Reads on the first parts of the batch's columns that were not full where a sample of the rows after them says
    // they meet more values than are kept before half the rows.
    void readFirstPartsOn(std::span<const std::size_t> batch) {
        std::vector<std::size_t> sampled;
        for (const std::size_t c : batch)
            if (readable(c) && !read_[c].firstPartFull) sampled.push_back(c);
        const std::size_t from = range(0).second, cap = totalRows_ / 2;
        if (sampled.empty() || cap < from + sampleRunRows) return;
        const RunSample sample = sampleRows(sampled, from, cap);
        if (!goOn()) return;
        forEachTask(sampled.size(), [&](std::size_t i) {
            const std::vector<double> expected = expectedValues(sample, i, read_[sampled[i]].parts[0].values.size());
            if (expected.empty() || expected.back() <= static_cast<double>(SheetColumnProfile::uniqueLimit)) return;
            // Half as far again: the sample tells the rows it stands for only about.
            const std::size_t end = from + expected.size() * sample.gap;
            readFirstPartOn(sampled[i], std::min(cap, end + (end - from) / 2), sample, expected);
        });
    }

    // Runs of sampleRunRows rows in order, `gap` rows apart from `from`, the cells of each run column by column.
    struct RunSample {
        std::size_t from, gap, runs, columns;
        std::vector<SampledCell> cells;
        std::size_t at(std::size_t run, std::size_t column, std::size_t row) const {
            return (run * columns + column) * sampleRunRows + row;
        }
    };

    // Samples the columns over [from, cap) in sampleRuns runs at most, each row fetched once for every column.
    RunSample sampleRows(std::span<const std::size_t> sampled, std::size_t from, std::size_t cap) const {
        const std::size_t gap = std::max(sampleRunRows, (cap - from) / sampleRuns);
        RunSample sample{from, gap, (cap - from - sampleRunRows) / gap + 1, sampled.size(), {}};
        sample.cells.resize(sample.runs * sample.columns * sampleRunRows);
        constexpr std::size_t runsPerTask = 64;
        forEachTask((sample.runs + runsPerTask - 1) / runsPerTask, [&](std::size_t task) {
            std::string scratch;
            for (std::size_t run = task * runsPerTask; run < std::min(sample.runs, (task + 1) * runsPerTask); ++run) {
                for (std::size_t row = 0; row < sampleRunRows; ++row) {
                    const SheetRowView view = rows_.row(from + run * gap + row);
                    for (std::size_t i = 0; i < sampled.size(); ++i) {
                        const std::string_view value = ZuvaUnicode::trimmedView(view[columns_[sampled[i]].id]);
                        if (value.empty()) continue;
                        const std::string_view key = SheetCellText::canonical(value, scratch);
                        const std::uint64_t hash = ValueTable::hashOf(key);
                        const bool known = read_[sampled[i]].parts[0].values.indexOf(key, hash) != ValueTable::notFound;
                        sample.cells[sample.at(run, i, row)] = {hash,
                                                                known ? SampledCell::inFirstPart : SampledCell::other};
                    }
                }
            }
        });
        return sample;
    }

    // The values sampled column i meets by the end of each run's rows, from the `first` its first part met, up to
    // the first run past uniqueLimit. Each run stands for the rows up to the next: they meet as many new values as
    // it met, in the share of its rows that both held a value not met before and followed a row holding another (a
    // value repeated on the rows next to it, as over rows sorted by it, is met once).
    static std::vector<double> expectedValues(const RunSample& sample, std::size_t i, std::size_t first) {
        std::unordered_set<std::uint64_t> seen;
        std::vector<double> expected;
        double met = static_cast<double>(first);
        for (std::size_t run = 0; run < sample.runs; ++run) {
            std::size_t fresh = 0, changes = 0;
            std::uint64_t previous = 0;
            bool any = false;
            for (std::size_t row = 0; row < sampleRunRows; ++row) {
                const SampledCell& cell = sample.cells[sample.at(run, i, row)];
                if (cell.kind == SampledCell::empty) continue;
                if (any && cell.hash != previous) ++changes;
                previous = cell.hash;
                any = true;
                if (cell.kind == SampledCell::other && seen.insert(cell.hash).second) ++fresh;
            }
            met += static_cast<double>(std::min(fresh, changes) * sample.gap) / (sampleRunRows - 1);
            expected.push_back(met);
            if (met > static_cast<double>(SheetColumnProfile::uniqueLimit)) break;
        }
        return expected;
    }

    // Reads the column's rows in order from the first, up to `bound`, until more values than are kept are met; when
    // they are, that reading is the column's first part, and the rows after it are only counted. Gives up where the
    // values met fall well behind those the sample expected by the end of a run's rows: it took values met again for
    // new ones (a few values met in any order).
    void readFirstPartOn(std::size_t c, std::size_t bound, const RunSample& sample, std::span<const double> expected) {
        ColumnPart first;
        first.values.reserve(SheetColumnProfile::uniqueLimit);  // address space only
        std::size_t firstEnd = 0;
        std::string scratch;
        BlockCells cells;
        rows_.forEachBlock(0, bound, [&](std::size_t blockFrom, std::span<const SheetRowView> block) {
            readRows(columns_[c].id, blockFrom, block, {}, first, cells, scratch);
            firstEnd = blockFrom + block.size();
            if (firstEnd >= sample.from + sample.gap) {
                const double met = expected[std::min(expected.size(), (firstEnd - sample.from) / sample.gap) - 1];
                if (static_cast<double>(first.values.size()) < met / 2 - behindValues) return false;
            }
            return !first.valuesLeftOut && goOn();
        });
        if (!first.valuesLeftOut || !goOn()) return;
        ColumnRead& column = read_[c];
        column.parts[0] = std::move(first);
        column.firstPartFull = true;
        column.firstEnd = firstEnd;
    }

    // The rows of a block a column counts: those after its first part when that was read on past its range.
    std::span<const SheetRowView> countedRows(std::size_t c, std::size_t from, std::span<const SheetRowView> block,
                                              std::span<const std::uint32_t> at,
                                              std::vector<SheetRowView>& kept) const {
        const std::size_t firstEnd = read_[c].firstEnd;
        if (firstEnd == 0) return block;
        if (at.empty()) return from >= firstEnd ? block : block.subspan(std::min(block.size(), firstEnd - from));
        kept.clear();
        for (std::size_t i = 0; i < block.size(); ++i)
            if (at[i] >= firstEnd) kept.push_back(block[i]);
        return kept;
    }

    // Pending columns whose later parts' tables fit the budget together, the first always: a column whose first part
    // was full holds counts, a fraction of a table, in each later part; another holds a table of up to its room, and
    // more as it fills from what the others leave of the budget (groupRoom_): over rows sorted by a column of a few
    // thousand values, its first part meets few of them, and each later part read in storage order nearly all.
    std::vector<std::size_t> takeGroup(std::deque<std::size_t>& pending) {
        std::vector<std::size_t> group;
        std::size_t values = 0;
        for (auto c = pending.begin(); c != pending.end();) {
            const ColumnRead& column = read_[*c];
            const std::size_t cost =
                (parts_ - 1) * (column.firstPartFull ? SheetColumnProfile::uniqueLimit / 16 : column.room);
            if (!group.empty() && values + cost > tableBudget) {
                ++c;
                continue;
            }
            values += cost;
            group.push_back(*c);
            c = pending.erase(c);
        }
        groupRoom_ = tableBudget - std::min(tableBudget, values);
        return group;
    }

    // Reads the later parts of the group's columns. Over rows in an order, the later parts are read in storage order,
    // where rows lie one after another rather than scattered: where each row stands in order says which text a value
    // was first met under. A column one of whose later parts leaves a value out is read again in order. Returns the
    // columns that outgrew their room, made ready to be read again with room for every value kept.
    std::vector<std::size_t> readLaterParts(std::span<const std::size_t> group) {
        RoomPool pool(groupRoom_);
        const auto readAll = [&](std::span<const std::size_t> columnsRead, bool inStorageOrder) {
            ++SheetTransformParts::profilePasses;
            forEachTask(parts_ - 1,
                        [&](std::size_t task) { readLaterPart(columnsRead, 1 + task, inStorageOrder, pool); });
        };
        readAll(group, ordered());
        std::vector<std::size_t> outgrown, again;
        for (const std::size_t c : group) {
            ColumnRead& column = read_[c];
            if (column.outgrown) {
                outgrown.push_back(c);
            } else if (ordered() && !column.firstPartFull) {
                column.mergedByPosition = std::none_of(column.parts.begin() + 1, column.parts.end(),
                                                       [](const ColumnPart& part) { return part.valuesLeftOut; });
                if (column.mergedByPosition) continue;
                again.push_back(c);
                for (std::size_t part = 1; part < parts_; ++part) {
                    pool.giveBack(column.parts[part].room - std::min(column.parts[part].room, column.room));
                    column.parts[part] = {};
                }
            }
        }
        if (!again.empty() && goOn()) readAll(again, false);
        for (const std::size_t c : again)
            if (read_[c].outgrown) outgrown.push_back(c);
        for (const std::size_t c : outgrown) {
            ColumnRead& column = read_[c];
            for (std::size_t part = 1; part < parts_; ++part) column.parts[part] = {};
            column.room = SheetColumnProfile::uniqueLimit;
            column.outgrown = false;
            column.mergedByPosition = false;
        }
        return outgrown;
    }

    bool ordered() const { return !positions_.empty(); }

    // Reads part `part` of the columns, in order or in storage order, the tables taking more room from `pool` as they
    // fill; a column another part found outgrown is left.
    void readLaterPart(std::span<const std::size_t> columnsRead, std::size_t part, bool inStorageOrder,
                       RoomPool& pool) {
        const auto [begin, end] = inStorageOrder
                                      ? SheetTransformParts::partRange(rows_.storageRowCount(), part - 1, parts_ - 1)
                                      : range(part);
        const auto reading = [&](std::size_t c) {
            return readable(c) && !read_[c].outgrown.load(std::memory_order_relaxed);
        };
        for (const std::size_t c : columnsRead) {
            if (!readable(c)) continue;
            ColumnPart& target = read_[c].parts[part];
            if (read_[c].firstPartFull) {
                target.counts.assign(read_[c].parts[0].values.size(), 0);
            } else {
                target.room = read_[c].room;
            }
        }
        std::string scratch;
        BlockCells cells;
        std::vector<SheetRowView> counted;
        const auto readBlock = [&](std::size_t from, std::span<const SheetRowView> block,
                                   std::span<const std::uint32_t> at) {
            for (const std::size_t c : columnsRead) {
                if (!reading(c)) continue;
                ColumnPart& target = read_[c].parts[part];
                if (read_[c].firstPartFull) {
                    countRows(columns_[c].id, countedRows(c, from, block, at, counted), read_[c].parts[0].values,
                              target, cells, scratch);
                } else {
                    readRows(columns_[c].id, from, block, at, target, cells, scratch, &pool);
                    if (target.outgrown) read_[c].outgrown = true;
                }
            }
        };
        if (inStorageOrder) {
            const std::size_t laterFrom = range(0).second;
            std::vector<SheetRowView> block;
            std::vector<std::uint32_t> at;
            rows_.forEachRowInStorageRange(positions_, begin, end, [&](std::size_t position, const SheetRowView& row) {
                if (position < laterFrom) return true;  // the first part's
                block.push_back(row);
                at.push_back(static_cast<std::uint32_t>(position));
                if (block.size() == SheetOrderedRows::blockRows) {
                    readBlock(0, block, at);
                    block.clear();
                    at.clear();
                    return goOn();
                }
                return true;
            });
            if (!block.empty()) readBlock(0, block, at);
        } else {
            rows_.forEachBlock(begin, end, [&](std::size_t from, std::span<const SheetRowView> block) {
                readBlock(from, block, {});
                return goOn();
            });
        }
        for (const std::size_t c : columnsRead)
            if (reading(c)) sortNumbers(read_[c].parts[part]);
    }

    // Merges the column's parts and sums up its numbers. Whether parts that left values out must count again.
    bool mergeParts(std::size_t c) {
        ColumnRead& column = read_[c];
        bool recount = false;
        if (column.firstPartFull) {
            addCounts(column);
            sortNumbers(column.parts[0]);
        } else if (column.mergedByPosition) {
            mergeByPosition(column);
        } else if (parts_ > 1) {
            merge(column);
            recount = std::any_of(column.parts.begin(), column.parts.end(),
                                  [](const ColumnPart& part) { return part.valuesLeftOut; });
        }
        summarizeNumbers(column.parts, column.numericSummary);
        for (ColumnPart& part : column.parts) {
            part.numbers = {};
            part.singles = {};
        }
        return recount;
    }

    // Merges the parts of the columns, counts again where parts left values out, and finishes the columns.
    void completeColumns(std::span<const std::size_t> done) {
        std::vector<char> recounted(columns_.size());
        forEachTask(done.size(), [&](std::size_t i) {
            const std::size_t c = done[i];
            if (mergeParts(c))
                recounted[c] = 1;
            else
                finishColumn(c);
        });
        std::vector<std::pair<std::size_t, std::size_t>> recounts;  // column, part
        for (const std::size_t c : done) {
            if (!recounted[c]) continue;
            read_[c].recounts.resize(parts_);
            for (std::size_t part = 0; part < parts_; ++part)
                if (read_[c].parts[part].valuesLeftOut) recounts.emplace_back(c, part);
        }
        forEachTask(recounts.size(), [&](std::size_t task) {
            const auto [c, part] = recounts[task];
            recount(columns_[c].id, rows_, read_[c].parts[part].leftOutFrom, range(part).second, read_[c].merged,
                    read_[c].heldByPart[part], read_[c].recounts[part]);
        });
        forEachTask(done.size(), [&](std::size_t i) {
            if (recounted[done[i]]) finishColumn(done[i]);
        });
    }

    void finishColumn(std::size_t c) {
        profiles_[c] = finish(columns_[c], totalRows_, read_[c]);
        read_[c].parts.clear();
        read_[c].merged = {};
        read_[c].heldByPart.clear();
        read_[c].recounts.clear();
        if (columnDone_) columnDone_(c, profiles_[c]);
    }

    const std::vector<SheetColumnSchema>& columns_;
    const SheetOrderedRows& rows_;
    const ColumnDone& columnDone_;
    const ZuvaCancellationToken* cancel_;
    const std::size_t totalRows_;
    std::size_t parts_ = 1, cut_ = 0;
    std::size_t groupRoom_ = 0;  // values the taken group's later tables may take beyond their rooms
    std::unique_ptr<ColumnRead[]> read_;
    std::vector<SheetColumnProfile> profiles_;
    SheetOrderedRows::StoragePositions positions_;  // over rows in an order, where each stored row stands in it
};

}  // namespace

std::vector<SheetColumnProfile> SheetTransformEngine::profileColumns(const std::vector<SheetColumnSchema>& columns,
                                                                     const SheetRows& rows) {
    return profileColumns(SheetStoreSnapshot{columns, rows, nullptr, 0});
}

std::vector<SheetColumnProfile> SheetTransformEngine::profileColumns(const SheetStoreSnapshot& snapshot,
                                                                     const ColumnDone& columnDone,
                                                                     const ZuvaCancellationToken* cancel) {
    const SheetOrderedRows rows = snapshot.visibleInPlace();
    return ColumnProfiler(snapshot.columns, rows, columnDone, cancel).run();
}

void SheetTransformEngine::splitWorkForTesting(std::size_t rows) {
    SheetTransformParts::forcedPartRows = rows;
}

std::size_t SheetTransformEngine::profilePassesForTesting() {
    return SheetTransformParts::profilePasses;
}

}  // namespace zuva
