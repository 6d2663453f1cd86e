/*
 * Decides what a session keeps when its columns change, matching columns by identity and not by
 * position or name. follow() adjusts a session in place, while carryChoices() copies choices into
 * another one. A sort counts as pending while sortWish differs from sortWishBase, and both
 * follow() and sortOnItsWay() rely on that comparison.
 */
#include "app/controller/SheetSessionColumns.h"

#include <algorithm>

#include "core/model/SheetColumnSchema.h"

namespace zuva::SheetSessionColumns {
namespace {

bool holds(const std::vector<SheetColumnSchema>& columns, SheetColumnId column) {
    return positionOfColumn(columns, column).has_value();
}

bool holdsEvery(const std::vector<SheetColumnSchema>& from, const std::vector<SheetColumnSchema>& into) {
    return std::all_of(from.begin(), from.end(), [&](const auto& column) { return holds(into, column.identity); });
}

}  // namespace

// Columns A, B against A, B, C are the same sheet, in either direction; A, B against A, C are not,
// since each side lacks one of the other's. An empty set is held by every set, so it matches
// anything.
bool sameSheet(const std::vector<SheetColumnSchema>& before, const std::vector<SheetColumnSchema>& after) {
    return holdsEvery(before, after) || holdsEvery(after, before);
}

std::optional<SheetSortSpec> follow(SheetDocumentSession& session, const std::vector<SheetColumnSchema>& after) {
    // The profiles stay on their columns, in the columns' order.
    std::vector<SheetColumnProfile> profiles;
    for (const SheetColumnSchema& column : after) {
        const auto profile = std::find_if(session.columnProfiles.begin(), session.columnProfiles.end(),
                                          [&](const auto& p) { return p.column == column.identity; });
        if (profile != session.columnProfiles.end()) profiles.push_back(std::move(*profile));
    }
    session.columnProfiles = std::move(profiles);
    // A run still going runs again over the changed sheet: what arrives starts over for these columns.
    if (session.isProfiling) session.arrivingProfiles.assign(after.size(), std::nullopt);

    // A result goes with a column it was grouped or summed by, whatever is chosen now.
    const SheetPivotChoice& computed = session.pivotResultChoice;
    if (!holds(after, computed.groupBy) || !holds(after, computed.value)) session.pivotResult.reset();

    const auto followed = [&](std::optional<SheetSortSpec>& sort) {
        if (sort && !holds(after, sort->column)) sort.reset();
    };
    // Both values are taken before the resets below. With wish C over base A and C gone, the wish
    // is cleared and C is returned. With C as both wish and base, both are cleared and nothing is
    // returned, as that sort was not pending.
    const std::optional<SheetSortSpec> wished = session.sortWish;
    const bool pending = session.sortWish != session.sortWishBase;
    followed(session.sortWish);
    followed(session.sortWishBase);
    if (pending && wished && !session.sortWish) return wished;
    return std::nullopt;
}

void carryChoices(const SheetDocumentSession& from, SheetDocumentSession& into,
                  const std::vector<SheetColumnSchema>& columns) {
    using S = SheetDocumentSession;
    // A choice whose column is missing leaves the value `into` already has.
    for (SheetColumnId S::*choice : {&S::selectedColumn, &S::newFilterColumn, &S::regexColumn, &S::dedupeColumn})
        if (holds(columns, from.*choice)) into.*choice = from.*choice;
    // The pivot moves as a whole or not at all, so a grouping from one session is never mixed with
    // a value column from the other.
    if (holds(columns, from.pivotChoice.groupBy) && holds(columns, from.pivotChoice.value))
        into.pivotChoice = from.pivotChoice;
}

std::optional<SheetSortSpec> sortOnItsWay(const SheetDocumentSession& session, bool computing) {
    // A wish to clear the sort differs from its base as well, but the wish is empty, so the result
    // is still none.
    if (!computing || session.sortWish == session.sortWishBase) return std::nullopt;
    return session.sortWish;
}

}  // namespace zuva::SheetSessionColumns
