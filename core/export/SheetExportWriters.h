#pragma once
// The text formats, each written row by row into an output that keeps or streams it. Used only by the export
// engine's files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/SheetExportOutput.h"
#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"
#include "core/model/SheetOrderedRows.h"

namespace zuva::SheetExportWriters {

void delimited(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
               SheetDelimiterKind delimiter, bool sanitizeFormulas, SheetExportOutput& out);
// The bytes of UTF-8 `text` in `encoding`, a code page or UTF-16; none when it cannot hold every character.
std::optional<std::string> inCodePage(std::string_view text, SheetEncodingKind encoding);
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

void json(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows, SheetExportOutput& out);
void jsonl(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows, SheetExportOutput& out);
void markdown(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows, SheetExportOutput& out);
void sqlInserts(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows, std::string_view tableName,
                SheetExportOutput& out);

}  // namespace zuva::SheetExportWriters
