#pragma once
// The grid footer's one line about the selected column, over the visible rows.
#include <string>
#include <string_view>

#include "core/store/SheetDataStore.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// "<name> · Count: <non-empty> · Sum: s · Avg: a · Min: m · Max: x" (two decimals, locale-free) when the
// column has numbers; "<name> · Non-empty: <non-empty> / <count>" otherwise.
std::string quickStatsText(std::string_view columnName, const SheetQuickColumnSummary& summary, ZuvaLanguage language);

}  // namespace zuva
