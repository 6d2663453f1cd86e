#pragma once
// A sheet's rows in storage order, or the rows an order names, in that order (the visible rows of a sorted or
// filtered sheet), read where they lie instead of gathered into a copy first. Holds references only: the rows
// and the order must outlive it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetRows.h"

namespace zuva {

class SheetOrderedRows {
public:
    // Every row in storage order; implicit, so a sheet's rows can be passed wherever ordered rows are asked for.
    SheetOrderedRows(const SheetRows& rows) : rows_(&rows) {}  // NOLINT(google-explicit-constructor)
    // The rows at `order`'s storage indices, each below rows.rowCount(); no order: every row.
    SheetOrderedRows(const SheetRows& rows, std::optional<std::span<const std::uint32_t>> order)
        : rows_(&rows), order_(order) {}

    std::size_t rowCount() const { return order_ ? order_->size() : rows_->rowCount(); }
    bool empty() const { return rowCount() == 0; }
    std::size_t columnCount() const { return rows_->columnCount(); }
    // The row at `position` in order.
    SheetRowView row(std::size_t position) const { return rows_->row(storageIndex(position)); }
    // The storage index of the row at `position`.
    std::uint32_t storageIndex(std::size_t position) const {
        return order_ ? (*order_)[position] : static_cast<std::uint32_t>(position);
    }
    // Asks memory for what storageIndex(position) reads, for a caller about to visit scattered positions.
    void prefetchStorageIndex(std::size_t position) const {
        if (order_) __builtin_prefetch(order_->data() + position);
    }
    // Whether an order names the rows (else every row is visited in storage order).
    bool isOrdered() const { return order_.has_value(); }
    // The rows the order names.
    const SheetRows& storage() const { return *rows_; }
    // The text the rows hold, about: all of it, or the ordered rows' share of it.
    std::size_t textBytes() const {
        if (!order_ || rows_->rowCount() == 0) return rows_->memoryBytes();
        return rows_->memoryBytes() / rows_->rowCount() * order_->size();
    }

    // Visits the rows at positions [begin, end) in order; `position` counts ordered rows. Return false to stop.
    template <typename Visit>
    void forEachRow(std::size_t begin, std::size_t end, Visit&& visit) const {
        end = std::min(end, rowCount());
        if (begin >= end) return;
        if (!order_) {
            rows_->forEachRow(begin, end, visit);  // chunk by chunk
            return;
        }
        // Scattered rows are fetched a block at a time.
        forEachBlock(begin, end, [&](std::size_t first, std::span<const SheetRowView> block) {
            for (std::size_t i = 0; i < block.size(); ++i)
                if (!visit(first + i, block[i])) return false;
            return true;
        });
    }
    template <typename Visit>
    void forEachRow(Visit&& visit) const {
        forEachRow(0, rowCount(), std::forward<Visit>(visit));
    }

    // Visits the rows at positions [begin, end) in order a block at a time, visitBlock(first position, the block's
    // rows), for work that reads each row several times (once per column, say) or that cannot wait on every row
    // in turn: over a sorted or filtered order, whose rows lie scattered, the rows of a block are fetched from
    // memory together. Return false to stop.
    static constexpr std::size_t blockRows = 1024;
    template <typename VisitBlock>
    void forEachBlock(std::size_t begin, std::size_t end, VisitBlock&& visitBlock) const {
        end = std::min(end, rowCount());
        std::vector<SheetRowView> views;
        for (std::size_t from = begin; from < end; from += blockRows) {
            const std::size_t count = std::min(end - from, blockRows);
            views.resize(count);
            if (order_) {
                rows_->rowsAt(order_->subspan(from, count), views);
            } else {
                rows_->forEachRow(from, from + count, [&](std::size_t index, const SheetRowView& row) {
                    views[index - from] = row;
                    return true;
                });
            }
            if (!visitBlock(from, std::span<const SheetRowView>(views))) return;
        }
    }

    // The rows the storage holds, whether the order names them or not.
    std::size_t storageRowCount() const { return rows_->rowCount(); }

    // Where each stored row stands in order, for forEachRowInStorageRange(): the position of every storage index,
    // or notInOrder for a row the order leaves out; empty without an order, where every row stands at its own
    // index. Built on every core. Throws std::out_of_range for an order that names a row twice or one the rows
    // do not have.
    static constexpr std::uint32_t notInOrder = UINT32_MAX;
    // In huge pages when large: a fault for every 4 KB of a new array costs more than filling it. Its entries are
    // left unset when it is made, for threads to fill side by side.
    template <typename T>
    struct UnsetEntries : LargeBufferAllocator<T> {
        template <typename U>
        struct rebind {
            using other = UnsetEntries<U>;
        };
        UnsetEntries() = default;
        template <typename U>
        UnsetEntries(const UnsetEntries<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
        template <typename U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <typename U, typename... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using StoragePositions = std::vector<std::uint32_t, UnsetEntries<std::uint32_t>>;
    StoragePositions storagePositions() const;
    // The same for `order` over `rowCount` stored rows. `forcedPerPart`, when not 0, cuts the order into parts of
    // that many rows, however many parts that makes (tests split small orders that way).
    static StoragePositions storagePositions(std::span<const std::uint32_t> order, std::size_t rowCount,
                                             std::size_t forcedPerPart = 0);

    // Visits the rows whose storage indices lie in [begin, end), in storage order, with their positions: much faster
    // over a sorted or shuffled order than visiting them in order, since rows are read where they lie one after the
    // other; a caller splits the storage among threads. `positions` is storagePositions(). Return false to stop.
    template <typename Visit>
    void forEachRowInStorageRange(std::span<const std::uint32_t> positions, std::size_t begin, std::size_t end,
                                  Visit&& visit) const {
        if (!order_) {
            forEachRow(begin, end, std::forward<Visit>(visit));
            return;
        }
        rows_->forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
            return positions[index] == notInOrder || visit(std::size_t{positions[index]}, row);
        });
    }

private:
    const SheetRows* rows_;
    std::optional<std::span<const std::uint32_t>> order_;
};

}  // namespace zuva
