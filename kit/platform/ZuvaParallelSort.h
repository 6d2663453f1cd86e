#pragma once
// Sorting on several threads whose answer never depends on how the work was split: the same items in the same
// order, byte for byte, as one thread gives.
// - sortInRuns: runs sorted side by side, then merged two at a time, each merge itself cut into pieces that
//   threads take side by side (so the last merge does not fall to one thread);
// - placeInGroups: positions already numbered by group put group after group, each group keeping its positions
//   in order (a stable counting sort), ranges of positions placed side by side.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva::ZuvaParallelSort {

// Runs body(part) for every part in [0, parts), the parts shared among the threads.
inline void eachPart(std::size_t parts, const std::function<void(std::size_t part)>& body) {
    ZuvaParallel::forRanges(parts, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) body(part);
    });
}

// Where part `part` of `parts` over [0, count) begins: parts of a split differ in size by one item at most. Every
// split of n items into parts goes by this.
inline std::size_t partStart(std::size_t count, std::size_t part, std::size_t parts) {
    return count * part / parts;
}

// Part `part` of `parts` over [0, count): where it begins and where the next begins.
inline std::pair<std::size_t, std::size_t> partRange(std::size_t count, std::size_t part, std::size_t parts) {
    return {partStart(count, part, parts), partStart(count, part + 1, parts)};
}

// How many of the first `taken` items of the stable merge of `a` and `b` come from `a` (a before b on ties).
template <typename Iterator, typename Before>
std::size_t mergeSplit(Iterator a, std::size_t aSize, Iterator b, std::size_t bSize, std::size_t taken,
                       Before& before) {
    std::size_t low = taken > bSize ? taken - bSize : 0, high = std::min(taken, aSize);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        // a[middle] is among the first `taken` when it goes before b[taken - middle - 1].
        if (!before(b[taken - middle - 1], a[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// std::merge of [a, a + aSize) and [b, b + bSize) into `out`, in `pieces` pieces merged side by side.
template <typename Iterator, typename Out, typename Before>
void mergeInPieces(Iterator a, std::size_t aSize, Iterator b, std::size_t bSize, Out out, Before& before,
                   std::size_t pieces) {
    const std::size_t total = aSize + bSize;
    pieces = std::clamp<std::size_t>(pieces, 1, std::max<std::size_t>(total, 1));
    eachPart(pieces, [&](std::size_t piece) {
        const std::size_t first = partStart(total, piece, pieces), last = partStart(total, piece + 1, pieces);
        const std::size_t aFirst = mergeSplit(a, aSize, b, bSize, first, before);
        const std::size_t aLast = mergeSplit(a, aSize, b, bSize, last, before);
        std::merge(a + aFirst, a + aLast, b + (first - aFirst), b + (last - aLast), out + first, before);
    });
}

// Sorts `items` by `before`, a strict total order, as `runs` runs sorted side by side and then merged: with a
// total order every way of sorting gives the one result. `cancel` is looked at after the runs and after each round
// of merges; once it is set the items are left in no particular order. The merges' room comes from the items'
// allocator.
template <typename Item, typename Allocator, typename Before>
void sortInRuns(std::vector<Item, Allocator>& items, Before before, std::size_t runs,
                const ZuvaCancellationToken* cancel = nullptr) {
    const std::size_t count = items.size();
    runs = std::clamp<std::size_t>(runs, 1, std::max<std::size_t>(count, 1));
    const auto at = [&](std::size_t run) { return partStart(count, run, runs); };
    eachPart(runs, [&](std::size_t run) { std::sort(items.begin() + at(run), items.begin() + at(run + 1), before); });
    if (runs == 1 || ZuvaCancellationToken::cancelled(cancel)) return;
    std::vector<Item, Allocator> merged(count);
    for (std::size_t width = 1; width < runs && !ZuvaCancellationToken::cancelled(cancel); width *= 2) {
        const std::size_t pairs = (runs + 2 * width - 1) / (2 * width);
        // Each pair's merge in as many pieces as the pairs leave threads for.
        const std::size_t pieces = std::max<std::size_t>(1, (runs + pairs - 1) / pairs);
        eachPart(pairs, [&](std::size_t pair) {
            const std::size_t first = at(pair * 2 * width), middle = at(std::min(pair * 2 * width + width, runs)),
                              last = at(std::min(pair * 2 * width + 2 * width, runs));
            mergeInPieces(items.begin() + first, middle - first, items.begin() + middle, last - middle,
                          merged.begin() + first, before, pieces);
        });
        items.swap(merged);
    }
}

// Every position of `groupOf` (each naming its group), placed group after group: group g's positions begin at
// starts[g] and keep their order. `starts` holds one entry per group. Ranges of positions are placed side by side
// once each knows where its positions of every group go, after the group's positions in earlier ranges; that
// costs a count per group per range, so with many groups it is done in one range.
inline std::unique_ptr<std::uint32_t[]> placeInGroups(std::span<const std::uint32_t> groupOf,
                                                      std::span<const std::size_t> starts, std::size_t parts) {
    // So many counts per range are always cheap.
    constexpr std::size_t smallCountTable = std::size_t{1} << 16;
    const std::size_t count = groupOf.size(), groupCount = starts.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    if (groupCount * parts > std::max(count, smallCountTable)) parts = 1;
    std::vector<std::vector<std::size_t>> next(parts);
    if (parts == 1) {
        next[0].assign(starts.begin(), starts.end());
    } else {
        eachPart(parts, [&](std::size_t part) {
            next[part].assign(groupCount, 0);
            for (std::size_t position = partStart(count, part, parts); position < partStart(count, part + 1, parts);
                 ++position)
                ++next[part][groupOf[position]];
        });
        for (std::size_t group = 0; group < groupCount; ++group) {
            std::size_t start = starts[group];
            for (auto& counts : next) start += std::exchange(counts[group], start);
        }
    }
    // Every entry is written, each by one range, and none is read first: no page is touched twice.
    auto positions = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    eachPart(parts, [&](std::size_t part) {
        std::vector<std::size_t>& at = next[part];
        for (std::size_t position = partStart(count, part, parts); position < partStart(count, part + 1, parts);
             ++position)
            positions[at[groupOf[position]]++] = static_cast<std::uint32_t>(position);
    });
    return positions;
}

}  // namespace zuva::ZuvaParallelSort
