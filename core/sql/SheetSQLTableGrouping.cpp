// The rows of the sheet in the order a GROUP BY's sorter would put them in, for the table's sorted plan.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <unordered_map>

#include "core/sql/SheetSQLTable.h"
#include "core/sql/SheetSQLValueOrder.h"

namespace zuva {

std::optional<std::vector<std::uint32_t>> SheetSQLTable::sortedPositions(const std::vector<SortKey>& keys) {
    // The rows fall into groups of equal keys (equal as SQLite compares them: 1 equals 1.0), the groups go in
    // key order, and each keeps its rows in their order: what a stable sort gives, in one pass over the rows
    // and a sort of the groups alone.
    using Key = std::span<const SQLiteTypedCell>;
    const std::size_t count = rows_.rowCount(), width = keys.size();
    const auto compareKeys = [&](Key a, Key b) {
        for (std::size_t k = 0; k < width; ++k) {
            const int order = SheetSQLValueOrder::compare(a[k], b[k]);
            if (order != 0) return keys[k].descending ? -order : order;
        }
        return 0;
    };
    const auto hashOf = [](Key key) {
        std::size_t hash = 0;
        for (const SQLiteTypedCell& value : key) {
            std::size_t one = 0x9E3779B9;  // NULL
            if (value.kind == SQLiteTypedCell::Kind::integer) {
                one = std::hash<std::int64_t>()(value.integer);
            } else if (value.kind == SQLiteTypedCell::Kind::real) {
                // A real equal to an integer hashes as that integer.
                const bool whole = value.real == std::trunc(value.real) && std::abs(value.real) < 0x1p63;
                one = whole ? std::hash<std::int64_t>()(static_cast<std::int64_t>(value.real))
                            : std::hash<double>()(value.real);
            } else if (value.kind == SQLiteTypedCell::Kind::text) {
                one = std::hash<std::string_view>()(value.text);
            }
            hash = hash * 0x100000001B3ULL ^ one;
        }
        return hash;
    };

    std::vector<SQLiteTypedCell> key(width), groupKeys;  // the key of each group, one after the other
    std::vector<std::uint32_t> groupOf(count), groupSizes;
    std::unordered_multimap<std::size_t, std::uint32_t> groupsByHash;
    const auto groupKey = [&](std::uint32_t group) { return Key(groupKeys).subspan(group * width, width); };
    bool tooLargeRow = false;
    // Rows are read where they lie one after the other, which is several times faster than in a sorted or
    // shuffled order; groups are numbered as they appear, and only their keys decide their order.
    rows_.forEachRowInStorageOrder([&](std::size_t position, const SheetRowView& row) {
        if (tooLarge(row)) {
            tooLargeRow = true;
            return false;
        }
        for (std::size_t k = 0; k < width; ++k) {
            if (keys[k].column >= 0) {
                key[k] = storedValue(row, static_cast<std::size_t>(keys[k].column));
            } else {
                key[k] = SQLiteTypedCell();
                key[k].kind = SQLiteTypedCell::Kind::integer;
                key[k].integer = static_cast<std::int64_t>(position + 1);
            }
        }
        const std::size_t hash = hashOf(key);
        std::optional<std::uint32_t> group;
        for (auto [at, end] = groupsByHash.equal_range(hash); at != end && !group; ++at)
            if (compareKeys(groupKey(at->second), key) == 0) group = at->second;
        if (!group) {
            group = static_cast<std::uint32_t>(groupSizes.size());
            groupKeys.insert(groupKeys.end(), key.begin(), key.end());
            groupSizes.push_back(0);
            groupsByHash.emplace(hash, *group);
        }
        groupOf[position] = *group;
        ++groupSizes[*group];
        return true;
    });
    if (tooLargeRow) return std::nullopt;

    std::vector<std::uint32_t> groups(groupSizes.size());
    std::iota(groups.begin(), groups.end(), 0);
    std::sort(groups.begin(), groups.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compareKeys(groupKey(a), groupKey(b)) < 0; });
    std::vector<std::size_t> next(groups.size());
    std::size_t start = 0;
    for (const std::uint32_t group : groups) {
        next[group] = start;
        start += groupSizes[group];
    }
    std::vector<std::uint32_t> positions(count);
    for (std::size_t position = 0; position < count; ++position)
        positions[next[groupOf[position]]++] = static_cast<std::uint32_t>(position);
    return positions;
}

}  // namespace zuva
