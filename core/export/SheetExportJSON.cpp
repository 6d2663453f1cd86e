// JSON array and JSON Lines: one object per row, each cell typed by its column.
#include "core/export/SheetExportEngine.h"

#include <nlohmann/json.hpp>

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"
#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

void assignString(nlohmann::json& slot, std::string_view text) {
    if (slot.is_string())
        slot.get_ref<std::string&>().assign(text);
    else
        slot = std::string(text);
}

// The JSON value of a cell of a column of `type`.
void assignTypedValue(nlohmann::json& slot, std::string_view cell, SheetColumnType type) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(cell);
    if (trimmed.empty()) {
        slot = nullptr;
        return;
    }
    switch (type) {
        case SheetColumnType::integer:
            if (const auto number = ZuvaNumbers::parseInt64(trimmed)) {
                slot = *number;
                return;
            }
            break;
        case SheetColumnType::decimal:
            if (const auto number = DialectDetector::parseNumericValue(trimmed)) {
                slot = *number;
                return;
            }
            break;
        case SheetColumnType::boolean:
            if (const auto value = DialectDetector::booleanWordValue(trimmed)) {
                slot = *value;
                return;
            }
            break;
        case SheetColumnType::date:
        case SheetColumnType::text: assignString(slot, cell); return;
    }
    assignString(slot, trimmed);
}

// One reusable object per export: its members are the column names (a later column of the same name
// writes over an earlier one), refilled for every row.
class RowObject {
public:
    explicit RowObject(const std::vector<SheetColumnSchema>& columns)
        : columns_(columns), object_(nlohmann::json::object()) {
        slots_.reserve(columns.size());
        for (const auto& column : columns) slots_.push_back(&object_[column.name]);
    }
    // A move keeps the object's nodes where they are, a copy would not.
    RowObject(const RowObject&) = delete;
    RowObject(RowObject&&) = default;

    const nlohmann::json& fill(const std::vector<std::string_view>& values) {
        for (std::size_t j = 0; j < columns_.size(); ++j)
            assignTypedValue(*slots_[j], values[j], columns_[j].inferredType);
        return object_;
    }

private:
    const std::vector<SheetColumnSchema>& columns_;
    nlohmann::json object_;
    std::vector<nlohmann::json*> slots_;  // nodes of object_, which keep their address
};

}  // namespace

void SheetExportWriters::json(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                              SheetExportOutput& output) {
    std::string& out = output.text();
    if (rows.empty()) {
        out += ZuvaJSONWriter::pretty(nlohmann::json::array());
        return;
    }
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 24));
    out.push_back('[');
    // The writer's pretty array layout, one element at a time.
    SheetExportRows::writeRows(columns.size(), rows, output, [&] {
        return [object = RowObject(columns)](std::string& text, std::size_t index,
                                             const std::vector<std::string_view>& values) mutable {
            text += index == 0 ? "\n  " : ",\n  ";
            ZuvaJSONWriter::appendPretty(text, object.fill(values), 1);
        };
    });
    output.text() += "\n]";
}

void SheetExportWriters::jsonl(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                               SheetExportOutput& output) {
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 8));
    SheetExportRows::writeRows(columns.size(), rows, output, [&] {
        return [object = RowObject(columns)](std::string& text, std::size_t index,
                                             const std::vector<std::string_view>& values) mutable {
            if (index > 0) text.push_back('\n');
            ZuvaJSONWriter::appendCompact(text, object.fill(values));
        };
    });
}

std::string SheetExportEngine::renderJSON(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    SheetExportOutput out;
    SheetExportWriters::json(columns, rows, out);
    return std::move(out.text());
}

std::string SheetExportEngine::renderJSONL(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows) {
    SheetExportOutput out;
    SheetExportWriters::jsonl(columns, rows, out);
    return std::move(out.text());
}

}  // namespace zuva
