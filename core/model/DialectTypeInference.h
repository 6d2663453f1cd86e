#pragma once
// Column types from a sample of rows, and the cell rules the inference tests with (boolean words, date
// shapes). Part of DialectDetector, kept in the model with the number reading (DialectNumberReading.h) so
// that every reader, the store and the studio infer the same way. Stateless.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetRows.h"

namespace zuva::DialectDetector {

// Every caller infers from the first 400 rows, so inference costs the same for any size of file.
inline constexpr std::size_t inferenceSampleRows = 400;

// One schema per header, in header order, typed from the first `sampleLimit` rows.
std::vector<SheetColumnSchema> inferColumnTypes(const std::vector<std::string>& headers, const SheetRows& rows,
                                                std::size_t sampleLimit);

// "2024-01-15…" or "15.01.2024…"-shaped texts of 10 to 25 characters.
bool isLikelyDate(std::string_view value);

// The boolean a trimmed cell names: "true", "evet", "yes" or "false", "hayır", "hayir", "no", in any
// letter case; none for any other text.
std::optional<bool> booleanWordValue(std::string_view trimmed);

}  // namespace zuva::DialectDetector
