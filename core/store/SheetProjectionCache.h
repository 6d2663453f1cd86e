#pragma once
// What the store's projections keep from one to the next: the orders of the columns sorted lately and the rows
// the current filter rules keep. Each entry is filed under a stamp, which names one state of a column's cells
// (or of all the rows) for good: the store takes a new stamp for every change, so an entry is never read for
// cells it was not made from. The store shares the cache with the projections it hands to other threads; safe
// on any thread. Entries are made outside the lock; two threads asking at once may both make one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/store/SheetColumnOrder.h"
#include "core/store/SheetFilterRule.h"

namespace zuva {

class SheetProjectionCache {
public:
    // A stamp no other state of any store has had.
    static std::uint64_t newStamp();

    std::shared_ptr<const SheetColumnOrder> columnOrder(std::uint64_t columnStamp, SheetColumnOrder::Keys keys,
                                                        const std::function<SheetColumnOrder()>& make);
    // The order kept for the stamp, when there is one; makes none.
    std::shared_ptr<const SheetColumnOrder> keptOrder(std::uint64_t columnStamp, SheetColumnOrder::Keys keys);
    // Whether an order of any keys is kept for the stamp.
    bool holdsOrder(std::uint64_t columnStamp);
    // The marks of the `rowCount` rows the rules keep, filed under the stamps of the cells each rule reads (0 for a
    // rule whose column is gone): a step or an edit of other columns leaves them as they are.
    std::shared_ptr<const std::vector<std::uint8_t>>
    keptByRules(const std::vector<std::uint64_t>& ruleStamps, std::size_t rowCount,
                const std::vector<SheetFilterRule>& rules, const std::function<std::vector<std::uint8_t>()>& make);

    // Each kept order costs 4 bytes and a bit a row.
    static constexpr std::size_t keptOrders = 4;

private:
    struct KeptOrder {
        std::uint64_t stamp;
        SheetColumnOrder::Keys keys;
        std::shared_ptr<const SheetColumnOrder> order;
    };
    struct RuleMarks {
        std::vector<std::uint64_t> stamps;
        std::size_t rowCount = 0;
        std::vector<SheetFilterRule> rules;
        std::shared_ptr<const std::vector<std::uint8_t>> kept;
    };
    std::mutex lock_;
    std::vector<KeptOrder> orders_;  // the most recently used last
    RuleMarks keptByRules_;
};

}  // namespace zuva
