#pragma once
// What is known about a document: where it came from and how it was read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetEncodingKind.h"
#include "core/model/SheetFormatKind.h"

namespace zuva {

struct SheetDocumentMetadata {
    std::string title;
    std::optional<std::filesystem::path> sourceURL;  // absent for a sheet that did not come from a file
    SheetFormatKind format = SheetFormatKind::csv;
    SheetEncodingKind encoding = SheetEncodingKind::utf8;
    SheetDelimiterKind delimiter = SheetDelimiterKind::comma;
    std::int64_t fileSizeBytes = 0;
    double loadDurationMs = 0;
    std::vector<std::string> availableSheetNames;  // workbook sheets or database tables and views
    std::optional<std::string> activeSheetName;
    bool isDirty = false;

    bool operator==(const SheetDocumentMetadata&) const = default;
};

}  // namespace zuva
