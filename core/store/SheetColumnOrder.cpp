#include "core/store/SheetColumnOrder.h"

#include "core/model/DialectNumberReading.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <unicode/coll.h>
#include <utility>

namespace zuva {
namespace {

// Below this many rows a sort is one run: merging costs more than it saves.
constexpr std::size_t minimumRowsPerRun = 16384;

using ZuvaParallelSort::eachPart;
using ZuvaParallelSort::partStart;
using ZuvaParallelSort::sortInRuns;

// Numeric keys: numbers by value, the other cells after them by their bytes.
SheetColumnOrder numericOrder(const SheetRows& rows, std::size_t column, std::size_t runs,
                              const ZuvaCancellationToken* cancel) {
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
            if (SheetColumnOrder::cancelledAt(index, cancel)) return false;
            const std::string_view cell = row[column];
            if (const auto number = DialectDetector::parseNumericValue(cell))
                numbers.push_back({*number, static_cast<std::uint32_t>(index)});
            else
                texts.push_back({cell, static_cast<std::uint32_t>(index)});
            return true;
        });
    });
    if (ZuvaCancellationToken::cancelled(cancel)) return {};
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
        runs, cancel);
    if (ZuvaCancellationToken::cancelled(cancel)) return {};
    sortInRuns(
        texts,
        [](const TextKey& a, const TextKey& b) {
            const int order = a.text.compare(b.text);
            return order < 0 || (order == 0 && a.row < b.row);
        },
        runs, cancel);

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

// The distinct texts of one part of the rows, numbered as they first appear: a column of names or cities holds
// each text many times, and every step after this one costs a text, not a row.
struct PartTexts {
    // The texts back to back, copied out of the rows: a look-up then reads a small hot area, not the chunks.
    std::string bytes;
    std::vector<std::size_t> ends;
    std::vector<std::uint32_t> rowCounts;

    std::size_t size() const { return ends.size(); }
    void dropTexts() {
        std::string().swap(bytes);
        std::vector<std::size_t>().swap(ends);
    }
    std::string_view operator[](std::size_t text) const {
        const std::size_t start = text == 0 ? 0 : ends[text - 1];
        return std::string_view(bytes).substr(start, ends[text] - start);
    }
};

// Numbers the distinct cells of rows [begin, end) into `texts`; textOf[row] becomes the number of its cell.
void collectTexts(const SheetRows& rows, std::size_t column, std::size_t begin, std::size_t end, PartTexts& texts,
                  std::uint32_t* textOf, const ZuvaCancellationToken* cancel) {
    constexpr std::uint32_t empty = UINT32_MAX;
    struct Slot {
        std::uint32_t text = empty;
        std::uint32_t hash = 0;  // its low bits, to skip most comparisons
    };
    std::vector<Slot> slots(64);
    int shift = 64 - 6;
    const auto home = [&](std::size_t hash) { return (hash * 0x9E3779B97F4A7C15ULL) >> shift; };
    const auto place = [&](std::vector<Slot>& into, std::size_t hash, std::uint32_t text) {
        std::size_t at = home(hash);
        while (into[at].text != empty) at = (at + 1) & (into.size() - 1);
        into[at] = {text, static_cast<std::uint32_t>(hash)};
    };
    std::vector<std::size_t> hashes;  // of each text, for growing
    rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
        if (SheetColumnOrder::cancelledAt(index, cancel)) return false;
        const std::string_view cell = row[column];
        const std::size_t hash = std::hash<std::string_view>()(cell);
        std::size_t at = home(hash);
        while (slots[at].text != empty &&
               (slots[at].hash != static_cast<std::uint32_t>(hash) || texts[slots[at].text] != cell))
            at = (at + 1) & (slots.size() - 1);
        std::uint32_t text = slots[at].text;
        if (text == empty) {
            text = static_cast<std::uint32_t>(texts.size());
            texts.bytes.append(cell);
            texts.ends.push_back(texts.bytes.size());
            texts.rowCounts.push_back(0);
            hashes.push_back(hash);
            slots[at] = {text, static_cast<std::uint32_t>(hash)};
            if (texts.size() * 2 > slots.size()) {
                std::vector<Slot> grown(slots.size() * 2);
                --shift;
                for (std::uint32_t t = 0; t < texts.size(); ++t) place(grown, hashes[t], t);
                slots.swap(grown);
            }
        }
        textOf[index] = text;
        ++texts.rowCounts[text];
        return true;
    });
}

// Case-insensitive, digit runs by value, the user's locale.
std::unique_ptr<icu::Collator> standardCollator() {
    std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    UErrorCode status = U_ZERO_ERROR;
    if (collator) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

// The collation sort keys of each part's texts, made side by side: each part's keys in one buffer. The texts are
// numbered across the parts: part p's text t is text first[p] + t.
class CollationKeys {
public:
    // False when no collator could be made; the keys are then missing.
    bool make(const std::vector<PartTexts>& parts, const ZuvaCancellationToken* cancel) {
        const std::size_t partCount = parts.size();
        first_.assign(partCount + 1, 0);
        for (std::size_t part = 0; part < partCount; ++part) first_[part + 1] = first_[part] + parts[part].size();
        partKeys_.assign(partCount, {});
        spans_.assign(first_.back(), {});
        partOf_.resize(first_.back());
        for (std::size_t part = 0; part < partCount; ++part)
            std::fill(partOf_.begin() + static_cast<std::ptrdiff_t>(first_[part]),
                      partOf_.begin() + static_cast<std::ptrdiff_t>(first_[part + 1]),
                      static_cast<std::uint16_t>(part));
        std::vector<std::uint8_t> missing(partCount, 0);
        eachPart(partCount, [&](std::size_t part) {
            const auto collator = standardCollator();
            if (!collator) {
                missing[part] = 1;
                return;
            }
            std::string& keys = partKeys_[part];
            keys.reserve(parts[part].size() * 24);
            std::vector<uint8_t> buffer(256);
            icu::UnicodeString cell;
            for (std::size_t t = 0; t < parts[part].size(); ++t) {
                if (SheetColumnOrder::cancelledAt(t, cancel)) return;
                const std::string_view text = parts[part][t];
                cell = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
                int32_t length = collator->getSortKey(cell, buffer.data(), static_cast<int32_t>(buffer.size()));
                if (length > static_cast<int32_t>(buffer.size())) {
                    buffer.resize(static_cast<std::size_t>(length));
                    length = collator->getSortKey(cell, buffer.data(), length);
                }
                spans_[first_[part] + t] = {static_cast<std::uint32_t>(keys.size()),
                                            static_cast<std::uint32_t>(length)};
                keys.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
            }
        });
        return std::find(missing.begin(), missing.end(), 1) == missing.end();
    }

    std::size_t count() const { return spans_.size(); }
    std::size_t first(std::size_t part) const { return first_[part]; }
    std::string_view key(std::size_t text) const {
        return std::string_view(partKeys_[partOf_[text]]).substr(spans_[text].first, spans_[text].second);
    }

private:
    std::vector<std::size_t> first_;
    std::vector<std::string> partKeys_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // part-local offset, length
    std::vector<std::uint16_t> partOf_;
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

// The rank of each numbered text: texts of equal keys share one, and ranks run in key order from 0. Returns
// the number of ranks (none once `cancel` is set).
std::size_t rankTexts(const CollationKeys& keys, std::size_t runs, std::vector<std::uint32_t>& rankOf,
                      const ZuvaCancellationToken* cancel) {
    const std::size_t count = keys.count();
    struct Item {
        std::uint64_t prefix;
        std::uint32_t text;
        std::uint32_t length;
    };
    std::vector<Item> items(count);
    eachPart(runs, [&](std::size_t part) {
        for (std::size_t i = partStart(count, part, runs); i < partStart(count, part + 1, runs); ++i) {
            const std::string_view key = keys.key(i);
            items[i] = {keyPrefix(key), static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(key.size())};
        }
    });
    // Keys of at most eight bytes are whole in their prefix.
    const auto compare = [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if (a.length <= 8 && b.length <= 8) return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
        return keys.key(a.text).compare(keys.key(b.text));
    };
    sortInRuns(
        items,
        [&](const Item& a, const Item& b) {
            const int comparison = compare(a, b);
            return comparison < 0 || (comparison == 0 && a.text < b.text);
        },
        runs, cancel);
    if (ZuvaCancellationToken::cancelled(cancel)) return 0;
    // Which sorted texts start a new key, found in parts (a comparison may read both keys); then numbered.
    std::vector<std::uint8_t> starts(count, 0);
    eachPart(runs, [&](std::size_t part) {
        for (std::size_t i = partStart(count, part, runs); i < partStart(count, part + 1, runs); ++i)
            starts[i] = i == 0 || compare(items[i], items[i - 1]) != 0;
    });
    rankOf.assign(count, 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (starts[i] && i > 0) ++rank;
        rankOf[items[i].text] = rank;
    }
    return count == 0 ? 0 : std::size_t{rank} + 1;
}

// The texts' collation keys decide the order; rows of equal keys keep storage order. Each distinct text of a part
// gets its key once; the keys are ranked, and the rows are then placed rank after rank.
SheetColumnOrder collatedOrder(const SheetRows& rows, std::size_t column, std::size_t runs,
                               const ZuvaCancellationToken* cancel) {
    const std::size_t count = rows.rowCount();
    SheetColumnOrder order;
    runs = std::clamp<std::size_t>(runs, 1, std::max<std::size_t>(count, 1));
    std::vector<std::uint32_t> groupOf(count);
    std::vector<PartTexts> parts(runs);
    eachPart(runs, [&](std::size_t part) {
        collectTexts(rows, column, partStart(count, part, runs), partStart(count, part + 1, runs), parts[part],
                     groupOf.data(), cancel);
    });
    if (ZuvaCancellationToken::cancelled(cancel)) return order;
    CollationKeys keys;
    if (!keys.make(parts, cancel)) {
        order.ascending.resize(count);
        std::iota(order.ascending.begin(), order.ascending.end(), 0u);
        order.tiedWithPrevious.assign(count, count > 0);
        if (count > 0) order.tiedWithPrevious[0] = false;
        return order;
    }
    // The keys stand for the texts from here on: a column of texts all different holds them only once more.
    for (PartTexts& part : parts) part.dropTexts();
    if (ZuvaCancellationToken::cancelled(cancel)) return order;
    std::vector<std::uint32_t> rankOf;
    const std::size_t ranks = rankTexts(keys, runs, rankOf, cancel);
    if (ZuvaCancellationToken::cancelled(cancel)) return order;
    // Each rank's rows begin after those of the ranks before it.
    std::vector<std::size_t> starts(ranks, 0);
    for (std::size_t part = 0; part < runs; ++part)
        for (std::size_t t = 0; t < parts[part].rowCounts.size(); ++t)
            starts[rankOf[keys.first(part) + t]] += parts[part].rowCounts[t];
    std::size_t start = 0;
    for (auto& at : starts) start += std::exchange(at, start);
    eachPart(runs, [&](std::size_t part) {
        const std::size_t first = keys.first(part);
        for (std::size_t row = partStart(count, part, runs); row < partStart(count, part + 1, runs); ++row)
            groupOf[row] = rankOf[first + groupOf[row]];
    });
    const auto placed = ZuvaParallelSort::placeInGroups(groupOf, starts, runs);
    order.ascending.assign(placed.get(), placed.get() + count);
    order.tiedWithPrevious.assign(count, true);
    for (const std::size_t at : starts) order.tiedWithPrevious[at] = false;
    return order;
}

}  // namespace

SheetColumnOrder SheetColumnOrder::make(const SheetRows& rows, std::size_t column, Keys keys, std::size_t runs,
                                        const ZuvaCancellationToken* cancel) {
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
    return keys == Keys::numeric ? numericOrder(rows, column, runs, cancel) : collatedOrder(rows, column, runs, cancel);
}

bool SheetColumnOrder::cancelledAt(std::size_t index, const ZuvaCancellationToken* cancel) {
    return index % rowsBetweenCancelChecks == 0 && ZuvaCancellationToken::cancelled(cancel);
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
    if (ascendingOrder) return kept ? keptRows(ascending, *kept, parts) : ascending;
    std::vector<std::uint32_t> order = descending();
    return kept ? keptRows(order, *kept, parts) : order;
}

std::vector<std::uint32_t> SheetColumnOrder::keptRows(std::span<const std::uint32_t> order,
                                                      const std::vector<std::uint8_t>& kept, std::size_t parts) {
    const std::size_t count = order.empty() ? kept.size() : order.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    // Each part's rows go to a piece as long as the part: room only claimed where written, and never moved.
    std::vector<std::unique_ptr<std::uint32_t[]>> pieces(parts);
    std::vector<std::size_t> sizes(parts + 1, 0);
    eachPart(parts, [&](std::size_t part) {
        const std::size_t begin = partStart(count, part, parts), end = partStart(count, part + 1, parts);
        pieces[part] = std::make_unique_for_overwrite<std::uint32_t[]>(end - begin);
        std::uint32_t* out = pieces[part].get();
        if (order.empty()) {
            for (std::size_t row = begin; row < end; ++row)
                if (kept[row]) *out++ = static_cast<std::uint32_t>(row);
        } else {
            for (std::size_t i = begin; i < end; ++i)
                if (kept[order[i]]) *out++ = order[i];
        }
        sizes[part + 1] = static_cast<std::size_t>(out - pieces[part].get());
    });
    std::partial_sum(sizes.begin(), sizes.end(), sizes.begin());
    std::vector<std::uint32_t> result(sizes.back());
    eachPart(parts, [&](std::size_t part) {
        std::copy(pieces[part].get(), pieces[part].get() + (sizes[part + 1] - sizes[part]),
                  result.begin() + static_cast<std::ptrdiff_t>(sizes[part]));
        pieces[part].reset();
    });
    return result;
}

}  // namespace zuva
