// Markdown pipe table.
#include "core/export/SheetExportEngine.h"

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"

namespace zuva {

void SheetExportWriters::markdown(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                                  SheetExportOutput& output) {
    std::string& out = output.text();
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 3));
    // Writes one table line, without a line break of its own. A '|' gets a backslash so that it
    // doesn't start a new column, and a line feed becomes a space because a table row has to stay
    // on one line: the cell a|b is written a\|b.
    const auto appendLine = [](std::string& text, std::size_t count, auto&& valueAt) {
        text += "| ";
        for (std::size_t j = 0; j < count; ++j) {
            if (j > 0) text += " | ";
            for (const char c : std::string_view(valueAt(j))) {
                if (c == '|')
                    text += "\\|";
                else
                    text.push_back(c == '\n' ? ' ' : c);
            }
        }
        text += " |";
    };
    appendLine(out, columns.size(), [&](std::size_t j) -> std::string_view { return columns[j].name; });
    out.push_back('\n');
    appendLine(out, columns.size(), [](std::size_t) -> std::string_view { return "---"; });
    // Each row puts its line break first, so a batch joins straight onto the text before it and
    // the table ends without a line break.
    SheetExportRows::writeRows(columns.size(), rows, output, [&] {
        return [&](std::string& text, std::size_t, const std::vector<std::string_view>& values) {
            text.push_back('\n');
            appendLine(text, values.size(), [&](std::size_t j) { return values[j]; });
        };
    });
}

std::string SheetExportEngine::renderMarkdown(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    SheetExportOutput out;
    SheetExportWriters::markdown(columns, rows, out);
    // text() returns a reference, so without the move the whole text would be copied.
    return std::move(out.text());
}

}  // namespace zuva
