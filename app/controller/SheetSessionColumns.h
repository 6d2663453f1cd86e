#pragma once
// A document session and the columns it describes. Kept across a change of columns that leaves it describing the
// same sheet (a column added, taken away or renamed, an undo or redo of one, or of a repaired header): what it
// holds of a column follows the column's identity; what was computed from a column that is gone goes. The column
// choices name their column by identity and need no following: a choice of a column that is gone goes back to its
// default at the controller's refresh, but for a cleaning step's, which stays and refuses its step. A new session
// takes over the choices whose columns it still has.
#include <optional>
#include <vector>

#include "app/controller/SheetDocumentSession.h"
#include "core/model/SheetColumnSchema.h"

namespace zuva::SheetSessionColumns {

// True when one of the two sets of columns holds the other, by identity: the session still describes the sheet.
bool sameSheet(const std::vector<SheetColumnSchema>& before, const std::vector<SheetColumnSchema>& after);

// Puts the session's profiles in the order of `after`, and drops a sort wish whose column is not among `after`.
// The profile of a column that is gone goes, and so does the pivot's result when it was grouped or summed by it.
// Returns the sort wished and not yet applied when its column is gone (it goes too).
std::optional<SheetSortSpec> follow(SheetDocumentSession& session, const std::vector<SheetColumnSchema>& after);

// Gives `into`, a new session over `columns`, the column choices of `from` whose columns are among them (a
// promotion keeps the sheet's identities for the columns named as the sheet's, and its undo brings back the
// sheet's); the pivot only with both of its columns. Another document's columns are new to every choice.
void carryChoices(const SheetDocumentSession& from, SheetDocumentSession& into,
                  const std::vector<SheetColumnSchema>& columns);

// The sort wished for the session that a projection still being computed (`computing`) has not applied yet; none
// when no sort is on its way.
std::optional<SheetSortSpec> sortOnItsWay(const SheetDocumentSession& session, bool computing);

}  // namespace zuva::SheetSessionColumns
