#include "core/model/SheetOrderedRows.h"

#include <atomic>

#include "kit/platform/ZuvaParallel.h"

namespace zuva {

std::vector<std::uint32_t> SheetOrderedRows::storagePositions() const {
    if (!order_) return {};
    const std::span<const std::uint32_t> order = *order_;
    std::vector<std::uint32_t> positions(rows_->rowCount(), notInOrder);
    // A part is a plain pass over the order with a random write for each row: below this it is not worth a thread.
    constexpr std::size_t minimumPerPart = std::size_t{1} << 16;
    ZuvaParallel::forRanges(order.size(), minimumPerPart, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t position = begin; position < end; ++position) {
            const std::uint32_t index = order[position];
            // Two parts may name the same row at once: only one of them finds it free.
            std::uint32_t free = notInOrder;
            if (index >= positions.size() ||
                !std::atomic_ref(positions[index])
                     .compare_exchange_strong(free, static_cast<std::uint32_t>(position), std::memory_order_relaxed))
                throw std::out_of_range("Sheet row order names a row twice or past the end.");
        }
    });
    return positions;
}

}  // namespace zuva
