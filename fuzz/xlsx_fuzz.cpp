// Feeds arbitrary bytes to the three workbook part parsers (sheet list, shared strings, worksheet), in two
// pieces as inflated parts arrive, then lays the worksheet out as rows: well-formed or not, they must stay
// within bounds, and a layout past the cell budget is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/read/SheetReaderError.h"
#include "core/read/XLSXSharedStringsParser.h"
#include "core/read/XLSXWorkbookParser.h"
#include "core/read/XLSXWorksheetParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size / 2;

    zuva::XLSXWorkbookParser workbook;
    workbook.parse(xml);

    zuva::XLSXSharedStringsParser strings;
    strings.begin(size);
    if (strings.feed(xml.substr(0, cut)) && strings.feed(xml.substr(cut))) strings.finish();

    zuva::XLSXWorksheetParser worksheet(strings.strings);
    worksheet.parse(xml);
    try {
        const auto& rows = worksheet.rows();
        if (rows.rowCount() > 0) (void)rows.rows(1, worksheet.width());
    } catch (const zuva::SheetReaderError&) {}
    return 0;
}
