#include "core/read/XLSXSheetReader.h"

#include <system_error>
#include <vector>

#include "core/read/GlobSafePath.h"
#include "core/read/MappedFile.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "core/read/XLSXSharedStringsParser.h"
#include "core/read/XLSXWorkbookParser.h"
#include "core/read/XLSXWorksheetParser.h"
#include "kit/process/ZuvaBinaryLocator.h"
#include "kit/process/ZuvaProcessRunner.h"

namespace zuva {

namespace {

// The member's bytes, whole. The archive path is absolute, so it never reads as an option.
ZuvaProcessResult extract(const std::filesystem::path& archive, const std::string& member) {
    return ZuvaProcessRunner::run(XLSXSheetReader::unzipPath, {"-p", archive.string(), member}, std::nullopt,
                                  std::nullopt, true);
}

}  // namespace

SheetReadResult XLSXSheetReader::read(const std::filesystem::path& path,
                                      const std::optional<std::string>& sheetNameOverride) {
    // Refuses, with the reason, a file that cannot be opened or is no regular file (a FIFO would block).
    { const MappedFile probe(path); }
    if (!ZuvaBinaryLocator::isExecutableFile(unzipPath))
        throw SheetReaderError::xlsxParseFailed(std::string(unzipPath) + " not found.");
    const GlobSafePath safeArchive(path, "workbook.xlsx");
    const std::filesystem::path& archive = safeArchive.path();

    SheetReadResult result;
    {
        XLSXWorkbookParser workbook;
        workbook.parse(extract(archive, "xl/workbook.xml").stdout);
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
        const ZuvaProcessResult extracted = extract(archive, "xl/sharedStrings.xml");
        if (extracted.exitCode == 0 && !extracted.stdout.empty()) sharedStrings.parse(extracted.stdout);
    } catch (const std::system_error&) {}

    const std::string member = "xl/worksheets/sheet" + std::to_string(chosen + 1) + ".xml";
    XLSXWorksheetParser worksheet(sharedStrings.strings);
    {
        const ZuvaProcessResult extracted = extract(archive, member);
        if (extracted.exitCode != 0 || extracted.stdout.empty())
            throw SheetReaderError::xlsxParseFailed("Could not extract " + member + " from " +
                                                    path.filename().string() + ".");
        worksheet.parse(extracted.stdout);
    }
    const SparseSheetCells& rows = worksheet.rows();
    if (rows.rowCount() == 0) throw SheetReaderError::emptyFile();

    const std::size_t width = worksheet.width();
    result.headers = TabularFileReader::normalizeHeaders(rows.rowStrings(0, width), width);
    result.rows = rows.rows(1, width);
    result.activeSheetName = result.availableSheetNames[chosen];
    return result;
}

}  // namespace zuva
