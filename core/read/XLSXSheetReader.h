#pragma once
// One worksheet of an XLSX workbook as sheet rows. The three parts it needs (sheet list, shared strings,
// worksheet) are inflated by the system's unzip and parsed as they come (XLSXPartStream); cell values stay the text
// stored in the file, only shared strings and booleans are translated. A file name with wildcard characters
// reaches unzip through a plain-named link (GlobSafePath).
#include <filesystem>
#include <optional>
#include <string>

#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReadResult.h"

namespace zuva {

class XLSXSheetReader {
public:
    // Reads the sheet named exactly `sheetNameOverride`, else the first; the workbook's sheet names are the
    // available sheets ("Sheet1" when the list cannot be read). The worksheet is found by its position:
    // xl/worksheets/sheet<n>.xml. Throws SheetReaderError::xlsxParseFailed when unzip is missing or the
    // worksheet cannot be extracted, when a part is not well-formed XML or inflates past partByteLimit,
    // SheetReaderError::emptyFile when it has no cells, SheetReaderError::tooLarge when its rows would hold
    // too many cells, and the launch error when unzip cannot be started.
    // `progress`, when given, can stop the read (see SheetReadProgress).
    static SheetReadResult read(const std::filesystem::path& path, const std::optional<std::string>& sheetNameOverride,
                                const SheetReadProgress* progress = nullptr);
};

}  // namespace zuva
