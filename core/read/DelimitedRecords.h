#pragma once
// The records of a parsed delimited text: records may differ in length. All field texts sit back to back in
// one buffer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/SheetRows.h"

namespace zuva {

class SheetReadProgress;

class DelimitedRecords {
public:
    std::size_t size() const { return recordEnds_.size(); }
    bool empty() const { return recordEnds_.empty(); }

    std::size_t fieldCount(std::size_t record) const { return recordEnds_[record] - firstField(record); }
    std::string_view field(std::size_t record, std::size_t index) const {
        const std::size_t f = firstField(record) + index;
        const std::size_t begin = f == 0 ? 0 : fieldEnds_[f - 1];
        return std::string_view(text_).substr(begin, fieldEnds_[f] - begin);
    }
    std::vector<std::string_view> record(std::size_t index) const;
    std::vector<std::vector<std::string>> toVectors() const;
    // The largest field count among records [first, first + count).
    std::size_t maxFieldCount(std::size_t first = 0, std::size_t count = static_cast<std::size_t>(-1)) const;
    // Records from `first` on as rows of `columnCount` cells: longer records are cut, shorter ones padded. With a
    // `progress`, it looks there whether the read was stopped before its first row and every rowsBetweenLooks rows.
    SheetRows rows(std::size_t first, std::size_t columnCount, const SheetReadProgress* progress = nullptr) const;
    static constexpr std::size_t rowsBetweenLooks = 16384;

    // Building.
    void appendField(std::string_view text) {
        text_.append(text);
        fieldEnds_.push_back(text_.size());
    }
    void endRecord() { recordEnds_.push_back(fieldEnds_.size()); }

private:
    std::size_t firstField(std::size_t record) const { return record == 0 ? 0 : recordEnds_[record - 1]; }

    std::string text_;
    std::vector<std::size_t> fieldEnds_;
    std::vector<std::size_t> recordEnds_;  // index past the record's last field
};

}  // namespace zuva
