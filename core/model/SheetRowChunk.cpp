/*
 * Stores a block of rows in growable buffers, in packed slab memory, or as column overlays over
 * another block, and copies rows between these forms. While a block is written, cell ends count
 * from the start of its text; packing may turn them into ends within the row. rowBegin() and
 * rowEnd() hide that difference, so appendRows() can read either form and shift the ends to fit
 * the receiver's text. Appending writes to the owned buffers alone, so a packed or overlaid block
 * has to go through makeOwned() first.
 */
#include "core/model/SheetRowChunk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/model/SheetRowSlab.h"

namespace zuva {
namespace {

// Each row's start in `starts` and its cells' ends counted from it in `relative`.
template <typename End>
void packRowRelative(std::size_t columnCount, std::span<const std::uint32_t> ends, std::uint32_t* starts,
                     End* relative) {
    // With two columns and ends {3, 5, 9, 12}, `starts` becomes {0, 5} and `relative` {3, 5, 4,
    // 7}. The inner loop advances `cell` by a whole row, so `ends` must hold complete rows of at
    // least one column.
    for (std::size_t row = 0, cell = 0; cell < ends.size(); ++row) {
        const std::uint32_t begin = cell == 0 ? 0 : ends[cell - 1];
        starts[row] = begin;
        for (const std::size_t rowEnd = cell + columnCount; cell < rowEnd; ++cell)
            relative[cell] = static_cast<End>(ends[cell] - begin);
    }
}

[[noreturn]] void tooLarge() {
    throw std::length_error("A block of sheet rows cannot hold more than 4 GiB of text.");
}

}  // namespace

SheetRowChunk::SheetRowChunk(std::size_t columnCount, std::size_t rows, std::string_view text,
                             std::span<const std::uint32_t> ends)
    : ownText_(text), ownEnds_(ends.begin(), ends.end()), columnCount_(columnCount), rowCount_(rows) {}

SheetRowChunk::SheetRowChunk(std::size_t columnCount, std::size_t rows, std::string_view text,
                             std::span<const std::uint32_t> ends, std::shared_ptr<SheetRowSlab> slab, char* memory,
                             bool narrow)
    : slab_(std::move(slab)), columnCount_(columnCount), textSize_(text.size()), cellCount_(ends.size()),
      rowCount_(rows) {
    // Offsets first (the memory is 4-byte aligned), then the text.
    char* textCopy = memory;
    // The same choice packedBytes() makes when the caller sizes `memory`. Both calls need the same
    // `narrow` value, or the layout written here would not match the room allocated.
    narrowEndBytes_ = narrow ? narrowEndBytes(columnCount, rows, ends) : 0;
    if (narrowEndBytes_ != 0) {
        auto* starts = reinterpret_cast<std::uint32_t*>(memory);
        char* narrow = memory + rows * sizeof(std::uint32_t);
        if (narrowEndBytes_ == 1)
            packRowRelative(columnCount, ends, starts, reinterpret_cast<std::uint8_t*>(narrow));
        else
            packRowRelative(columnCount, ends, starts, reinterpret_cast<std::uint16_t*>(narrow));
        rowStarts_ = starts;
        narrowEnds_ = narrow;
        textCopy = narrow + cellCount_ * narrowEndBytes_;
    } else {
        auto* endsCopy = reinterpret_cast<std::uint32_t*>(memory);
        // An empty span may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (cellCount_ > 0) std::memcpy(endsCopy, ends.data(), cellCount_ * sizeof(std::uint32_t));
        slabEnds_ = endsCopy;
        textCopy = memory + cellCount_ * sizeof(std::uint32_t);
    }
    if (textSize_ > 0) std::memcpy(textCopy, text.data(), textSize_);
    slabText_ = textCopy;
}

// The last cell's end is the row's length and its largest relative offset, so one look per row is
// enough. Ends {3, 5, 9, 12} in two columns give lengths 5 and 7, so one byte does; a longest row
// of 300 bytes needs two, and one of 70000 returns 0.
unsigned SheetRowChunk::narrowEndBytes(std::size_t columnCount, std::size_t rows, std::span<const std::uint32_t> ends) {
    if (columnCount == 0 || rows == 0) return 0;
    std::uint32_t begin = 0;
    std::uint32_t longest = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint32_t end = ends[(row + 1) * columnCount - 1];
        longest = std::max(longest, end - begin);
        begin = end;
    }
    if (longest <= std::numeric_limits<std::uint8_t>::max()) return 1;
    return longest <= std::numeric_limits<std::uint16_t>::max() ? 2 : 0;
}

// A row without a stored start begins where the last cell of the row before it ends: row 2 of
// three columns reads the end at index 5. This needs at least one column and a plain chunk.
std::uint32_t SheetRowChunk::rowBegin(std::size_t row) const {
    if (narrowEndBytes_) return rowStarts_[row];
    return row == 0 ? 0 : endsData()[row * columnCount_ - 1];
}

std::uint32_t SheetRowChunk::rowEnd(std::size_t row) const {
    const std::size_t last = (row + 1) * columnCount_ - 1;
    return narrowEndBytes_ ? rowStarts_[row] + narrowEnd(last) : endsData()[last];
}

SheetRowChunk::SheetRowChunk(std::shared_ptr<const SheetRowChunk> base,
                             std::vector<std::shared_ptr<const SheetColumnCells>> overlays)
    : overlays_(std::move(overlays)), base_(std::move(base)) {
    // Requiring a plain base keeps overlaid chunks one level deep.
    if (!base_ || base_->overlaid()) throw std::invalid_argument("An overlaid chunk needs a plain base chunk.");
    rowCount_ = base_->rowCount();
    columnCount_ = base_->columnCount();
    if (overlays_.size() != columnCount_) throw std::invalid_argument("A chunk needs one overlay entry per column.");
    overlayCells_.reserve(columnCount_);
    for (const auto& overlay : overlays_) {
        if (overlay && overlay->size() != rowCount_)
            throw std::invalid_argument("A column overlay needs one cell per row of its chunk.");
        // Plain pointers, kept valid by the shared ones in `overlays_`.
        overlayCells_.push_back(overlay.get());
    }
}

void SheetRowChunk::appendCell(std::string_view text) {
    // Compared by subtraction, because adding the sizes first could wrap where std::size_t has 32
    // bits.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - ownText_.size()) tooLarge();
    ownText_.append(text);
    ownEnds_.push_back(static_cast<std::uint32_t>(ownText_.size()));
}

void SheetRowChunk::appendRow(const SheetRowView& row) {
    for (std::size_t column = 0; column < columnCount_; ++column)
        appendCell(column < row.size() ? row[column] : std::string_view{});
    endRow();
}

void SheetRowChunk::appendRow(std::span<const std::string_view> cells) {
    for (std::size_t column = 0; column < columnCount_; ++column)
        appendCell(column < cells.size() ? cells[column] : std::string_view{});
    endRow();
}

void SheetRowChunk::appendRows(const SheetRowChunk& other, std::size_t from, std::size_t to) {
    if (from >= to) return;
    // Rows without columns have no ends to look up, so their count is all there is to copy.
    if (columnCount_ == 0) {
        rowCount_ += to - from;
        return;
    }
    if (other.overlaid()) {
        for (std::size_t row = from; row < to; ++row) appendRow(other.row(row));
        return;
    }
    const std::uint32_t begin = other.rowBegin(from);
    const std::uint32_t end = other.rowEnd(to - 1);
    if (end - begin > std::numeric_limits<std::uint32_t>::max() - ownText_.size()) tooLarge();
    // Signed, since the source range may start further into its text than this text is long. With
    // 100 bytes here and a range starting at 250, the shift is -150, and a source end of 260
    // becomes 110.
    const auto shift = static_cast<std::int64_t>(ownText_.size()) - static_cast<std::int64_t>(begin);
    ownText_.append(other.textData() + begin, end - begin);
    ownEnds_.reserve(ownEnds_.size() + (to - from) * columnCount_);
    if (other.narrowEndBytes_) {
        for (std::size_t row = from; row < to; ++row) {
            const std::int64_t rowShift = shift + other.rowStarts_[row];
            for (std::size_t cell = row * columnCount_; cell < (row + 1) * columnCount_; ++cell)
                ownEnds_.push_back(static_cast<std::uint32_t>(rowShift + other.narrowEnd(cell)));
        }
    } else {
        const std::uint32_t* otherEnds = other.endsData();
        for (std::size_t i = from * columnCount_; i < to * columnCount_; ++i)
            ownEnds_.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(otherEnds[i]) + shift));
    }
    rowCount_ += to - from;
}

void SheetRowChunk::shrinkToFit() {
    ownText_.shrink_to_fit();
    ownEnds_.shrink_to_fit();
}

void SheetRowChunk::clear() {
    ownText_.clear();
    ownEnds_.clear();
    rowCount_ = 0;
}

void SheetRowChunk::makeOwned() {
    if (base_) {
        // Flattened into buffers of its own, read through the overlays.
        const SheetRowChunk overlaid(std::move(base_), std::move(overlays_));
        base_.reset();
        overlays_.clear();
        overlayCells_.clear();
        rowCount_ = 0;
        reserve(overlaid.rowCount(), overlaid.textBytes());
        appendRows(overlaid, 0, overlaid.rowCount());
        return;
    }
    if (!slab_) return;
    // The count goes to zero because appendRows() adds the rows again. `slab_` stays set until the
    // copy is done: while it is, the reads come from the slab and the writes go to the owned
    // buffers, so the chunk can be its own source.
    const std::size_t rows = std::exchange(rowCount_, 0);
    ownText_.clear();
    ownEnds_.clear();
    reserve(rows, textSize_);
    appendRows(*this, 0, rows);
    slab_.reset();
    slabText_ = nullptr;
    slabEnds_ = rowStarts_ = nullptr;
    narrowEnds_ = nullptr;
    narrowEndBytes_ = 0;
    textSize_ = cellCount_ = 0;
}

}  // namespace zuva
