#include "core/read/XLSXSheetReader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/read/GlobSafePath.h"
#include "core/read/MappedFile.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "core/read/XLSXPartStream.h"
#include "core/read/XLSXRelationshipsParser.h"
#include "core/read/XLSXSharedStringsParser.h"
#include "core/read/XLSXWorkbookParser.h"
#include "core/read/XLSXWorksheetParser.h"
#include "kit/process/ZuvaBinaryLocator.h"

namespace zuva {

namespace {

// The archive member a relationship's target names: relative to the workbook part's folder, "xl", or from the
// archive's root when it begins with "/". None for a target that climbs out of the archive, or that holds a
// character unzip takes for a wildcard (it would select other members).
std::optional<std::string> memberOfTarget(std::string_view target) {
    std::vector<std::string_view> names;
    if (target.starts_with('/'))
        target.remove_prefix(1);
    else
        names.push_back("xl");
    while (!target.empty()) {
        const std::size_t slash = target.find('/');
        const std::string_view name = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        if (name != "..") {
            names.push_back(name);
        } else if (names.empty()) {
            return std::nullopt;
        } else {
            names.pop_back();
        }
    }
    if (names.empty()) return std::nullopt;
    std::string member(names.front());
    for (std::size_t i = 1; i < names.size(); ++i) (member += '/') += names[i];
    if (GlobSafePath::hasWildcards(member) || member.find('\\') != std::string::npos) return std::nullopt;
    return member;
}

// The chosen sheet's worksheet part, as the workbook's relationships name it; where they name none (no
// relationship part, or none for the sheet) by its place in the sheet list: "xl/worksheets/sheet2.xml" for the
// second. Sheets moved or deleted in a spreadsheet program keep their parts' names, so the place alone can name
// another sheet's part.
std::string worksheetMember(const std::filesystem::path& archive, const std::string& relationshipId,
                            std::size_t position, const std::filesystem::path& file,
                            const SheetReadProgress* progress) {
    const std::string byPosition = "xl/worksheets/sheet" + std::to_string(position + 1) + ".xml";
    if (relationshipId.empty()) return byPosition;
    XLSXRelationshipsParser relationships;
    try {
        if (XLSXPartStream::read(archive, "xl/_rels/workbook.xml.rels", relationships, file, XLSXPartStream::byteLimit,
                                 progress)
                .exitCode != 0)
            return byPosition;
    } catch (const SheetReaderError&) {
        return byPosition;  // a damaged relationship part: the sheets are still where their places say
    } catch (const std::system_error&) {
        return byPosition;
    }
    const auto found = relationships.targets.find(relationshipId);
    if (found == relationships.targets.end()) return byPosition;
    return memberOfTarget(found->second).value_or(byPosition);
}

}  // namespace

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
    // Without a readable sheet list the workbook still has its first sheet.
    XLSXWorkbookParser workbook;
    if (XLSXPartStream::read(archive, "xl/workbook.xml", workbook, path, XLSXPartStream::byteLimit, progress)
            .exitCode != 0)
        workbook.entries.clear();
    for (const auto& entry : workbook.entries) result.availableSheetNames.push_back(entry.name);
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

    const std::string member =
        worksheetMember(archive, chosen < workbook.entries.size() ? workbook.entries[chosen].relationshipId : "",
                        chosen, path, progress);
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
