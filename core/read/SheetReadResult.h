#pragma once
// What one format reader found in a file, before the column types are inferred and the metadata is filled.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/model/LoadedSheetPayload.h"
#include "core/model/SheetRows.h"

namespace zuva {

struct SheetReadResult {
    std::vector<std::string> headers;
    SheetRows rows;  // exactly headers.size() cells per row
    std::vector<std::string> availableSheetNames;
    std::optional<std::string> activeSheetName;

    // The finished sheet: column types from the first 400 rows, then the metadata of a file read as
    // `format` (UTF-8, comma), its load time counted from `startTime` (ZuvaClock::monotonicSeconds) to now.
    LoadedSheetPayload payload(const std::filesystem::path& url, SheetFormatKind format, std::int64_t fileSize,
                               double startTime) &&;
};

}  // namespace zuva
