/*
 * Counts identities up from 1 in one process-wide atomic, leaving zero free.
 */
#include "core/model/SheetColumnId.h"

#include <atomic>

namespace zuva {

SheetColumnId SheetColumnId::fresh() {
    static std::atomic<std::uint64_t> last{0};
    return SheetColumnId(last.fetch_add(1, std::memory_order_relaxed) + 1);
}

}  // namespace zuva
