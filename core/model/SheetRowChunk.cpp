#include "core/model/SheetRowChunk.h"

#include <limits>
#include <stdexcept>

namespace zuva {

void SheetRowChunk::appendCell(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
        throw std::length_error("A block of sheet rows cannot hold more than 4 GiB of text.");
    text_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SheetRowChunk::appendRow(const SheetRowView& row) {
    for (std::size_t column = 0; column < columnCount_; ++column) appendCell(column < row.size() ? row[column] : std::string_view{});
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
    const std::uint32_t begin = from == 0 ? 0 : other.ends_[from * columnCount_ - 1];
    const std::uint32_t end = other.ends_[to * columnCount_ - 1];
    if (end - begin > std::numeric_limits<std::uint32_t>::max() - text_.size())
        throw std::length_error("A block of sheet rows cannot hold more than 4 GiB of text.");
    const auto shift = static_cast<std::int64_t>(text_.size()) - static_cast<std::int64_t>(begin);
    text_.append(other.text_, begin, end - begin);
    ends_.reserve(ends_.size() + (to - from) * columnCount_);
    for (std::size_t i = from * columnCount_; i < to * columnCount_; ++i)
        ends_.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(other.ends_[i]) + shift));
    rowCount_ += to - from;
}

void SheetRowChunk::shrinkToFit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
}

}  // namespace zuva
