// Markdown pipe table.
#include "core/export/SheetExportEngine.h"

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"

namespace zuva {

void SheetExportWriters::markdown(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                                  SheetExportOutput& output) {
    std::string& out = output.text();
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 3));
    const auto appendLine = [&](std::size_t count, auto&& valueAt) {
        out += "| ";
        for (std::size_t j = 0; j < count; ++j) {
            if (j > 0) out += " | ";
            for (const char c : std::string_view(valueAt(j))) {
                if (c == '|')
                    out += "\\|";
                else
                    out.push_back(c == '\n' ? ' ' : c);
            }
        }
        out += " |";
    };
    appendLine(columns.size(), [&](std::size_t j) -> std::string_view { return columns[j].name; });
    out.push_back('\n');
    appendLine(columns.size(), [](std::size_t) -> std::string_view { return "---"; });
    SheetExportRows::forEachPaddedRow(columns.size(), rows,
                                      [&](std::size_t, const std::vector<std::string_view>& values) {
                                          out.push_back('\n');
                                          appendLine(values.size(), [&](std::size_t j) { return values[j]; });
                                          output.rowEnded();
                                      });
}

std::string SheetExportEngine::renderMarkdown(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    SheetExportOutput out;
    SheetExportWriters::markdown(columns, rows, out);
    return std::move(out.text());
}

}  // namespace zuva
