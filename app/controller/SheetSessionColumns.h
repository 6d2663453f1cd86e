#pragma once
// A document session kept across a change of columns that leaves it describing the same sheet: a column added or
// taken away (an undo or redo of one). What the session names by position follows its column by identity
// (SheetDataStore::followedColumn); what named a column that is gone goes, and the rest stays.
#include <vector>

#include "app/controller/SheetDocumentSession.h"
#include "core/model/SheetColumnSchema.h"

namespace zuva::SheetSessionColumns {

// True when one of the two sets of columns holds the other, by identity: the session still describes the sheet.
bool sameSheet(const std::vector<SheetColumnSchema>& before, const std::vector<SheetColumnSchema>& after);

// Moves the session's column choices, profiles and pivot from the columns `before` to `after`. A choice of a
// column that is gone falls back to its default (the first column, or every column for a cleaning step), its
// profile goes, and so does the pivot's result when it was grouped or summed by it.
void follow(SheetDocumentSession& session, const std::vector<SheetColumnSchema>& before,
            const std::vector<SheetColumnSchema>& after);

}  // namespace zuva::SheetSessionColumns
