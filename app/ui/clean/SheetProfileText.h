#pragma once
// The texts of the profile-and-clean page that are worth a rule: the column chips' titles, a card's empty
// share and its numeric summary. Fixed decimals are locale-free ("%.2f" as printf rounds them).
#include <QString>
#include <optional>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/transform/SheetColumnProfile.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva::SheetProfileText {

// The name of the column `column` names among `columns`; in the language, "All Columns" for none and "Removed
// Column" for one that is not among them (an undo took it away).
QString columnChipTitle(SheetColumnId column, const std::vector<SheetColumnSchema>& columns, ZuvaLanguage language);
// emptyCount ÷ totalRows × 100 as "%.1f%%"; "0.0%" without rows.
QString emptyShare(const SheetColumnProfile& profile);
// The parts of the line "Min %.2f · Median %.2f · Mean %.2f · Max %.2f", each a label in the language ("Min"
// stays) with its figure after a no-break space, and each but the last ending in " ·"; none unless minimum, maximum,
// mean and median all exist. Each part is laid out on a line of its own, so that a line break falls only between
// parts: the line-break rules of some scripts break inside a word whatever joiners say (Thai's dictionary).
std::optional<std::vector<QString>> numericSummary(const SheetColumnProfile& profile, ZuvaLanguage language);
// The width of a top value's bar in a region `regionWidth` wide: ratio × width, at least 3.
qreal topValueBarWidth(double ratio, qreal regionWidth);

}  // namespace zuva::SheetProfileText
