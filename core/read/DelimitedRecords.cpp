/*
 * Turns the stored records back into views, owned strings or sheet rows, finding each field
 * through the end offsets, so fields appended after the last endRecord() are not seen here.
 */
#include "core/read/DelimitedRecords.h"

#include <algorithm>

#include "core/read/SheetReadProgress.h"

namespace zuva {

// The views point into the shared buffer, which a later appendField() may reallocate, so they must
// not be kept across one.
std::vector<std::string_view> DelimitedRecords::record(std::size_t index) const {
    std::vector<std::string_view> fields;
    const std::size_t count = fieldCount(index);
    fields.reserve(count);
    for (std::size_t i = 0; i < count; ++i) fields.push_back(field(index, i));
    return fields;
}

std::vector<std::vector<std::string>> DelimitedRecords::toVectors() const {
    std::vector<std::vector<std::string>> result(size());
    for (std::size_t r = 0; r < size(); ++r) {
        const std::size_t count = fieldCount(r);
        result[r].reserve(count);
        for (std::size_t i = 0; i < count; ++i) result[r].emplace_back(field(r, i));
    }
    return result;
}

std::size_t DelimitedRecords::maxFieldCount(std::size_t first, std::size_t count) const {
    std::size_t widest = 0;
    // Compares with the records left rather than adding first, since first + count would wrap for
    // the default count. With 10 records, first 8 and count 5, 5 >= 2 gives end 10; a first past
    // the end leaves the loop empty and the result 0.
    const std::size_t end = count >= size() - std::min(first, size()) ? size() : first + count;
    for (std::size_t r = first; r < end; ++r) widest = std::max(widest, fieldCount(r));
    return widest;
}

SheetRows DelimitedRecords::rows(std::size_t first, std::size_t columnCount, const SheetReadProgress* progress) const {
    SheetRowsBuilder builder(columnCount);
    for (std::size_t r = first; r < size(); ++r) {
        if (progress && (r - first) % rowsBetweenLooks == 0) progress->stopIfCancelled();
        // With columnCount 3, a record of 5 fields appends 3 cells and one of 2 appends 2, the
        // builder filling the rest.
        const std::size_t count = std::min(fieldCount(r), columnCount);
        for (std::size_t i = 0; i < count; ++i) builder.appendCell(field(r, i));
        builder.endRow();
    }
    return builder.finish();
}

}  // namespace zuva
