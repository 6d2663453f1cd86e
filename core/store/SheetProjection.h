#pragma once
// The visible projection of a sheet: the rows the search and the filter rules keep, in the order of the sort.
// The rows are kept or not in parts side by side, and a sort reads the column's order (SheetColumnOrder), made once
// and kept in the cache while the column does not change; a change of search or rules then only filters it.
// Every count of parts gives the same rows in the same order, byte for byte, as one part does. A projection whose
// input carries a cancelled token stops at its next block of rows and throws SheetProjectionCancelled; nothing
// partial is kept in the cache.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"
#include "core/store/SheetColumnBasis.h"
#include "core/store/SheetFilterRule.h"
#include "core/store/SheetProjectionCache.h"
#include "core/store/SheetSortSpec.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

// What the visible projection depends on, taken from the store at one moment. The rows share their storage
// with the store's (copy-on-write), so taking one is cheap and it stays valid while the store changes.
struct SheetProjectionInput {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    std::string searchQuery;
    std::vector<SheetFilterRule> filterRules;
    std::optional<SheetSortSpec> sortSpec;
    std::uint64_t storeVersion = 0;  // the store's version() when taken
    // The store's cache, and the stamps of the rows' state and of each column's cells (see SheetProjectionCache);
    // without a cache nothing is kept.
    std::shared_ptr<SheetProjectionCache> cache;
    std::uint64_t rowsStamp = 0;
    std::vector<std::uint64_t> columnStamps;
    // For a column (one entry per column, or none), an earlier state whose kept order a new one is patched from.
    std::vector<std::shared_ptr<const SheetColumnBasis>> columnBases;
    // Set by whoever waits for the projection when it is no longer wanted; none: it runs to the end.
    std::shared_ptr<const ZuvaCancellationToken> cancel;
};

// A projection that stopped because its input's token was cancelled.
class SheetProjectionCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The projection was cancelled."; }
};

namespace SheetProjection {

// The parts worth splitting `rowCount` rows into on this machine.
std::size_t partsFor(std::size_t rowCount);
// Reads only the input; safe on any thread. Every row ascending by a column is that column's kept order itself,
// shared with the cache rather than copied.
std::shared_ptr<const std::vector<std::uint32_t>> project(const SheetProjectionInput& input, std::size_t parts);

}  // namespace SheetProjection

}  // namespace zuva
