#include "core/model/SheetRowChunk.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace zuva {
namespace {

[[noreturn]] void tooLarge() {
    throw std::length_error("A block of sheet rows cannot hold more than 4 GiB of text.");
}

}  // namespace

SheetRowChunk::SheetRowChunk(std::size_t columnCount, std::size_t rows, std::string_view text,
                             std::span<const std::uint32_t> ends)
    : ownText_(text), ownEnds_(ends.begin(), ends.end()), rowCount_(rows), columnCount_(columnCount) {}

SheetRowChunk::SheetRowChunk(std::size_t columnCount, std::size_t rows, std::string_view text,
                             std::span<const std::uint32_t> ends, std::shared_ptr<SheetRowSlab> slab, char* memory)
    : slab_(std::move(slab)), textSize_(text.size()), cellCount_(ends.size()), rowCount_(rows),
      columnCount_(columnCount) {
    // Offsets first (the memory is 4-byte aligned), then the text.
    auto* endsCopy = reinterpret_cast<std::uint32_t*>(memory);
    if (cellCount_ > 0) std::memcpy(endsCopy, ends.data(), cellCount_ * sizeof(std::uint32_t));
    char* textCopy = memory + cellCount_ * sizeof(std::uint32_t);
    if (textSize_ > 0) std::memcpy(textCopy, text.data(), textSize_);
    slabEnds_ = endsCopy;
    slabText_ = textCopy;
}

void SheetRowChunk::appendCell(std::string_view text) {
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
    if (columnCount_ == 0) {
        rowCount_ += to - from;
        return;
    }
    const std::uint32_t* otherEnds = other.endsData();
    const std::uint32_t begin = from == 0 ? 0 : otherEnds[from * columnCount_ - 1];
    const std::uint32_t end = otherEnds[to * columnCount_ - 1];
    if (end - begin > std::numeric_limits<std::uint32_t>::max() - ownText_.size()) tooLarge();
    const auto shift = static_cast<std::int64_t>(ownText_.size()) - static_cast<std::int64_t>(begin);
    ownText_.append(other.textData() + begin, end - begin);
    ownEnds_.reserve(ownEnds_.size() + (to - from) * columnCount_);
    for (std::size_t i = from * columnCount_; i < to * columnCount_; ++i)
        ownEnds_.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(otherEnds[i]) + shift));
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
    if (!slab_) return;
    ownText_.assign(slabText_, textSize_);
    ownEnds_.assign(slabEnds_, slabEnds_ + cellCount_);
    slab_.reset();
    slabText_ = nullptr;
    slabEnds_ = nullptr;
    textSize_ = cellCount_ = 0;
}

}  // namespace zuva
