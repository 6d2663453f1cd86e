#pragma once
// A document session kept across a change of columns that leaves it describing the same sheet: a column added,
// taken away or renamed (an undo or redo of one, or of a repaired header). What the session names by position
// follows its column's identity (SheetDataStore::followedColumn); what named a column that is gone goes, and the
// rest stays.
#include <optional>
#include <vector>

#include "app/controller/SheetDocumentSession.h"
#include "core/model/SheetColumnSchema.h"

namespace zuva::SheetSessionColumns {

// True when one of the two sets of columns holds the other, by identity: the session still describes the sheet.
bool sameSheet(const std::vector<SheetColumnSchema>& before, const std::vector<SheetColumnSchema>& after);

// Moves the session's column choices, profiles and pivot from the columns `before` to `after`, and drops a sort
// wish whose column is not among `after`. A choice
// of a column that is gone falls back to its default (the first column, or every column for a cleaning step), its
// profile goes, and so does the pivot's result when it was grouped or summed by it. Returns the sort wished and
// not yet applied when its column is gone (it goes too).
std::optional<SheetSortSpec> follow(SheetDocumentSession& session, const std::vector<SheetColumnSchema>& before,
                                    const std::vector<SheetColumnSchema>& after);

}  // namespace zuva::SheetSessionColumns
