/*
 * Turns what a reader found into the finished payload, moving the rows and sheet names out, so the
 * result is spent afterwards.
 */
#include "core/read/SheetReadResult.h"

#include "core/model/DialectTypeInference.h"
#include "kit/platform/ZuvaClock.h"

namespace zuva {

LoadedSheetPayload SheetReadResult::payload(const std::filesystem::path& url, SheetFormatKind format,
                                            std::int64_t fileSize, double startTime) && {
    LoadedSheetPayload result;
    // Must run before the rows are moved out below. It also runs before the clock is read, so the
    // load time includes the inference. The headers reach the payload only through these columns.
    result.columns = DialectDetector::inferColumnTypes(headers, rows, DialectDetector::inferenceSampleRows);
    const double endTime = ZuvaClock::monotonicSeconds();
    result.rows = std::move(rows);
    SheetDocumentMetadata& metadata = result.metadata;
    metadata.title = url.filename().string();
    metadata.sourceURL = url;
    metadata.format = format;
    metadata.encoding = SheetEncodingKind::utf8;
    metadata.delimiter = SheetDelimiterKind::comma;
    metadata.fileSizeBytes = fileSize;
    metadata.loadDurationMs = (endTime - startTime) * 1000;
    metadata.availableSheetNames = std::move(availableSheetNames);
    metadata.activeSheetName = std::move(activeSheetName);
    metadata.isDirty = false;
    return result;
}

}  // namespace zuva
