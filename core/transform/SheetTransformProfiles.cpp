// Column profiles. Every column is read in parts of rows side by side, each part counting its values in a table
// of its own; the tables are then merged in the order of their parts, so that the values, their counts and the
// text first seen under each are those of one pass over the rows in order.
#include "core/transform/SheetTransformEngine.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <string>

#include "core/model/DialectNumberReading.h"
#include "core/transform/SheetCellText.h"
#include "core/transform/SheetTextTable.h"
#include "core/transform/SheetTransformParts.h"

namespace zuva {
namespace {

using SheetTransformParts::forEachTask;

// Fewer rows of a column are read in one part.
constexpr std::size_t minimumPartRows = std::size_t{1} << 15;

struct ValueCount {
    std::size_t count = 0;
    std::optional<double> number;  // the value read as a number, kept so repeated values are read once
};
using ValueTable = SheetTextTable<ValueCount>;

// Larger count first; equal counts by key in code-point order.
bool ranksBefore(const ValueTable::Entry* a, const ValueTable::Entry* b) {
    if (a->value.count != b->value.count) return a->value.count > b->value.count;
    return a->key < b->key;
}

// What a part of a column's rows holds.
struct ColumnPart {
    ValueTable values;            // the first uniqueLimit values of the part, as first seen in it
    std::vector<double> numbers;  // the numeric cells in row order
    std::size_t nonEmptyCount = 0;
    // A value found no room in `values`: the part's count of a value it does not hold is then not known.
    bool valuesLeftOut = false;
};

// A column read in parts: the values of the parts merged as one pass finds them.
struct ColumnRead {
    std::vector<ColumnPart> parts;
    ValueTable merged;  // with more than one part
    // Per part that left values out, its count of each merged value, by the value's index.
    std::vector<std::vector<std::size_t>> recounts;

    ValueTable& values() { return parts.size() == 1 ? parts[0].values : merged; }
};

void readPart(std::size_t k, SheetColumnType type, const SheetOrderedRows& rows, std::size_t begin, std::size_t end,
              ColumnPart& part) {
    if (type == SheetColumnType::integer || type == SheetColumnType::decimal)
        part.numbers.reserve(std::min<std::size_t>(end - begin, 100000));
    std::string scratch;
    rows.forEachRow(begin, end, [&](std::size_t, const SheetRowView& row) {
        const std::string_view value = ZuvaUnicode::trimmedView(row[k]);
        if (value.empty()) return true;
        ++part.nonEmptyCount;
        const std::string_view key = SheetCellText::canonical(value, scratch);
        const std::uint64_t hash = ValueTable::hashOf(key);
        std::optional<double> number;
        if (ValueCount* known = part.values.find(key, hash)) {
            ++known->count;
            number = known->number;
        } else {
            // Texts under one key read as the same number (a number holds no character that composes or
            // decomposes), so a value read here reads as in one pass, whichever text came first.
            number = DialectDetector::parseNumericValue(value);
            if (part.values.size() < SheetColumnProfile::uniqueLimit) {
                ValueCount& added = part.values.insert(key, key.data() == value.data(), value, true, hash);
                added.count = 1;
                added.number = number;
            } else {
                part.valuesLeftOut = true;
            }
        }
        if (number) part.numbers.push_back(*number);
        return true;
    });
}

// The parts' values in the order of their first appearance, the first uniqueLimit of them: one pass's values. A
// value one pass keeps is within the limit in the part it first appears in, so it is in that part's table, with the
// text first seen. Parts that left no value out counted every value they hold; the others are counted again.
void merge(ColumnRead& column) {
    for (ColumnPart& part : column.parts) {
        for (const auto& entry : part.values.entries()) {
            const std::uint64_t hash = ValueTable::hashOf(entry.key);
            ValueCount* value = column.merged.find(entry.key, hash);
            if (!value && column.merged.size() < SheetColumnProfile::uniqueLimit)
                value = &column.merged.insert(entry.key, true, entry.display, true, hash);
            if (value && !part.valuesLeftOut) value->count += entry.value.count;
        }
    }
}

void recount(std::size_t k, const SheetOrderedRows& rows, std::size_t begin, std::size_t end, const ValueTable& merged,
             std::vector<std::size_t>& counts) {
    counts.assign(merged.size(), 0);
    std::string scratch;
    rows.forEachRow(begin, end, [&](std::size_t, const SheetRowView& row) {
        const std::string_view value = ZuvaUnicode::trimmedView(row[k]);
        if (value.empty()) return true;
        const std::string_view key = SheetCellText::canonical(value, scratch);
        if (const std::size_t index = merged.indexOf(key, ValueTable::hashOf(key)); index != ValueTable::notFound)
            ++counts[index];
        return true;
    });
}

SheetColumnProfile finish(const SheetColumnSchema& column, std::size_t totalRows, ColumnRead& read) {
    SheetColumnProfile profile;
    profile.id = column.id;
    profile.columnName = column.name;
    profile.inferredType = column.inferredType;
    profile.totalRows = totalRows;
    ValueTable& values = read.values();
    for (const auto& counts : read.recounts)
        for (std::size_t i = 0; i < counts.size(); ++i) values.entries()[i].value.count += counts[i];

    std::size_t numberCount = 0;
    for (const ColumnPart& part : read.parts) {
        profile.nonEmptyCount += part.nonEmptyCount;
        numberCount += part.numbers.size();
    }
    profile.emptyCount = profile.totalRows - profile.nonEmptyCount;
    profile.uniqueCount = values.size();

    std::vector<const ValueTable::Entry*> ranked;
    ranked.reserve(values.size());
    for (const auto& entry : values.entries()) ranked.push_back(&entry);
    const std::size_t top = std::min(ranked.size(), SheetColumnProfile::topValueLimit);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(top), ranked.end(), ranksBefore);
    for (std::size_t i = 0; i < top; ++i) {
        const std::size_t count = ranked[i]->value.count;
        const double ratio =
            profile.nonEmptyCount < 1 ? 0 : static_cast<double>(count) / static_cast<double>(profile.nonEmptyCount);
        profile.topValues.push_back({std::string(ranked[i]->display), count, ratio});
    }

    // The numbers in row order, as one pass gathers them, so that the sort places equal numbers (0 and -0) alike.
    std::vector<double> numbers;
    if (read.parts.size() == 1) {
        numbers = std::move(read.parts[0].numbers);
    } else {
        numbers.reserve(numberCount);
        for (ColumnPart& part : read.parts) {
            numbers.insert(numbers.end(), part.numbers.begin(), part.numbers.end());
            part.numbers = {};
        }
    }
    profile.numericCount = numbers.size();
    if (!numbers.empty()) {
        std::sort(numbers.begin(), numbers.end());
        const double sum = std::accumulate(numbers.begin(), numbers.end(), 0.0);
        const std::size_t n = numbers.size();
        profile.minNumeric = numbers.front();
        profile.maxNumeric = numbers.back();
        profile.sumNumeric = sum;
        profile.meanNumeric = sum / static_cast<double>(n);
        profile.medianNumeric = n % 2 == 1 ? numbers[n / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) / 2;
    }
    return profile;
}

}  // namespace

std::vector<SheetColumnProfile> SheetTransformEngine::profileColumns(const std::vector<SheetColumnSchema>& columns,
                                                                     const SheetRows& rows) {
    return profileColumns(SheetStoreSnapshot{columns, rows, nullptr, 0});
}

std::vector<SheetColumnProfile> SheetTransformEngine::profileColumns(
    const SheetStoreSnapshot& snapshot,
    const std::function<void(std::size_t index, const SheetColumnProfile& profile)>& columnDone) {
    const std::vector<SheetColumnSchema>& columns = snapshot.columns;
    const SheetOrderedRows rows = snapshot.visibleInPlace();
    const std::size_t totalRows = rows.rowCount();
    const std::size_t parts = SheetTransformParts::partCount(totalRows, minimumPartRows);
    const auto range = [&](std::size_t part) { return SheetTransformParts::partRange(totalRows, part, parts); };
    // A column past the rows' width has no cells to read: every row is empty there.
    const auto readable = [&](std::size_t c) { return columns[c].id < rows.columnCount(); };

    std::vector<ColumnRead> read(columns.size());
    for (ColumnRead& column : read) column.parts.resize(parts);
    forEachTask(columns.size() * parts, [&](std::size_t task) {
        const std::size_t c = task / parts, part = task % parts;
        if (!readable(c)) return;
        const auto [begin, end] = range(part);
        readPart(columns[c].id, columns[c].inferredType, rows, begin, end, read[c].parts[part]);
    });

    std::vector<SheetColumnProfile> profiles(columns.size());
    const auto finishColumn = [&](std::size_t c) {
        profiles[c] = finish(columns[c], totalRows, read[c]);
        read[c] = {};
        if (columnDone) columnDone(c, profiles[c]);
    };
    // A column whose parts counted every value they hold is done once merged; the others' parts that left values
    // out are counted again first.
    const auto countedAgain = [&](std::size_t c) {
        return parts > 1 && std::any_of(read[c].parts.begin(), read[c].parts.end(),
                                        [](const ColumnPart& part) { return part.valuesLeftOut; });
    };
    std::vector<char> later(columns.size());
    forEachTask(columns.size(), [&](std::size_t c) {
        if (parts > 1) merge(read[c]);
        later[c] = countedAgain(c);
        if (!later[c]) finishColumn(c);
    });
    std::vector<std::pair<std::size_t, std::size_t>> recounts;  // column, part
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!later[c]) continue;
        read[c].recounts.resize(parts);
        for (std::size_t part = 0; part < parts; ++part)
            if (read[c].parts[part].valuesLeftOut) recounts.emplace_back(c, part);
    }
    if (recounts.empty()) return profiles;
    forEachTask(recounts.size(), [&](std::size_t task) {
        const auto [c, part] = recounts[task];
        const auto [begin, end] = range(part);
        recount(columns[c].id, rows, begin, end, read[c].merged, read[c].recounts[part]);
    });
    forEachTask(columns.size(), [&](std::size_t c) {
        if (later[c]) finishColumn(c);
    });
    return profiles;
}

void SheetTransformEngine::splitWorkForTesting(std::size_t rows) {
    SheetTransformParts::forcedPartRows = rows;
}

}  // namespace zuva
