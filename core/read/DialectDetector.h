#pragma once
// Guessing how a delimited text file is written (encoding, delimiter), decoding it, and reading cells as
// numbers and columns as types. Stateless; safe on any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"
#include "core/model/SheetRows.h"

namespace zuva {

struct DialectDetector {
    // Bytes the encoding guess looks at.
    static constexpr std::size_t encodingSampleBytes = 65536;

    // Byte order marks first, then UTF-8 validity of the first 65,536 bytes, then Turkish letter bytes.
    static SheetEncodingKind detectEncoding(std::string_view bytes);
    // Never fails: bytes the encoding cannot take are decoded as UTF-8 with U+FFFD replacements.
    static std::string decodeText(std::string_view bytes, SheetEncodingKind encoding);
    // The decoded text as a view into `bytes` when decoding would copy them unchanged (UTF-8 that is valid,
    // with utf8BOM's mark skipped); none when the text must be converted with decodeText.
    static std::optional<std::string_view> decodedView(std::string_view bytes, SheetEncodingKind encoding);
    // The delimiter that splits the lines of the sample most evenly; "tsv" and "tab" extensions give tab.
    static SheetDelimiterKind detectDelimiter(std::string_view text, std::string_view fileExtension);
    // Undoes Turkish UTF-8 text once decoded as Windows-1252 ("Ä°" → "İ", ...).
    static std::string repairTurkishMojibake(std::string_view text);

    // One schema per header, typed from the first `sampleLimit` rows.
    static std::vector<SheetColumnSchema> inferColumnTypes(const std::vector<std::string>& headers,
                                                           const SheetRows& rows, std::size_t sampleLimit);
    // The cell read as a finite number: currency signs, "%" and spaces ignored, "1.234,56" and "1,234.56"
    // both understood; none when the text is no number.
    static std::optional<double> parseNumericValue(std::string_view text);
    // "2024-01-15…" or "15.01.2024…"-shaped texts of 10 to 25 characters.
    static bool isLikelyDate(std::string_view value);
};

}  // namespace zuva
