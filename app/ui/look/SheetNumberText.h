#pragma once
// Numbers as the studio's views show them. Counts are grouped by the user's locale (QLocale(), so 1,234,567 in
// English and 1.234.567 in Turkish); fixed-decimal texts ("%.2f") go through ZuvaNumbers, never the locale.
// Every figure is written in Latin digits, so a view never mixes two digit systems (Arabic included).
#include <QString>
#include <cstdint>

namespace zuva::SheetNumberText {

// A count with the default locale's group separators, in Latin digits.
QString groupedCount(std::int64_t count);

}  // namespace zuva::SheetNumberText
