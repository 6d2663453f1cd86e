#pragma once
// The result of one read: typed columns, the data rows (header excluded, every row exactly
// columns.size() cells wide) and the document's metadata.
#include <vector>

#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetDocumentMetadata.h"
#include "core/model/SheetRows.h"

namespace zuva {

struct LoadedSheetPayload {
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
    SheetDocumentMetadata metadata;
};

}  // namespace zuva
