#pragma once
// The cells of one worksheet part (xl/worksheets/sheetN.xml). Each "row" element with at least one cell
// becomes a row as wide as its greatest column; shared strings and booleans are translated, every other
// value stays the text stored in the file. Cells past column 16,384 (the format's last column) are skipped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/read/SparseSheetCells.h"
#include "core/read/XLSXEventParser.h"

namespace zuva {

class XLSXWorksheetParser : public XLSXEventParser {
public:
    static constexpr std::int64_t maximumColumns = 16384;

    explicit XLSXWorksheetParser(const std::vector<std::string>& sharedStrings) : sharedStrings(sharedStrings) {}

    // 0-based column of a reference such as "AB12"; nothing when it does not start with a letter. Values
    // beyond any real column are clamped, not wrapped.
    static std::optional<std::int64_t> columnIndex(std::string_view cellRef);

    // The rows read, each holding its cells by column.
    const SparseSheetCells& rows() const { return rows_; }
    std::size_t width() const { return width_; }  // the greatest number of cells in a row

protected:
    void willParse(std::size_t bytes) override;
    void startElement(std::string_view name, const char** attributes) override;
    void characters(std::string_view text) override;
    void endElement(std::string_view name) override;

private:
    struct Cell {
        std::uint32_t column;
        std::size_t offset, length;  // in currentRowText
    };
    void endCell();
    void endRow();

    const std::vector<std::string>& sharedStrings;
    std::vector<Cell> currentRow;
    std::int64_t currentColIndex = 0;
    std::string currentCellType;
    std::string currentText;
    bool insideValue = false;
    bool insidePhonetic = false;

    std::string currentRowText;
    SparseSheetCells rows_;
    std::size_t width_ = 0;
};

}  // namespace zuva
