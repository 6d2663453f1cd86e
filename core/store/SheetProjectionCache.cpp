/*
 * Finds sort orders and rule marks by stamp under one lock, but runs the caller's `make` with the
 * lock released, so a long sort does not hold up other threads. Results are shared pointers: an
 * entry dropped here lives on for whoever still holds it.
 */
#include "core/store/SheetProjectionCache.h"

#include <algorithm>
#include <atomic>

namespace zuva {

// The first stamp is 1, which leaves 0 free for a rule whose column is gone.
std::uint64_t SheetProjectionCache::newStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::shared_ptr<const SheetColumnOrder>
SheetProjectionCache::columnOrder(std::uint64_t columnStamp, SheetColumnOrder::Keys keys,
                                  const std::function<SheetColumnOrder()>& make) {
    {
        const std::lock_guard guard(lock_);
        const auto found = std::find_if(orders_.begin(), orders_.end(), [&](const KeptOrder& kept) {
            return kept.stamp == columnStamp && kept.keys == keys;
        });
        if (found != orders_.end()) {
            // Moves the hit to the back: A B C D with a hit on B becomes A C D B, so the front is
            // the least recently used.
            std::rotate(found, found + 1, orders_.end());
            return orders_.back().order;
        }
    }
    // If make() throws, the kept orders stay as they were.
    auto order = std::make_shared<const SheetColumnOrder>(make());
    const std::lock_guard guard(lock_);
    for (const KeptOrder& kept : orders_)
        if (kept.stamp == columnStamp && kept.keys == keys) return kept.order;  // made meanwhile by another thread
    if (orders_.size() >= keptOrders) orders_.erase(orders_.begin());
    orders_.push_back({columnStamp, keys, order});
    return order;
}

// Does not move the entry to the back, so a look here does not delay its eviction.
std::shared_ptr<const SheetColumnOrder> SheetProjectionCache::keptOrder(std::uint64_t columnStamp,
                                                                        SheetColumnOrder::Keys keys) {
    const std::lock_guard guard(lock_);
    for (const KeptOrder& kept : orders_)
        if (kept.stamp == columnStamp && kept.keys == keys) return kept.order;
    return nullptr;
}

bool SheetProjectionCache::holdsOrder(std::uint64_t columnStamp) {
    const std::lock_guard guard(lock_);
    return std::any_of(orders_.begin(), orders_.end(),
                       [&](const KeptOrder& kept) { return kept.stamp == columnStamp; });
}

std::shared_ptr<const std::vector<std::uint8_t>>
SheetProjectionCache::keptByRules(const std::vector<std::uint64_t>& ruleStamps, std::size_t rowCount,
                                  const std::vector<SheetFilterRule>& rules,
                                  const std::function<std::vector<std::uint8_t>()>& make) {
    {
        const std::lock_guard guard(lock_);
        // Without the null test, a request with no rules and no rows would match the blank initial
        // entry.
        if (keptByRules_.kept && keptByRules_.stamps == ruleStamps && keptByRules_.rowCount == rowCount &&
            keptByRules_.rules == rules)
            return keptByRules_.kept;
    }
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(make());
    const std::lock_guard guard(lock_);
    // One set of marks is kept; new ones replace it.
    keptByRules_ = {ruleStamps, rowCount, rules, kept};
    return kept;
}

}  // namespace zuva
