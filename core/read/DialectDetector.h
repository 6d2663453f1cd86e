#pragma once
// Guessing how a delimited text file is written and reading it: the encoding (DialectEncoding.cpp), the
// decoding (DialectDecoding.cpp) and the delimiter (DialectDelimiter.cpp). The detector's cell rules (number
// reading, type inference, mojibake repair) live in the model, so that the layers above the readers can use
// them; they are part of the same namespace and included here. Stateless; safe on any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/DialectMojibakeRepair.h"
#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"

namespace zuva::DialectDetector {

// Bytes the encoding guess looks at.
inline constexpr std::size_t encodingSampleBytes = 65536;
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Byte order marks first, then UTF-8 validity of the first 65,536 bytes, then Turkish letter bytes.
SheetEncodingKind detectEncoding(std::string_view bytes);
// Never fails: bytes the encoding cannot take are decoded as UTF-8 with U+FFFD replacements.
std::string decodeText(std::string_view bytes, SheetEncodingKind encoding);
// The decoded text as a view into `bytes` when decoding would copy them unchanged (UTF-8 that is valid,
// with utf8BOM's mark skipped); none when the text must be converted with decodeText.
std::optional<std::string_view> decodedView(std::string_view bytes, SheetEncodingKind encoding);
// The delimiter that splits the lines of the sample most evenly (a line break inside a quoted cell ends no line);
// "tsv" and "tab" extensions give tab.
SheetDelimiterKind detectDelimiter(std::string_view text, std::string_view fileExtension);

}  // namespace zuva::DialectDetector
