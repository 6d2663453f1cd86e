#pragma once
// The grid footer's one line about the selected column, over the visible rows.
#include <string>
#include <string_view>

#include "core/store/SheetDataStore.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// "<name> · Count: <non-empty> · Sum: s · Avg: a · Min: m · Max: x" (two decimals) when the column has numbers;
// "<name> · Non-empty: <non-empty> / <count>" otherwise. Counts and figures are grouped and pointed as the default
// locale writes them (the views follow the chosen language with it), in Latin digits.
std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language);

}  // namespace zuva
