/*
 * Decides what a table must refresh and supplies its header titles and widths. update() turns
 * columns and sort into text signatures, compares them and the revision with those of the previous
 * call, and remembers the new ones.
 */
#include "app/ui/grid/SheetTableSync.h"

#include <algorithm>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

// One entry per column, so a change of order or count differs as well as a new name, type or
// identity.
std::vector<std::string> SheetTableSync::columnSignature(const std::vector<SheetColumnSchema>& columns) {
    std::vector<std::string> signature;
    signature.reserve(columns.size());
    for (const auto& column : columns)
        signature.push_back(std::to_string(column.id) + ":" + column.name + ":" +
                            std::string(rawValue(column.inferredType)) + ":" + std::to_string(column.identity.value));
    return signature;
}

std::string SheetTableSync::sortSignature(const std::optional<SheetSortSpec>& sort) {
    if (!sort) return "none";
    return std::to_string(sort->column.value) + (sort->ascending ? ":true" : ":false");
}

std::string SheetTableSync::headerTitle(const SheetColumnSchema& column, const std::optional<SheetSortSpec>& sort) {
    std::string title = column.name + " [" + std::string(rawValue(column.inferredType)) + "]";
    // A sort whose column tests false marks no title, even where the identities would compare
    // equal.
    if (sort && sort->column && sort->column == column.identity) title += sort->ascending ? " \u25B2" : " \u25BC";
    return title;
}

// Counts graphemes, not bytes, so accented letters don't widen a column. Ten give 8 * 10 + 68 =
// 148; up to 7 stay at 124, and from 24 on the width is 260.
int SheetTableSync::columnWidth(std::string_view name) {
    const auto characters = static_cast<long long>(ZuvaUnicode::graphemeCount(name));
    return static_cast<int>(std::clamp(8 * characters + 68, 124LL, 260LL));
}

int SheetTableSync::clampedWidth(bool isGutter, int width) {
    return isGutter ? std::clamp(width, gutterMinimumWidth, gutterMaximumWidth)
                    : std::clamp(width, columnMinimumWidth, columnMaximumWidth);
}

// The two answers are independent. Since the new state is remembered at once, a repeated call
// reports nothing, and the caller must act on the first decision.
SheetTableSync::Decision SheetTableSync::update(std::int64_t revision, const std::vector<SheetColumnSchema>& columns,
                                                const std::optional<SheetSortSpec>& sort) {
    Decision decision;
    auto signature = columnSignature(columns);
    auto sortText = sortSignature(sort);
    if (signature != lastColumnSignature_ || sortText != lastSortSignature_) {
        decision.rebuildColumns = true;
        lastColumnSignature_ = std::move(signature);
        lastSortSignature_ = std::move(sortText);
    }
    if (revision != lastRevision_) {
        decision.reloadRows = true;
        lastRevision_ = revision;
    }
    return decision;
}

}  // namespace zuva
