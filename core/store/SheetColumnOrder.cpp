#include "core/store/SheetColumnOrder.h"

#include "core/model/DialectNumberReading.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/platform/ZuvaParallel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <unicode/coll.h>

namespace zuva {
namespace {

// Below this many rows a sort is one run: merging costs more than it saves.
constexpr std::size_t minimumRowsPerRun = 16384;

void eachPart(std::size_t parts, const std::function<void(std::size_t part)>& body) {
    ZuvaParallel::forRanges(parts, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) body(part);
    });
}

std::size_t partStart(std::size_t count, std::size_t part, std::size_t parts) {
    return count * part / parts;
}

// Sorts by `before`, a strict total order, as `runs` runs sorted side by side and then merged two at a time:
// with a total order every way of sorting gives the one result.
template <typename Item, typename Before>
void sortInRuns(std::vector<Item>& items, Before before, std::size_t runs) {
    const std::size_t count = items.size();
    runs = std::clamp<std::size_t>(runs, 1, std::max<std::size_t>(count, 1));
    const auto at = [&](std::size_t run) { return items.begin() + partStart(count, run, runs); };
    eachPart(runs, [&](std::size_t run) { std::sort(at(run), at(run + 1), before); });
    if (runs == 1) return;
    std::vector<Item> merged(count);
    for (std::size_t width = 1; width < runs; width *= 2) {
        eachPart((runs + 2 * width - 1) / (2 * width), [&](std::size_t pair) {
            const std::size_t first = pair * 2 * width, middle = std::min(first + width, runs),
                              last = std::min(first + 2 * width, runs);
            std::merge(at(first), at(middle), at(middle), at(last), merged.begin() + (at(first) - items.begin()),
                       before);
        });
        items.swap(merged);
    }
}

// Numeric keys: numbers by value, the other cells after them by their bytes.
SheetColumnOrder numericOrder(const SheetRows& rows, std::size_t column, std::size_t runs) {
    struct NumberKey {
        double number;
        std::uint32_t row;
    };
    struct TextKey {
        std::string_view text;
        std::uint32_t row;
    };
    const std::size_t count = rows.rowCount();
    std::vector<std::vector<NumberKey>> numberParts(runs);
    std::vector<std::vector<TextKey>> textParts(runs);
    eachPart(runs, [&](std::size_t part) {
        auto& numbers = numberParts[part];
        auto& texts = textParts[part];
        const std::size_t begin = partStart(count, part, runs), end = partStart(count, part + 1, runs);
        numbers.reserve(end - begin);  // a numeric column holds mostly numbers
        rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
            const std::string_view cell = row[column];
            if (const auto number = DialectDetector::parseNumericValue(cell))
                numbers.push_back({*number, static_cast<std::uint32_t>(index)});
            else
                texts.push_back({cell, static_cast<std::uint32_t>(index)});
            return true;
        });
    });
    std::vector<NumberKey> numbers;
    std::vector<TextKey> texts;
    std::size_t numberTotal = 0, textTotal = 0;
    for (std::size_t part = 0; part < runs; ++part) {
        numberTotal += numberParts[part].size();
        textTotal += textParts[part].size();
    }
    numbers.reserve(numberTotal);
    texts.reserve(textTotal);
    for (auto& part : numberParts) numbers.insert(numbers.end(), part.begin(), part.end());
    for (auto& part : textParts) texts.insert(texts.end(), part.begin(), part.end());
    numberParts.clear();
    textParts.clear();
    sortInRuns(
        numbers,
        [](const NumberKey& a, const NumberKey& b) {
            return a.number < b.number || (a.number == b.number && a.row < b.row);
        },
        runs);
    sortInRuns(
        texts,
        [](const TextKey& a, const TextKey& b) {
            const int order = a.text.compare(b.text);
            return order < 0 || (order == 0 && a.row < b.row);
        },
        runs);

    SheetColumnOrder order;
    order.ascending.reserve(count);
    order.tiedWithPrevious.assign(count, false);
    order.numberCount = numbers.size();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        order.ascending.push_back(numbers[i].row);
        order.tiedWithPrevious[i] = i > 0 && numbers[i].number == numbers[i - 1].number;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        order.ascending.push_back(texts[i].row);
        order.tiedWithPrevious[numbers.size() + i] = i > 0 && texts[i].text == texts[i - 1].text;
    }
    return order;
}

// Case-insensitive, digit runs by value, the user's locale.
std::unique_ptr<icu::Collator> standardCollator() {
    std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    UErrorCode status = U_ZERO_ERROR;
    if (collator) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

// The collation sort keys of every row's cell, made in parts side by side: each part's keys in one buffer.
class CollationKeys {
public:
    // False when no collator could be made; the keys are then missing.
    bool make(const SheetRows& rows, std::size_t column, std::size_t parts) {
        const std::size_t count = rows.rowCount();
        partKeys_.assign(parts, {});
        spans_.assign(count, {});
        parts_.assign(count, 0);
        std::vector<std::uint8_t> missing(parts, 0);
        eachPart(parts, [&](std::size_t part) {
            const auto collator = standardCollator();
            if (!collator) {
                missing[part] = 1;
                return;
            }
            std::string& keys = partKeys_[part];
            const std::size_t begin = partStart(count, part, parts), end = partStart(count, part + 1, parts);
            keys.reserve((end - begin) * 24);
            std::vector<uint8_t> buffer(256);
            icu::UnicodeString cell;
            rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
                const std::string_view text = row[column];
                cell = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
                int32_t length = collator->getSortKey(cell, buffer.data(), static_cast<int32_t>(buffer.size()));
                if (length > static_cast<int32_t>(buffer.size())) {
                    buffer.resize(static_cast<std::size_t>(length));
                    length = collator->getSortKey(cell, buffer.data(), length);
                }
                spans_[index] = {static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(length)};
                parts_[index] = static_cast<std::uint16_t>(part);
                keys.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
                return true;
            });
        });
        return std::find(missing.begin(), missing.end(), 1) == missing.end();
    }

    std::string_view key(std::uint32_t row) const {
        return std::string_view(partKeys_[parts_[row]]).substr(spans_[row].first, spans_[row].second);
    }

private:
    std::vector<std::string> partKeys_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // part-local offset, length
    std::vector<std::uint16_t> parts_;
};

// A key's first eight bytes as a number, so most comparisons need no look at the key itself: numbers compare as
// the bytes do (a shorter key is padded with zeros, and a key holds no zero byte before its end).
std::uint64_t keyPrefix(std::string_view key) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
    std::uint64_t prefix = 0;
    for (const unsigned char byte : bytes) prefix = (prefix << 8) | byte;
    return prefix;
}

SheetColumnOrder collatedOrder(const SheetRows& rows, std::size_t column, std::size_t runs) {
    const std::size_t count = rows.rowCount();
    SheetColumnOrder order;
    order.ascending.resize(count);
    std::iota(order.ascending.begin(), order.ascending.end(), 0u);
    CollationKeys keys;
    if (!keys.make(rows, column, runs)) {
        order.tiedWithPrevious.assign(count, count > 0);
        if (count > 0) order.tiedWithPrevious[0] = false;
        return order;
    }
    struct Item {
        std::uint64_t prefix;
        std::uint32_t row;
        std::uint32_t length;
    };
    std::vector<Item> items(count);
    eachPart(runs, [&](std::size_t part) {
        for (std::size_t i = partStart(count, part, runs); i < partStart(count, part + 1, runs); ++i) {
            const std::string_view key = keys.key(static_cast<std::uint32_t>(i));
            items[i] = {keyPrefix(key), static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(key.size())};
        }
    });
    // Keys of at most eight bytes are whole in their prefix.
    const auto compare = [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if (a.length <= 8 && b.length <= 8) return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
        return keys.key(a.row).compare(keys.key(b.row));
    };
    sortInRuns(
        items,
        [&](const Item& a, const Item& b) {
            const int comparison = compare(a, b);
            return comparison < 0 || (comparison == 0 && a.row < b.row);
        },
        runs);
    // Ties are found in parts (a comparison may read both keys); bits of one word cannot be set from two threads.
    std::vector<std::uint8_t> tied(count, 0);
    eachPart(runs, [&](std::size_t part) {
        for (std::size_t i = partStart(count, part, runs); i < partStart(count, part + 1, runs); ++i) {
            order.ascending[i] = items[i].row;
            tied[i] = i > 0 && compare(items[i], items[i - 1]) == 0;
        }
    });
    order.tiedWithPrevious.assign(tied.begin(), tied.end());
    return order;
}

}  // namespace

SheetColumnOrder SheetColumnOrder::make(const SheetRows& rows, std::size_t column, Keys keys, std::size_t runs) {
    runs = std::max<std::size_t>(runs, 1);
    if (column >= rows.columnCount()) {
        // No such cells: every row ties, in storage order.
        SheetColumnOrder order;
        order.ascending.resize(rows.rowCount());
        std::iota(order.ascending.begin(), order.ascending.end(), 0u);
        order.tiedWithPrevious.assign(rows.rowCount(), true);
        if (!order.ascending.empty()) order.tiedWithPrevious[0] = false;
        return order;
    }
    return keys == Keys::numeric ? numericOrder(rows, column, runs) : collatedOrder(rows, column, runs);
}

std::size_t SheetColumnOrder::runsFor(std::size_t rowCount) {
    return std::clamp<std::size_t>(rowCount / minimumRowsPerRun, 1, ZuvaParallel::threadCount());
}

std::vector<std::uint32_t> SheetColumnOrder::descending() const {
    std::vector<std::uint32_t> order;
    order.reserve(ascending.size());
    // Runs of equal keys in reverse, each run still in storage order; the numbers stay ahead of the texts.
    const auto reverseRuns = [&](std::size_t begin, std::size_t end) {
        std::size_t runEnd = end;
        while (runEnd > begin) {
            std::size_t runStart = runEnd - 1;
            while (runStart > begin && tiedWithPrevious[runStart]) --runStart;
            order.insert(order.end(), ascending.begin() + static_cast<std::ptrdiff_t>(runStart),
                         ascending.begin() + static_cast<std::ptrdiff_t>(runEnd));
            runEnd = runStart;
        }
    };
    reverseRuns(0, numberCount);
    reverseRuns(numberCount, ascending.size());
    return order;
}

std::vector<std::uint32_t> SheetColumnOrder::rows(bool ascendingOrder, const std::vector<std::uint8_t>* kept,
                                                  std::size_t parts) const {
    std::vector<std::uint32_t> descendingOrder;
    if (!ascendingOrder) descendingOrder = descending();
    const std::vector<std::uint32_t>& order = ascendingOrder ? ascending : descendingOrder;
    if (!kept) return ascendingOrder ? ascending : descendingOrder;
    const std::size_t count = order.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    std::vector<std::vector<std::uint32_t>> pieces(parts);
    eachPart(parts, [&](std::size_t part) {
        for (std::size_t i = partStart(count, part, parts); i < partStart(count, part + 1, parts); ++i)
            if ((*kept)[order[i]]) pieces[part].push_back(order[i]);
    });
    std::vector<std::uint32_t> result;
    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece.size();
    result.reserve(total);
    for (const auto& piece : pieces) result.insert(result.end(), piece.begin(), piece.end());
    return result;
}

}  // namespace zuva
