#pragma once
// The text formats, each written row by row into an output that keeps or streams it. Used only by the export
// engine's files and its benchmark.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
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

// Runs `write` of `destination`. The file writer reports the file a step failed on, which may be the temporary
// beside the destination: the error names the file the user chose instead, with the same reason.
template <typename Write>
void naming(const std::filesystem::path& destination, Write&& write) {
    try {
        write();
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "Cannot write " + destination.string());
    }
}

}  // namespace zuva::SheetExportWriters
