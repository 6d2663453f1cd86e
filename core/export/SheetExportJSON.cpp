// JSON array and JSON Lines: one object per row, each cell typed by its column.
#include "core/export/SheetExportEngine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"
#include "core/model/DialectNumberReading.h"
#include "core/model/DialectTypeInference.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Whether `text` is a number the writer writes as it stands: an optional "-", then "0" alone or digits with no
// leading zero (at most 18; with `fraction` 15), or, with `fraction`, such digits or "0", a point and digits whose
// last is not 0, at most 15 digits from the first that is not 0. Fifteen digits are a double's own, so the shortest
// form that reads back as the parsed double is the text again, and with a whole part of 1 or more, or a first digit
// after the point that is not 0, the plain form is the shorter.
bool writtenAsItStands(std::string_view text, bool fraction) {
    std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t whole = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::size_t wholeDigits = i - whole;
    if (wholeDigits == 0 || wholeDigits > 18) return false;
    const bool zero = text[whole] == '0';
    if (i == text.size()) return (!zero || text.size() == 1) && wholeDigits <= (fraction ? 15 : 18);
    if (!fraction || text[i] != '.' || (zero && wholeDigits > 1)) return false;
    const std::size_t point = i++;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::size_t fractionDigits = i - point - 1;
    if (i != text.size() || fractionDigits == 0 || text.back() == '0') return false;
    if (zero) return text[point + 1] != '0' && fractionDigits <= 15;
    return wholeDigits + fractionDigits <= 15;
}

// Whether a text cell is its own JSON string between quotes: valid UTF-8 with no control character, '"', '\\' or
// '/', which the writer escapes.
bool quotedAsItStands(std::string_view text) {
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
        table['"'] = table['\\'] = table['/'] = true;
        return table;
    }();
    unsigned char high = 0;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (escaped[c]) return false;
        high |= c;
    }
    return high < 0x80 || ZuvaUnicode::isValidUTF8(text);
}

// Whether the text starts and ends with a visible ASCII character, so that trimming leaves it as it is: most cells.
bool visibleAtBothEnds(std::string_view text) {
    if (text.empty()) return false;
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    return first > 0x20 && first < 0x7F && last > 0x20 && last < 0x7F;
}

// memcpy without a call for the few bytes most cells and keys hold: two copies of a word that may overlap.
void copySmall(char* to, std::string_view bytes) {
    const char* from = bytes.data();
    const std::size_t size = bytes.size();
    if (size >= 8 && size <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, size);
    }
}

// Appends the JSON value of a cell of a column of `type`, as the writer writes it.
void appendTypedValue(std::string& out, std::string_view cell, SheetColumnType type) {
    const std::string_view trimmed = ZuvaUnicode::trimmedView(cell);
    if (trimmed.empty()) {
        out += "null";
        return;
    }
    if ((type == SheetColumnType::integer || type == SheetColumnType::decimal) &&
        writtenAsItStands(trimmed, type == SheetColumnType::decimal)) {
        out += trimmed;
        return;
    }
    switch (type) {
        case SheetColumnType::integer:
            if (const auto number = ZuvaNumbers::parseInt64(trimmed)) {
                out += ZuvaNumbers::integer(*number);
                return;
            }
            break;
        case SheetColumnType::decimal:
            if (const auto number = DialectDetector::parseNumericValue(trimmed)) {
                out += ZuvaJSONWriter::number(*number);
                return;
            }
            break;
        case SheetColumnType::boolean:
            if (const auto value = DialectDetector::booleanWordValue(trimmed)) {
                out += *value ? "true" : "false";
                return;
            }
            break;
        case SheetColumnType::date:
        case SheetColumnType::text: ZuvaJSONWriter::appendQuoted(out, cell); return;
    }
    ZuvaJSONWriter::appendQuoted(out, trimmed);
}

// A row as a JSON object whose members are the column names in code-point order, as the writer orders an object's
// keys (a later column of the same name stands for it), written straight from the cells: each member's key with
// what goes before it is made once.
class RowObject {
public:
    // `indent`: 0 for one line, else the spaces of one level; `depth`: the level the object is written at.
    RowObject(const std::vector<SheetColumnSchema>& columns, int indent, int depth) : columns_(columns) {
        std::vector<std::size_t> order(columns.size());
        for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
        // By name, and among equal names the last column first, which alone is kept.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return columns[a].name != columns[b].name ? columns[a].name < columns[b].name : a > b;
        });
        const std::string inner = indent ? "\n" + std::string(static_cast<std::size_t>(indent * (depth + 1)), ' ') : "";
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && columns[order[i]].name == columns[order[i - 1]].name) continue;
            std::string before = members_.empty() ? "{" : ",";
            before += inner;
            ZuvaJSONWriter::appendQuoted(before, columns[order[i]].name);
            before += indent ? " : " : ":";
            members_.push_back({order[i], std::move(before)});
        }
        end_ = members_.empty()
                   ? "{}"
                   : (indent ? "\n" + std::string(static_cast<std::size_t>(indent * depth), ' ') : "") + "}";
        fixedBytes_ = end_.size();
        for (const Member& member : members_) fixedBytes_ += member.before.size() + valueSlack;
    }

    // Appends `lead` and the object. Most values are copied straight into room made once per row, which holds
    // each cell's bytes and five more; the others are made by appendTypedValue and the room grown to fit them.
    void append(std::string& out, std::string_view lead, const std::vector<std::string_view>& values) {
        std::size_t at = out.size();
        std::size_t room = lead.size() + fixedBytes_;
        for (const Member& member : members_) room += values[member.column].size();
        out.resize(at + room);
        const auto put = [&](std::string_view bytes) {
            copySmall(out.data() + at, bytes);
            at += bytes.size();
        };
        put(lead);
        for (const Member& member : members_) {
            put(member.before);
            const std::string_view cell = values[member.column];
            const SheetColumnType type = columns_[member.column].inferredType;
            const std::string_view trimmed = visibleAtBothEnds(cell) ? cell : ZuvaUnicode::trimmedView(cell);
            if (trimmed.empty()) {
                put("null");
            } else if ((type == SheetColumnType::integer || type == SheetColumnType::decimal) &&
                       writtenAsItStands(trimmed, type == SheetColumnType::decimal)) {
                put(trimmed);
            } else if ((type == SheetColumnType::text || type == SheetColumnType::date) && quotedAsItStands(cell)) {
                out[at++] = '"';
                put(cell);
                out[at++] = '"';
            } else {
                made_.clear();
                appendTypedValue(made_, cell, type);
                if (made_.size() > cell.size() + valueSlack)
                    out.resize(out.size() + made_.size() - cell.size() - valueSlack);
                put(made_);
            }
        }
        put(end_);
        out.resize(at);
    }

private:
    struct Member {
        std::size_t column;
        std::string before;  // "{" or ",", the line break and indent, the key and its separator
    };
    // Bytes a value copied straight may take beyond its cell's: two quotes, or "null" for an empty cell.
    static constexpr std::size_t valueSlack = 5;

    const std::vector<SheetColumnSchema>& columns_;
    std::vector<Member> members_;
    std::string end_;
    std::size_t fixedBytes_ = 0;  // the room a row takes beyond its cells' bytes
    std::string made_;            // a value made by appendTypedValue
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
        return [object = RowObject(columns, 2, 1)](std::string& text, std::size_t index,
                                                   const std::vector<std::string_view>& values) mutable {
            object.append(text, index == 0 ? "\n  " : ",\n  ", values);
        };
    });
    output.text() += "\n]";
}

void SheetExportWriters::jsonl(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                               SheetExportOutput& output) {
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 8));
    SheetExportRows::writeRows(columns.size(), rows, output, [&] {
        return [object = RowObject(columns, 0, 0)](std::string& text, std::size_t index,
                                                   const std::vector<std::string_view>& values) mutable {
            object.append(text, index > 0 ? "\n" : "", values);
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
