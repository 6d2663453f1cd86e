/*
 * Defines the two rule sets by which SQLiteTypedCell::of reads a cell.
 */
#include "core/sqlite/SQLiteTypedCell.h"

namespace zuva {

const SQLiteBindingRules SQLiteBindingRules::query{ZuvaTrimSet::whitespace, true};
const SQLiteBindingRules SQLiteBindingRules::file{ZuvaTrimSet::spacesAndTabs, false};

}  // namespace zuva
