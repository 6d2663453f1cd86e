// The rows of the sheet in the order a GROUP BY's sorter would put them in, for the table's sorted plan. The
// rows fall into groups of equal keys (equal as SQLite compares them: 1 equals 1.0), the groups go in key order,
// and each keeps its rows in their order: what a stable sort gives, built on every core in four steps.
// - groupParts: the storage is cut into parts, each grouping its rows on a thread of its own;
// - mergeGroups: the parts' groups of equal keys become one, the keys split among threads by their hash;
// - groupStarts: the groups sorted by their keys, each told where its rows begin;
// - placeRows: every row put after the rows of its group that come before it in order.
// Rows are read where they lie one after the other, which is several times faster than in a sorted or shuffled
// order; so the other cells the query reads are made that way too (makeCells), a window of the sorted rows at a
// time, each row's cells written into its place in the window, rather than parsed in group order. However the work is
// split, the answer is the same: only the keys decide the groups' order, and within a group only the rows' positions.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

#include "core/model/LargeBufferAllocator.h"
#include "core/sql/SheetSQLGroupKeys.h"
#include "core/sql/SheetSQLReadAhead.h"
#include "core/sql/SheetSQLTable.h"
#include "core/sql/SheetSQLValueOrder.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"

namespace zuva {
namespace {

using SheetSQLGroupKeys::GroupIndex;
using SheetSQLGroupKeys::hashOf;
using SheetSQLGroupKeys::identicalKey;
using SheetSQLGroupKeys::Key;
using SheetSQLGroupKeys::mixed;
using SheetSQLGroupKeys::sameKey;
using ZuvaParallelSort::partRange;

// Fewer rows than this are grouped on the calling thread: a thread costs more to start than they take.
constexpr std::size_t minimumRowsPerGroupingPart = std::size_t{1} << 15;
std::atomic<std::size_t> forcedPartRows = 0;
std::atomic<SheetSQLTable::GroupedCells> forcedCells = SheetSQLTable::GroupedCells::bySize;
// Cells made in storage order are made a window of steps at a time, each window a pass over the storage, of at most
// a 32nd of the rows' text (or of 2 MB); cells that would take more than 32 windows are read ahead instead.
constexpr std::size_t smallestCellWindow = std::size_t{2} << 20;
constexpr std::size_t cellWindowShareOfText = 32;
constexpr std::size_t maximumCellWindows = 32;

// How many parts `count` items are cut into.
std::size_t partCount(std::size_t count) {
    return ZuvaParallel::partsFor(count, minimumRowsPerGroupingPart, forcedPartRows.load(std::memory_order_relaxed));
}

// Numbers in huge pages; the deleter knows how many.
struct FreeNumbers {
    std::size_t count = 0;
    void operator()(std::uint32_t* numbers) const noexcept {
        LargeBufferAllocator<std::uint32_t>().deallocate(numbers, count);
    }
};
using Numbers = std::unique_ptr<std::uint32_t[], FreeNumbers>;

// `count` numbers for threads to write in scattered places, faulted in a part's share on each core first: fresh
// pages faulted in by scattered writes from every thread at once cost several times more.
Numbers numbersToScatter(std::size_t count) {
    Numbers numbers(count ? LargeBufferAllocator<std::uint32_t>().allocate(count) : nullptr, FreeNumbers{count});
    ZuvaParallelSort::eachPart(partCount(count), [&](std::size_t part) {
        const auto [begin, end] = partRange(count, part, partCount(count));
        std::fill(numbers.get() + begin, numbers.get() + end, 0);
    });
    return numbers;
}

// The groups of one part of the storage, numbered as they first appear.
struct PartGroups {
    std::size_t firstIndex = 0;         // the part's first storage index, added to its groups' numbers in groupOf
    std::vector<SQLiteTypedCell> keys;  // one after the other
    std::vector<std::size_t> hashes;
    std::vector<std::uint32_t> sizes;
    std::vector<char> uniform;  // whether every row of the group holds its key's very values
};

// Every group of the rows.
struct Groups {
    std::vector<const SQLiteTypedCell*> keys;  // where a part holds each key
    std::vector<std::uint32_t> sizes;
    std::vector<char> uniform;
    // The group of each part's group, by its number in groupOf; none when there was one part.
    Numbers merged;
};

// Groups the rows part by part, side by side; groupOf[position] becomes the number of the row's group in its
// part plus the part's first storage index, which keeps the numbers of different parts apart (a part has no
// more groups than rows). None when readKey(values, position, row, key) refuses a row.
template <typename ReadKey>
std::optional<std::vector<PartGroups>>
groupParts(const SheetOrderedRows& rows, const SheetOrderedRows::StoragePositions& positions, std::size_t width,
           std::span<std::uint32_t> groupOf, ReadKey&& readKey) {
    const std::size_t storage = rows.storageRowCount();
    std::vector<PartGroups> parts(partCount(storage));
    std::atomic<bool> refused = false;
    ZuvaParallelSort::eachPart(parts.size(), [&](std::size_t part) {
        PartGroups& groups = parts[part];
        // Not a structured binding: clang cannot capture one in the inner lambda.
        const std::pair<std::size_t, std::size_t> range = partRange(storage, part, parts.size());
        const std::size_t begin = range.first;
        const std::size_t end = range.second;
        groups.firstIndex = begin;
        SheetSQLStoredValue values;  // not shared: one for each part
        GroupIndex index;
        std::vector<SQLiteTypedCell> key(width);
        rows.forEachRowInStorageRange(positions, begin, end, [&](std::size_t position, const SheetRowView& row) {
            if (!readKey(values, position, row, std::span(key))) {
                refused = true;
                return false;
            }
            const std::size_t hash = hashOf(key);
            std::optional<std::uint32_t> group = index.find(hash, [&](std::uint32_t found) {
                return sameKey(Key(groups.keys).subspan(found * width, width), key);
            });
            if (!group) {
                group = static_cast<std::uint32_t>(groups.sizes.size());
                groups.keys.insert(groups.keys.end(), key.begin(), key.end());
                groups.hashes.push_back(hash);
                groups.sizes.push_back(0);
                groups.uniform.push_back(1);
                index.add(hash, *group);
            } else if (groups.uniform[*group] && !identicalKey(Key(groups.keys).subspan(*group * width, width), key)) {
                groups.uniform[*group] = 0;
            }
            ++groups.sizes[*group];
            groupOf[position] = static_cast<std::uint32_t>(begin + *group);
            return !refused.load(std::memory_order_relaxed);
        });
    });
    if (refused) return std::nullopt;
    return parts;
}

// The parts' groups as one set: groups of equal keys merged, each key looked up by one thread only (the one its
// hash falls to), so the threads share no table.
Groups mergeGroups(const std::vector<PartGroups>& parts, std::size_t width, std::size_t storage) {
    Groups groups;
    if (parts.size() == 1) {
        for (std::size_t group = 0; group < parts[0].sizes.size(); ++group)
            groups.keys.push_back(&parts[0].keys[group * width]);
        groups.sizes = parts[0].sizes;
        groups.uniform = parts[0].uniform;
        return groups;
    }
    groups.merged = numbersToScatter(storage);
    const std::size_t shares = parts.size();
    const auto shareOf = [shares](std::size_t hash) { return ((mixed(hash) >> 32) * shares) >> 32; };
    // Each share numbers its own groups from 0; they are renumbered once every share's count is known.
    std::vector<Groups> shared(shares);
    const auto forEachGroupOfShare = [&](std::size_t share, const auto& visit) {
        for (const PartGroups& part : parts)
            for (std::size_t group = 0; group < part.sizes.size(); ++group)
                if (shareOf(part.hashes[group]) == share) visit(part, group);
    };
    ZuvaParallelSort::eachPart(shares, [&](std::size_t share) {
        Groups& mine = shared[share];
        GroupIndex index;
        forEachGroupOfShare(share, [&](const PartGroups& part, std::size_t group) {
            const Key key(&part.keys[group * width], width);
            std::optional<std::uint32_t> same = index.find(
                part.hashes[group], [&](std::uint32_t found) { return sameKey(Key(mine.keys[found], width), key); });
            if (!same) {
                same = static_cast<std::uint32_t>(mine.sizes.size());
                mine.keys.push_back(key.data());
                mine.sizes.push_back(0);
                mine.uniform.push_back(part.uniform[group]);
                index.add(part.hashes[group], *same);
            } else if (!part.uniform[group] || !identicalKey(Key(mine.keys[*same], width), key)) {
                mine.uniform[*same] = 0;
            }
            mine.sizes[*same] += part.sizes[group];
            groups.merged[part.firstIndex + group] = *same;
        });
    });
    std::vector<std::uint32_t> firstOfShare(shares);
    for (std::size_t share = 0; share < shares; ++share) {
        firstOfShare[share] = static_cast<std::uint32_t>(groups.sizes.size());
        groups.keys.insert(groups.keys.end(), shared[share].keys.begin(), shared[share].keys.end());
        groups.sizes.insert(groups.sizes.end(), shared[share].sizes.begin(), shared[share].sizes.end());
        groups.uniform.insert(groups.uniform.end(), shared[share].uniform.begin(), shared[share].uniform.end());
    }
    ZuvaParallelSort::eachPart(shares, [&](std::size_t share) {
        forEachGroupOfShare(share, [&](const PartGroups& part, std::size_t group) {
            groups.merged[part.firstIndex + group] += firstOfShare[share];
        });
    });
    return groups;
}

// The groups sorted by `before`; no two groups have equal keys, so every way of sorting agrees.
template <typename Before>
std::vector<std::uint32_t> sortedGroups(const Groups& groups, Before&& before) {
    const std::size_t count = groups.sizes.size();
    std::vector<std::uint32_t> sorted(count);
    std::iota(sorted.begin(), sorted.end(), 0);
    ZuvaParallelSort::sortInRuns(sorted, before, partCount(count));
    return sorted;
}

// Where each group's rows begin, the groups in `sorted` order.
std::vector<std::size_t> groupStarts(const Groups& groups, const std::vector<std::uint32_t>& sorted) {
    std::vector<std::size_t> starts(sorted.size());
    std::size_t start = 0;
    for (const std::uint32_t group : sorted) {
        starts[group] = start;
        start += groups.sizes[group];
    }
    return starts;
}

// Every position, each after the positions of its group that come before it.
std::unique_ptr<std::uint32_t[]> placeRows(std::span<std::uint32_t> groupOf, const Groups& groups,
                                           const std::vector<std::size_t>& starts) {
    const std::size_t count = groupOf.size();
    if (groups.merged)
        ZuvaParallelSort::eachPart(partCount(count), [&](std::size_t part) {
            const auto [begin, end] = partRange(count, part, partCount(count));
            for (std::size_t position = begin; position < end; ++position)
                groupOf[position] = groups.merged[groupOf[position]];
        });
    return ZuvaParallelSort::placeInGroups(groupOf, starts, partCount(count));
}

}  // namespace

void SheetSQLTable::splitWorkForTesting(std::size_t rows) {
    forcedPartRows = rows;
    SheetSQLReadAhead::setWindowRowsForTesting(rows);
}

void SheetSQLTable::readGroupedCellsForTesting(GroupedCells way) {
    forcedCells = way;
}

std::optional<std::vector<int>> SheetSQLTable::columnsToMake(const std::vector<SortKey>& keys,
                                                             std::span<const int> columns) const {
    std::vector<int> made;
    for (const int column : columns)
        if (std::ranges::find(keys, column, &SortKey::column) == keys.end()) made.push_back(column);
    const GroupedCells way = forcedCells.load(std::memory_order_relaxed);
    if (way == GroupedCells::ahead) return std::nullopt;
    if (way == GroupedCells::inStorageOrder) return made;
    // Each window is a pass over the whole storage: with cells so wide that it takes many, reading ahead is cheaper.
    const std::size_t rowCells = made.size() * sizeof(SheetSQLReadAhead::Cell);
    if (rowCells * rows_.rowCount() > madeCellsWindowBytes() * maximumCellWindows) return std::nullopt;
    return made;
}

std::size_t SheetSQLTable::madeCellsWindowBytes() const {
    return std::max(smallestCellWindow, rows_.textBytes() / cellWindowShareOfText);
}

SheetSQLTable::Grouped SheetSQLTable::sortedPositions(const std::vector<SortKey>& keys,
                                                      const std::optional<std::vector<int>>& madeColumns) {
    const std::size_t width = keys.size();
    const auto readKey = [&](SheetSQLStoredValue& values, std::size_t position, const SheetRowView& row,
                             std::span<SQLiteTypedCell> key) {
        if (exceedsRowLimit(row)) return false;
        for (std::size_t k = 0; k < width; ++k) {
            if (keys[k].column >= 0) {
                key[k] = storedValue(values, row, static_cast<std::size_t>(keys[k].column));
            } else {
                key[k] = SQLiteTypedCell();
                key[k].kind = SQLiteTypedCell::Kind::integer;
                key[k].integer = static_cast<std::int64_t>(position + 1);
            }
        }
        return true;
    };
    // Written for every position before it is read, by the part that meets its row.
    const Numbers groupOf = numbersToScatter(rows_.rowCount());
    const std::span<std::uint32_t> groupOfRows(groupOf.get(), rows_.rowCount());
    SheetOrderedRows::StoragePositions storagePositions = rows_.storagePositions();
    const auto parts = groupParts(rows_, storagePositions, width, groupOfRows, readKey);
    if (!parts) {
        needsCopiedTable_ = true;
        return {};
    }
    const Groups groups = mergeGroups(*parts, width, rows_.storageRowCount());
    const auto sorted = sortedGroups(groups, [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < width; ++k) {
            const int order = SheetSQLValueOrder::compare(groups.keys[a][k], groups.keys[b][k]);
            if (order != 0) return keys[k].descending ? order > 0 : order < 0;
        }
        return false;
    });
    Grouped grouped;
    grouped.keyCount = width;
    grouped.positions = placeRows(groupOfRows, groups, groupStarts(groups, sorted));
    std::size_t end = 0;
    for (const std::uint32_t group : sorted) {
        end += groups.sizes[group];
        grouped.ends.push_back(end);
        grouped.keys.insert(grouped.keys.end(), groups.keys[group], groups.keys[group] + width);
        grouped.uniform.push_back(groups.uniform[group]);
    }
    if (madeColumns) {
        MadeCells& made = grouped.made;
        made.active = true;
        made.columns = *madeColumns;
        made.slotOf.assign(types_.size(), -1);
        for (std::size_t slot = 0; slot < made.columns.size(); ++slot)
            made.slotOf[static_cast<std::size_t>(made.columns[slot])] = static_cast<int>(slot);
        if (!made.columns.empty()) {
            made.stepOf = stepsOfStoredRows(grouped.positions.get(), groupOfRows, std::move(storagePositions));
            const std::size_t forced = forcedPartRows.load(std::memory_order_relaxed);
            made.windowSteps =
                forced ? forced
                       : std::max<std::size_t>(
                             madeCellsWindowBytes() / (made.columns.size() * sizeof(SheetSQLReadAhead::Cell)), 1);
        }
    }
    return grouped;
}

SheetOrderedRows::StoragePositions
SheetSQLTable::stepsOfStoredRows(const std::uint32_t* positions, std::span<std::uint32_t> scratch,
                                 SheetOrderedRows::StoragePositions storagePositions) const {
    const std::size_t count = rows_.rowCount();
    // The step of each position, where its group number was.
    ZuvaParallel::forRanges(count, minimumRowsPerGroupingPart, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t step = begin; step < end; ++step) scratch[positions[step]] = static_cast<std::uint32_t>(step);
    });
    if (!ordered_) return {scratch.begin(), scratch.end()};
    // Then of each stored row, where its position was.
    ZuvaParallel::forRanges(storagePositions.size(), minimumRowsPerGroupingPart,
                            [&](std::size_t, std::size_t begin, std::size_t end) {
                                for (std::size_t index = begin; index < end; ++index)
                                    if (storagePositions[index] != SheetOrderedRows::notInOrder)
                                        storagePositions[index] = scratch[storagePositions[index]];
                            });
    return storagePositions;
}

void SheetSQLTable::advanceCells(MadeCells& made, std::size_t step) const {
    if (made.making.valid()) {
        made.making.get();
        std::swap(made.current, made.next);
    }
    if (step >= made.current.end) makeCells(made, made.current, step);
    if (made.current.end < rows_.rowCount()) {
        try {
            made.making =
                std::async(std::launch::async, [this, &made] { makeCells(made, made.next, made.current.end); });
        } catch (const std::system_error&) {
            // No thread to spare: the next window is made when SQLite reaches it.
        }
    }
}

void SheetSQLTable::makeCells(const MadeCells& made, MadeCells::Window& window, std::size_t firstStep) const {
    const std::size_t width = made.columns.size();
    window.begin = firstStep;
    window.end = std::min(firstStep + made.windowSteps, rows_.rowCount());
    const std::size_t steps = window.end - window.begin;
    // Made once or twice for the whole query: the windows after are as long or shorter.
    if (window.cells.size() < steps * width) window.cells.resize(steps * width);
    const std::uint32_t begin = static_cast<std::uint32_t>(window.begin), end = static_cast<std::uint32_t>(window.end);
    // Every step of the window is one stored row's, whose part writes its cells before any is read.
    const std::size_t storage = rows_.storageRowCount(), parts = partCount(storage);
    ZuvaParallelSort::eachPart(parts, [&](std::size_t part) {
        // Named, not a structured binding: the lambdas below capture them.
        const std::pair<std::size_t, std::size_t> range = partRange(storage, part, parts);
        const std::size_t first = range.first, last = range.second;
        SheetSQLStoredValue values;  // not shared: one for each part
        // The window's rows lie a few apart: they are fetched a batch at a time (SheetRows::rowsAt), which asks
        // memory for each batch's text while the batch before is read.
        constexpr std::size_t batch = 256;
        std::uint32_t indices[2][batch], steps[2][batch];
        SheetRowView views[2][batch];
        std::size_t counts[2] = {0, 0}, next = first;
        // Every stored row of the part is looked at for every window: the bounds are held where no write to the
        // batches can change them, and one comparison tells a step in the window (a row left out is none).
        const std::uint32_t* const stepOf = made.stepOf.data();
        const std::uint32_t windowBegin = begin, windowSteps = end - begin;
        const auto fetch = [&, stepOf, windowBegin, windowSteps](std::size_t into) {
            std::size_t count = 0;
            for (; next < last && count < batch; ++next)
                if (const std::uint32_t step = stepOf[next]; step - windowBegin < windowSteps) {
                    indices[into][count] = static_cast<std::uint32_t>(next);
                    steps[into][count++] = step;
                }
            counts[into] = count;
            rows_.storage().rowsAt(std::span(indices[into], counts[into]), std::span(views[into], counts[into]));
        };
        fetch(0);
        for (std::size_t current = 0; counts[current] > 0; current = 1 - current) {
            fetch(1 - current);
            for (std::size_t i = 0; i < counts[current]; ++i) {
                SheetSQLReadAhead::Cell* cells = &window.cells[(steps[current][i] - begin) * width];
                for (std::size_t slot = 0; slot < width; ++slot)
                    // No text is too long for a cell: the grouping refused every row that might hold one.
                    if (!cells[slot].hold(
                            storedValue(values, views[current][i], static_cast<std::size_t>(made.columns[slot]))))
                        throw std::length_error("A cell is too long to be read in place.");
            }
        }
    });
}

}  // namespace zuva
