#include "core/store/SheetColumnBasis.h"

#include "kit/platform/ZuvaParallelSort.h"

#include <algorithm>
#include <memory>

namespace zuva {

std::vector<std::uint32_t> SheetColumnBasis::touchedRows(const SheetRows& current, std::size_t currentColumn,
                                                         std::size_t parts) const {
    if (touched) return *touched;
    using ZuvaParallelSort::eachPart;
    using ZuvaParallelSort::partStart;
    const std::size_t count = rows.rowCount();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    std::vector<std::vector<std::uint32_t>> found(parts);
    eachPart(parts, [&](std::size_t part) {
        const std::size_t begin = partStart(count, part, parts), end = partStart(count, part + 1, parts);
        // The later index of each earlier row, walked along: inserted row m lands before kept row k when
        // inserted[m] - m <= k.
        std::size_t removed = static_cast<std::size_t>(
            std::lower_bound(change.removed.begin(), change.removed.end(), begin) - change.removed.begin());
        std::size_t kept = begin - removed, inserted = 0;
        // A block of kept rows at a time: their earlier cells, then their later rows read at once.
        constexpr std::size_t blockRows = 4096;
        std::vector<std::string_view> earlier;
        std::vector<std::uint32_t> later;
        std::vector<SheetRowView> views;
        for (std::size_t block = begin; block < end; block += blockRows) {
            earlier.clear();
            later.clear();
            rows.forEachRow(block, std::min(end, block + blockRows), [&](std::size_t index, const SheetRowView& row) {
                if (removed < change.removed.size() && change.removed[removed] == index) {
                    ++removed;
                    return true;
                }
                while (inserted < change.inserted.size() && change.inserted[inserted] - inserted <= kept) ++inserted;
                later.push_back(static_cast<std::uint32_t>(kept + inserted));
                earlier.push_back(row[column]);
                ++kept;
                return true;
            });
            views.resize(later.size());
            current.rowsAt(later, views);
            for (std::size_t i = 0; i < later.size(); ++i) {
                const std::string_view before = earlier[i], now = views[i][currentColumn];
                const bool same = before.size() == now.size() && (before.data() == now.data() || before == now);
                if (!same) found[part].push_back(later[i]);
            }
        }
    });
    std::vector<std::uint32_t> all;
    for (auto& part : found) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace zuva
