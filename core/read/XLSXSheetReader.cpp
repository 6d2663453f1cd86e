#include "core/read/XLSXSheetReader.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "core/read/GlobSafePath.h"
#include "core/read/MappedFile.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "core/read/XLSXPartStream.h"
#include "core/read/XLSXSharedStringsParser.h"
#include "core/read/XLSXWorkbookParser.h"
#include "core/read/XLSXWorksheetParser.h"
#include "kit/process/ZuvaBinaryLocator.h"

namespace zuva {

SheetReadResult XLSXSheetReader::read(const std::filesystem::path& path,
                                      const std::optional<std::string>& sheetNameOverride,
                                      const SheetReadProgress* progress) {
    // Refuses, with the reason, a file that cannot be opened or is no regular file (a FIFO would block).
    { const MappedFile probe(path); }
    if (!ZuvaBinaryLocator::isExecutableFile(XLSXPartStream::unzipPath))
        throw SheetReaderError::xlsxParseFailed(std::string(XLSXPartStream::unzipPath) + " not found.");
    const GlobSafePath safeArchive(path, "workbook.xlsx");
    const std::filesystem::path& archive = safeArchive.path();

    SheetReadResult result;
    {
        // Without a readable sheet list the workbook still has its first sheet.
        XLSXWorkbookParser workbook;
        if (XLSXPartStream::read(archive, "xl/workbook.xml", workbook, path, XLSXPartStream::byteLimit, progress)
                .exitCode == 0)
            for (auto& entry : workbook.entries) result.availableSheetNames.push_back(std::move(entry.name));
    }
    if (result.availableSheetNames.empty()) result.availableSheetNames.push_back("Sheet1");
    std::size_t chosen = 0;
    if (sheetNameOverride) {
        for (std::size_t i = 0; i < result.availableSheetNames.size(); ++i) {
            if (result.availableSheetNames[i] == *sheetNameOverride) {
                chosen = i;
                break;
            }
        }
    }

    // The shared strings are optional: a workbook of numbers and inline strings has none.
    XLSXSharedStringsParser sharedStrings;
    try {
        if (XLSXPartStream::read(archive, "xl/sharedStrings.xml", sharedStrings, path, XLSXPartStream::byteLimit,
                                 progress)
                .exitCode != 0)
            sharedStrings.strings.clear();
    } catch (const std::system_error&) {}

    const std::string member = "xl/worksheets/sheet" + std::to_string(chosen + 1) + ".xml";
    XLSXWorksheetParser worksheet(sharedStrings.strings);
    const XLSXPartStream part =
        XLSXPartStream::read(archive, member, worksheet, path, XLSXPartStream::byteLimit, progress);
    if (part.exitCode != 0 || part.bytes == 0)
        throw SheetReaderError::xlsxParseFailed("Could not extract " + member + " from " + path.filename().string() +
                                                ".");
    const SparseSheetCells& rows = worksheet.rows();
    if (rows.rowCount() == 0) throw SheetReaderError::emptyFile();

    const std::size_t width = worksheet.width();
    result.headers = TabularFileReader::normalizeHeaders(rows.rowStrings(0, width), width);
    result.rows = rows.rows(1, width);
    result.activeSheetName = result.availableSheetNames[chosen];
    return result;
}

}  // namespace zuva
