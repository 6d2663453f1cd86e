#pragma once
// What every export format shares: rows walked with exactly one value per column, written by a pipeline, and a
// first guess of the output size. Used only by the export engine's files.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/SheetExportOutput.h"
#include "core/model/SheetOrderedRows.h"
#include "core/model/SheetWorkInTurn.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva::SheetExportRows {

// Calls visit(index, values) for the rows at positions [begin, end) with exactly one value per column; cells past
// the row's width are empty.
template <typename Visit>
void forEachPaddedRow(std::size_t columnCount, const SheetOrderedRows& rows, std::size_t begin, std::size_t end,
                      Visit&& visit) {
    std::vector<std::string_view> values(columnCount);
    const std::size_t available = std::min(columnCount, rows.columnCount());
    const auto visitRow = [&](std::size_t index, const SheetRowView& row) {
        for (std::size_t j = 0; j < available; ++j) values[j] = row[j];
        visit(index, values);
    };
    end = std::min(end, rows.rowCount());
    if (!rows.isOrdered()) {
        rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
            visitRow(index, row);
            return true;
        });
        return;
    }
    // Scattered rows: a group's rows are asked of memory while the group before is written, so that what a row
    // needs has come by the time it is written, and is still in the cache.
    constexpr std::size_t group = 64;
    std::uint32_t indices[group];
    SheetRowView views[2][group];
    const auto fetch = [&](std::size_t from, SheetRowView* into) {
        const std::size_t count = std::min(group, end - from);
        for (std::size_t i = 0; i < count; ++i) indices[i] = rows.storageIndex(from + i);
        rows.storage().rowsAt(std::span(indices, count), std::span(into, count));
        // A read of each row's cell ends, all under way at once: measured, with the prefetch alone the row's first
        // cell still waited on memory when it was written.
        std::size_t touched = 0;
        for (std::size_t i = 0; i < count; ++i) touched += into[i].cellEndInText(0);
        asm volatile("" : : "r"(touched));
    };
    if (begin < end) fetch(begin, views[0]);
    for (std::size_t from = begin, turn = 0; from < end; from += group, turn ^= 1) {
        if (from + group < end) fetch(from + group, views[turn ^ 1]);
        const std::size_t count = std::min(group, end - from);
        for (std::size_t i = 0; i < count; ++i) visitRow(from + i, views[turn][i]);
    }
}

// Rows a batch of the pipeline holds, set by SheetExportEngine::splitWorkForTesting; 0: batchRows.
inline std::atomic<std::size_t> forcedBatchRows = 0;
// About 200 KB of CSV, 700 KB of JSON: batches in flight hold little, and each is still worth a thread.
inline constexpr std::size_t batchRows = 2048;

// Writes every row through a row writer, `makeRowWriter()`, a callable (std::string& out, std::size_t index,
// const std::vector<std::string_view>& values) that appends row `index`; each thread makes its own, so one may
// keep state. Batches of rows are written side by side, each into a text of its own, and handed to `output` in
// order (SheetWorkInTurn), at most `batchesAhead` batches a thread begun and not yet handed on.
inline constexpr std::size_t batchesAhead = 2;
template <typename MakeRowWriter>
void writeRows(std::size_t columnCount, const SheetOrderedRows& rows, SheetExportOutput& output,
               MakeRowWriter&& makeRowWriter) {
    const std::size_t forced = forcedBatchRows.load(std::memory_order_relaxed);
    const std::size_t perBatch = forced ? forced : batchRows;
    const std::size_t batches = (rows.rowCount() + perBatch - 1) / perBatch;
    if (batches < 2 || (!forced && ZuvaParallel::threadCount() < 2)) {
        auto write = makeRowWriter();
        std::string& out = output.text();
        forEachPaddedRow(columnCount, rows, 0, rows.rowCount(), [&](std::size_t index, const auto& values) {
            write(out, index, values);
            output.rowEnded();
        });
        return;
    }

    SheetWorkInTurn::makeSideBySideHandInOrder<std::string>(
        batches, ZuvaParallel::threadCount(), batchesAhead * ZuvaParallel::threadCount(),
        [&] {
            return [&, write = makeRowWriter()](std::size_t batch, std::string& text) mutable {
                text.clear();
                const std::size_t begin = batch * perBatch;
                forEachPaddedRow(columnCount, rows, begin, std::min(begin + perBatch, rows.rowCount()),
                                 [&](std::size_t index, const auto& values) { write(text, index, values); });
            };
        },
        [&](std::size_t, const std::string& piece) { output.append(piece); });
}

// Rough output size, to reserve once: the cells' own bytes and `perCell` bytes of syntax around each.
inline std::size_t estimatedBytes(const SheetOrderedRows& rows, std::size_t columnCount, std::size_t perCell) {
    return rows.textBytes() + rows.rowCount() * columnCount * perCell + 256;
}

}  // namespace zuva::SheetExportRows
