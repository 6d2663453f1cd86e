#include "app/controller/SheetSessionColumns.h"

#include <algorithm>

#include "core/store/SheetDataStore.h"

namespace zuva::SheetSessionColumns {
namespace {

bool holdsEvery(const std::vector<SheetColumnSchema>& from, const std::vector<SheetColumnSchema>& into) {
    for (std::size_t i = 0; i < from.size(); ++i)
        if (!SheetDataStore::followedColumn(from, static_cast<int>(i), into)) return false;
    return true;
}

}  // namespace

bool sameSheet(const std::vector<SheetColumnSchema>& before, const std::vector<SheetColumnSchema>& after) {
    return holdsEvery(before, after) || holdsEvery(after, before);
}

std::optional<SheetSortSpec> follow(SheetDocumentSession& session, const std::vector<SheetColumnSchema>& before,
                                    const std::vector<SheetColumnSchema>& after) {
    const auto moved = [&](int index) { return SheetDataStore::followedColumn(before, index, after); };

    std::vector<SheetColumnProfile> profiles;
    for (SheetColumnProfile& profile : session.columnProfiles) {
        if (const auto position = moved(static_cast<int>(profile.id))) {
            profile.id = static_cast<std::size_t>(*position);
            profiles.push_back(std::move(profile));
        }
    }
    std::sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    session.columnProfiles = std::move(profiles);
    // A run still going runs again over the changed sheet: what arrives starts over for these columns.
    if (session.isProfiling) session.arrivingProfiles.assign(after.size(), std::nullopt);

    SheetPivotSpec& pivot = session.pivotSpec;
    const auto group = moved(pivot.groupByColumnIndex);
    const auto value = moved(pivot.valueColumnIndex);
    if (!group || !value) session.pivotResult.reset();
    pivot.groupByColumnIndex = group.value_or(0);
    // The controller's refresh picks a numeric column for a value column out of range.
    pivot.valueColumnIndex = value.value_or(static_cast<int>(after.size()));

    const auto followed = [&](std::optional<SheetSortSpec>& sort) {
        if (sort && !positionOfColumn(after, sort->column)) sort.reset();
    };
    const std::optional<SheetSortSpec> wished = session.sortWish;
    const bool pending = session.sortWish != session.sortWishBase;
    followed(session.sortWish);
    followed(session.sortWishBase);
    if (pending && wished && !session.sortWish) return wished;
    return std::nullopt;
}

}  // namespace zuva::SheetSessionColumns
