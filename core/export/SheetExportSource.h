#pragma once
// The rows an export writes: a sheet's rows in storage order, or the rows an order names, in that order (the
// visible rows of a sorted or filtered sheet, read where they lie instead of gathered into a copy first).
// Holds references only: the rows and the order must outlive it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/model/SheetRows.h"

namespace zuva {

class SheetExportSource {
public:
    // Every row in storage order; implicit, so a sheet's rows can be passed wherever a source is asked for.
    SheetExportSource(const SheetRows& rows) : rows_(rows) {}  // NOLINT(google-explicit-constructor)
    // The rows at `order`'s storage indices, each below rows.rowCount().
    SheetExportSource(const SheetRows& rows, std::span<const std::uint32_t> order) : rows_(rows), order_(order) {}

    std::size_t rowCount() const { return order_ ? order_->size() : rows_.rowCount(); }
    bool empty() const { return rowCount() == 0; }
    std::size_t columnCount() const { return rows_.columnCount(); }
    // The text the written rows hold, about: all of it, or the ordered rows' share of it.
    std::size_t textBytes() const {
        if (!order_ || rows_.rowCount() == 0) return rows_.memoryBytes();
        return rows_.memoryBytes() / rows_.rowCount() * order_->size();
    }

    // Visits the rows in writing order; `index` counts written rows.
    template <typename Visit>
    void forEachRow(Visit&& visit) const {
        if (!order_) {
            rows_.forEachRow([&](std::size_t index, const SheetRowView& row) {
                visit(index, row);
                return true;
            });
            return;
        }
        for (std::size_t index = 0; index < order_->size(); ++index) visit(index, rows_.row((*order_)[index]));
    }

private:
    const SheetRows& rows_;
    std::optional<std::span<const std::uint32_t>> order_;
};

}  // namespace zuva
