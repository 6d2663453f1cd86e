#pragma once
// Numbers written by the user's locale for the views, always in Latin digits, so a view never mixes two digit
// systems: fixed formats ("%.2f") are Latin, and counts follow them. QtCore only.
#include <QString>
#include <cstdint>

namespace zuva {

// A number written by a locale, in Latin digits: every decimal digit of another script becomes its ASCII digit
// and the Arabic group and decimal separators become "," and ".", as the locale writes them with Latin digits.
QString zuvaLatinDigits(const QString& number);
// A count with the default locale's group separators (1,234,567 in English, 1.234.567 in Turkish), in Latin
// digits; grouped even where the default locale omits grouping (the C locale).
QString zuvaGroupedCount(std::int64_t count);
// A figure with `decimals` places as the default locale writes it ("1500.50" in English, "1500,50" in German), in
// Latin digits and without group separators, as a fixed format has none.
QString zuvaLocaleFixed(double value, int decimals);
// The same figure with the default locale's group separators as well ("1,500.50" in English, "1.500,50" in
// German), for a figure read on its own rather than beside fixed-format ones.
QString zuvaGroupedFixed(double value, int decimals);
// A percentage (42 for 42 %) with `decimals` places, its sign where and as the default locale writes it ("42%"
// in English, "%42" in Turkish, "42 %" in German), in Latin digits and without group separators.
QString zuvaLocalePercent(double percent, int decimals);
// A short text written with "." as its decimal point ("3.4 MB", "12.5 ms") with the default locale's decimal
// point in its place; a "." not between two digits stays.
QString zuvaLocaleDecimalPoint(const QString& text);
// A size in bytes as the byte formatter writes it ("1.5 MB"), with the default locale's decimal point ("1,5 MB").
QString zuvaLocaleByteCount(std::int64_t bytes);

}  // namespace zuva
