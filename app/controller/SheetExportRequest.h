#pragma once
// An export's phases in the controller: what it was asked for (taken before the save panel, whose event loop may
// let another document replace the one asked about), and where it goes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/controller/SheetDocumentSession.h"
#include "core/export/SheetExportFormat.h"
#include "core/model/SheetEncodingKind.h"

namespace zuva {

struct SheetExportRequest {
    std::shared_ptr<SheetDocumentSession> session;
    std::string baseName;
    bool handOver = false;
    bool wholeSheet = false;          // it answers the unsaved-edits question
    std::uint64_t editsQuestion = 0;  // the question it answers
    std::uint64_t sheetOpening = 0;   // the opening of the export sheet it was asked from (none: 0)
};

struct SheetExportTarget {
    std::filesystem::path destination;
    SheetExportFormat format;
    SheetEncodingKind encoding;
    bool sanitize;
};

}  // namespace zuva
