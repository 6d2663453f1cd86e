#pragma once
// The one routine that reads a cell as a number, used wherever the engine treats a cell as a number:
// inference, the SQL engine's and the exports' typed values, the store's filters, sort and summaries,
// profiles and pivots. It belongs to DialectDetector (see core/read/DialectDetector.h) but lives in the
// model, so that every layer can read numbers without depending on the delimited reader. Stateless.
#include <optional>
#include <string_view>

namespace zuva::DialectDetector {

// The cell read as a finite number: surrounding white space ignored, "₺", "$", "€", "£", "%" and spaces
// removed anywhere, "1.234,56" and "1,234.56" both understood; none when the text is no number.
std::optional<double> parseNumericValue(std::string_view text);

}  // namespace zuva::DialectDetector
