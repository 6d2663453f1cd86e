#pragma once
// What the export sheet shows: whether it is open, and the format and encoding chosen there. They outlive the
// document (the next export proposes the same); the formula guard and the last folder are settings.
#include <cstdint>

#include "core/export/SheetExportFormat.h"
#include "core/model/SheetEncodingKind.h"

namespace zuva {

struct SheetExportChoices {
    bool showSheet = false;
    // Counts the times the sheet was opened: an export finished tells the sheet it was saved from from one opened
    // since.
    std::uint64_t openings = 0;
    SheetExportFormat format = SheetExportFormat::csvSemicolon;
    SheetEncodingKind encoding = SheetEncodingKind::utf8;
};

}  // namespace zuva
