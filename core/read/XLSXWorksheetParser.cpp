/*
 * Turns a worksheet's events into sparse rows. Start tags set the cell's type and column,
 * character events fill its text, and a closing "c" puts the translated value into a row buffer
 * kept sorted by column. A closing "row" copies that buffer to the store, so cells may come in any
 * order within their row.
 */
#include "core/read/XLSXWorksheetParser.h"

#include <algorithm>

#include "kit/platform/ZuvaNumbers.h"

namespace zuva {

std::optional<std::int64_t> XLSXWorksheetParser::columnIndex(std::string_view cellRef) {
    // Far past the last column, so the cell is skipped, yet far from overflowing.
    constexpr std::int64_t clamp = std::int64_t{1} << 40;
    std::int64_t value = 0;
    std::size_t letters = 0;
    for (const char c : cellRef) {
        int count;
        if (c >= 'A' && c <= 'Z')
            count = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            count = c - 'a' + 1;
        else
            break;
        // "AB" gives 1, then 1 * 26 + 2 = 28, returned as 27. Clamping at each letter keeps the
        // next product from overflowing, however long the reference.
        value = std::min(value * 26 + count, clamp);
        ++letters;
    }
    if (letters == 0) return std::nullopt;
    return value - 1;
}

void XLSXWorksheetParser::willParse(std::size_t bytes) {
    // Cell text is a fraction of its markup, and a cell takes at least 14 bytes of it (<c><v></v></c>).
    // Reserved room that stays unused is never touched.
    rows_.reserve(bytes / 2, bytes / 14);
}

void XLSXWorksheetParser::startElement(std::string_view name, const char** attributes) {
    if (name == "row") {
        currentRow.clear();
        currentRowText.clear();
        // A cell without a usable reference takes the column after the previous cell's, counted
        // from 0 in each row.
        currentColIndex = 0;
    } else if (name == "c") {
        const char* type = attribute(attributes, "t");
        currentCellType = type ? type : "";
        if (const char* ref = attribute(attributes, "r"))
            if (const auto column = columnIndex(ref)) currentColIndex = *column;
        currentText.clear();
    } else if (name == "v") {
        insideValue = true;
        currentText.clear();
    } else if (name == "rPh") {
        insidePhonetic = true;
    } else if (name == "t" && !insidePhonetic) {
        // An inline string's runs, joined as the shared strings' are.
        insideValue = true;
    }
}

void XLSXWorksheetParser::characters(std::string_view text) {
    if (insideValue) currentText.append(text);
}

void XLSXWorksheetParser::endElement(std::string_view name) {
    if (name == "v" || name == "t")
        insideValue = false;
    else if (name == "rPh")
        insidePhonetic = false;
    else if (name == "c")
        endCell();
    else if (name == "row")
        endRow();
}

void XLSXWorksheetParser::endCell() {
    const std::int64_t column = currentColIndex;
    // Advances even when the cell is skipped; the cap of 16,385 is itself out of range, so
    // following cells without a reference are skipped too.
    currentColIndex = std::min(currentColIndex + 1, maximumColumns + 1);
    if (column < 0 || column >= maximumColumns) return;

    std::string_view value = currentText;
    if (currentCellType == "s") {
        // An index that does not parse or lies outside the table leaves the stored text as the
        // value.
        const auto index = ZuvaNumbers::parseInt64(currentText);
        if (index && *index >= 0 && static_cast<std::uint64_t>(*index) < sharedStrings.size())
            value = sharedStrings[static_cast<std::size_t>(*index)];
    } else if (currentCellType == "b") {
        value = currentText == "1" ? "true" : "false";
    } else if (currentCellType == "inlineStr") {
        decodeEscapedCharacters(currentText);
        value = currentText;
    }
    // The offset must be taken before the append, while the size still marks where this value
    // begins.
    const Cell cell{static_cast<std::uint32_t>(column), currentRowText.size(), value.size()};
    currentRowText.append(value);
    // A later cell with the same column replaces the earlier one.
    if (currentRow.empty() || currentRow.back().column < cell.column) {
        currentRow.push_back(cell);
        return;
    }
    // Reached only out of column order: with columns 0 and 2 held, a 1 goes between them and a
    // second 2 overwrites the first.
    auto at = std::lower_bound(currentRow.begin(), currentRow.end(), cell.column,
                               [](const Cell& c, std::uint32_t column) { return c.column < column; });
    if (at != currentRow.end() && at->column == cell.column)
        *at = cell;
    else
        currentRow.insert(at, cell);
}

void XLSXWorksheetParser::endRow() {
    // A row whose cells were all skipped adds nothing either.
    if (currentRow.empty()) return;
    const std::size_t firstCell = rows_.cellCount();
    SparseSheetCells::Text& text = rows_.text();
    for (const Cell& cell : currentRow) {
        const std::size_t offset = text.size();
        text.append(currentRowText, cell.offset, cell.length);
        rows_.appendCell(cell.column, offset);
    }
    rows_.endRow(firstCell);
    // The last cell has the greatest column because the buffer is sorted; column 27 makes a width
    // of 28.
    width_ = std::max<std::size_t>(width_, currentRow.back().column + std::size_t{1});
    currentRow.clear();
    currentRowText.clear();
}

}  // namespace zuva
