#include "core/store/SheetColumnBasis.h"

#include "core/model/SheetRowChunk.h"
#include "kit/platform/ZuvaParallelSort.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace zuva {

namespace {

using ZuvaParallelSort::eachPart;
using ZuvaParallelSort::partStart;

// Whether a cell read before a change holds what it holds after: the same bytes, shared or not.
bool sameCell(std::string_view before, std::string_view now) {
    return before.size() == now.size() && (before.data() == now.data() || before == now);
}

// The rows each part found, the parts in order.
std::vector<std::uint32_t> joined(const std::vector<std::vector<std::uint32_t>>& found) {
    std::vector<std::uint32_t> all;
    for (const auto& part : found) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The rows of `current` whose cell of `column` differs from `before`'s, where both are cut into the same chunks
// and no row came or went. A cleaning step shares the chunks it left alone and lays sparse cells over the column
// of the others, so only the rows those cells hold themselves are read there; other chunks are read whole.
std::vector<std::uint32_t> touchedByChunks(const SheetRows& before, const SheetRows& current, std::size_t column,
                                           std::size_t parts) {
    const auto& starts = current.chunkStarts();
    const std::size_t chunks = starts.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(chunks, 1));
    std::vector<std::vector<std::uint32_t>> found(parts);
    eachPart(parts, [&](std::size_t part) {
        std::vector<std::uint32_t> read;
        std::vector<std::pair<std::string_view, std::string_view>> cellPairs;
        for (std::size_t chunk = partStart(chunks, part, parts); chunk < partStart(chunks, part + 1, parts); ++chunk) {
            const SheetRowChunk& earlier = *before.chunks()[chunk];
            const SheetRowChunk& now = *current.chunks()[chunk];
            if (&earlier == &now) continue;
            const auto plain = [](const SheetRowChunk& c) { return c.overlaid() ? c.base().get() : &c; };
            const auto cells = [&](const SheetRowChunk& c) {
                return c.overlaid() ? c.overlays()[column].get() : nullptr;
            };
            const SheetColumnCells* earlierCells = cells(earlier);
            const SheetColumnCells* nowCells = cells(now);
            const bool sameBase = plain(earlier) == plain(now);
            if (sameBase && earlierCells == nowCells) continue;
            // Sparse cells over the very cells read before: the rows they hold not themselves read those.
            const bool ownRowsOnly =
                sameBase && nowCells && nowCells->isSparse() && nowCells->below().get() == earlierCells;
            read.clear();
            for (std::size_t row = 0; row < now.rowCount(); ++row)
                if (!ownRowsOnly || nowCells->holdsOwn(row)) read.push_back(static_cast<std::uint32_t>(row));
            // Rows scattered over the chunk: each asked for some rows ahead, its cells' text fewer.
            constexpr std::size_t ahead = 8;
            cellPairs.resize(read.size());
            for (std::size_t i = 0; i < read.size(); ++i) {
                if (i + ahead < read.size()) earlier.prefetchRow(read[i + ahead]);
                cellPairs[i] = {earlier.row(read[i])[column], now.row(read[i])[column]};
            }
            for (std::size_t i = 0; i < read.size(); ++i) {
                if (i + ahead < read.size()) {
                    __builtin_prefetch(cellPairs[i + ahead].first.data());
                    __builtin_prefetch(cellPairs[i + ahead].second.data());
                }
                const auto& [was, is] = cellPairs[i];
                if (!sameCell(was, is)) found[part].push_back(static_cast<std::uint32_t>(starts[chunk] + read[i]));
            }
        }
    });
    return joined(found);
}

}  // namespace

std::vector<std::uint32_t> SheetColumnBasis::touchedRows(const SheetRows& current, std::size_t currentColumn,
                                                         std::size_t parts) const {
    if (touched) return *touched;
    if (change.removed.empty() && change.inserted.empty() && column == currentColumn &&
        rows.rowCount() == current.rowCount() && rows.chunkStarts() == current.chunkStarts())
        return touchedByChunks(rows, current, column, parts);
    const std::size_t count = rows.rowCount();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    std::vector<std::vector<std::uint32_t>> found(parts);
    eachPart(parts, [&](std::size_t part) {
        const std::size_t begin = partStart(count, part, parts), end = partStart(count, part + 1, parts);
        // The later index of each earlier row, walked along: inserted row m lands before kept row k when
        // inserted[m] - m <= k.
        std::size_t removed = static_cast<std::size_t>(
            std::lower_bound(change.removed.begin(), change.removed.end(), begin) - change.removed.begin());
        std::size_t kept = begin - removed, inserted = 0;
        // A block of kept rows at a time: their earlier cells, then their later rows read at once.
        constexpr std::size_t blockRows = 4096;
        std::vector<std::string_view> earlier;
        std::vector<std::uint32_t> later;
        std::vector<SheetRowView> views;
        for (std::size_t block = begin; block < end; block += blockRows) {
            earlier.clear();
            later.clear();
            rows.forEachRow(block, std::min(end, block + blockRows), [&](std::size_t index, const SheetRowView& row) {
                if (removed < change.removed.size() && change.removed[removed] == index) {
                    ++removed;
                    return true;
                }
                while (inserted < change.inserted.size() && change.inserted[inserted] - inserted <= kept) ++inserted;
                later.push_back(static_cast<std::uint32_t>(kept + inserted));
                earlier.push_back(row[column]);
                ++kept;
                return true;
            });
            views.resize(later.size());
            current.rowsAt(later, views);
            for (std::size_t i = 0; i < later.size(); ++i) {
                if (!sameCell(earlier[i], views[i][currentColumn])) found[part].push_back(later[i]);
            }
        }
    });
    return joined(found);
}

}  // namespace zuva
