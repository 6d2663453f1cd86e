#include "core/store/SheetColumnOrder.h"

#include "core/model/DialectNumberReading.h"
#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetOrderedRows.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaParallelSort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unicode/coll.h>
#include <unicode/ustring.h>
#include <utility>

namespace zuva {
namespace {

using ZuvaParallelSort::eachPart;
using ZuvaParallelSort::partStart;
using ZuvaParallelSort::sortInRuns;

// The sort's large arrays, in huge pages once they reach a megabyte: a fault for every 4 KB of fresh memory costs
// more than the sort's own work on it. Entries are left unset when made.
template <typename T>
using HugeArray = std::vector<T, SheetOrderedRows::UnsetEntries<T>>;

// `count` items, rounded up to whole huge pages where the last would be three quarters full: a huge page is only
// taken where the block covers all of it (a block of just under 2 MB takes none), and a smaller last piece costs
// less in faults than a whole page would hold in memory.
template <typename T>
std::size_t wholeHugePages(std::size_t count) {
    constexpr std::size_t perPage = LargeBufferAllocator<T>::hugePage / sizeof(T);
    const std::size_t last = count % perPage;
    return last >= perPage * 3 / 4 ? count - last + perPage : count;
}

template <typename T>
HugeArray<T> hugeArray(std::size_t count) {
    HugeArray<T> array;
    array.reserve(wholeHugePages<T>(count));
    array.resize(count);
    return array;
}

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
    // Either sort may have stopped half done.
    if (ZuvaCancellationToken::cancelled(cancel)) return {};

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

// Collation keys made one at a time on one thread, each with its closing zero byte; a text no key can be made
// for gets the empty key, so it goes first.
class CollationKeys {
public:
    explicit CollationKeys(const icu::Collator& collator) : collator_(collator.clone()), buffer_(256) {}

    // Valid until the next call.
    std::string_view operator()(std::string_view text) {
        // UTF-16 as icu::UnicodeString::fromUTF8 gives it (U+FFFD for each ill-formed sequence), ASCII widened here.
        utf16_.resize(text.size() + 1);
        std::size_t ascii = 0;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) {
            utf16_[ascii] = static_cast<unsigned char>(text[ascii]);
            ++ascii;
        }
        auto units = static_cast<int32_t>(ascii);
        if (ascii < text.size()) {
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8WithSub(utf16_.data(), static_cast<int32_t>(utf16_.size()), &units, text.data(),
                                 static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
            if (U_FAILURE(status)) {  // no key can be made
                buffer_[0] = 0;
                return {reinterpret_cast<const char*>(buffer_.data()), 1};
            }
        }
        int32_t length =
            collator_->getSortKey(utf16_.data(), units, buffer_.data(), static_cast<int32_t>(buffer_.size()));
        if (length > static_cast<int32_t>(buffer_.size())) {
            buffer_.resize(static_cast<std::size_t>(length));
            length = collator_->getSortKey(utf16_.data(), units, buffer_.data(), length);
        }
        if (length <= 0) {
            buffer_[0] = 0;
            length = 1;
        }
        return {reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(length)};
    }

private:
    std::unique_ptr<icu::Collator> collator_;
    std::vector<UChar> utf16_;
    std::vector<uint8_t> buffer_;
};

// Eight bytes of a key from `depth` on as a number, so most comparisons need no look at the key itself: numbers
// compare as the bytes do (a key holds no zero byte before its closing one, and the bytes after that count as
// zeros). `depth` lies within the key.
std::uint64_t keyPrefix(const char* key, std::size_t depth) {
    std::uint64_t prefix = 0;
    std::size_t i = 0;
    for (const char* byte = key + depth; i < 8 && *byte != 0; ++i, ++byte)
        prefix = (prefix << 8) | static_cast<unsigned char>(*byte);
    return i == 0 ? 0 : prefix << (8 * (8 - i));
}

// The collation keys of one part of the rows: one per distinct text while the part's texts repeat, and one per
// row once they mostly do not (ids, e-mails), so that a column of distinct values holds neither a table nor a copy
// of its texts, only their keys. Texts are numbered in the part as first met, so their numbers follow storage order.
struct PartKeys {
    struct Item {
        std::uint64_t prefix;  // the key's first eight bytes
        std::uint32_t text;
        std::uint32_t offset;  // where the rest of the key begins in `keys`
    };
    HugeArray<char> keys;   // the keys past their prefixes, back to back, each with its closing zero byte
    HugeArray<Item> items;  // one per text
    std::size_t begin = 0;
    std::size_t tableEnd = 0;              // rows [begin, tableEnd) were numbered through the table
    std::vector<std::uint32_t> textOf;     // the text of each of those rows
    std::vector<std::uint32_t> rowCounts;  // the rows of each text the table numbered; later texts hold one
    // With the short keys: the first row of each text the table numbered, the texts whose keys only order them at
    // the collator's primary level, and the texts they cannot take (keyed as the empty text, placed later by the
    // collator's own keys) with their rows.
    std::vector<std::uint32_t> firstRow;
    std::vector<bool> primaryOnly;
    std::vector<bool> outside;
    std::vector<std::uint32_t> outsideRows;

    std::size_t textCount() const { return items.size(); }
    std::uint32_t textOfRow(std::size_t row) const {
        return row < tableEnd ? textOf[row - begin] : static_cast<std::uint32_t>(rowCounts.size() + (row - tableEnd));
    }
    std::uint32_t rowsOf(std::size_t text) const { return text < rowCounts.size() ? rowCounts[text] : 1; }
    std::size_t rowOfText(std::size_t text) const {
        return text < rowCounts.size() ? firstRow[text] : tableEnd + (text - rowCounts.size());
    }
    const char* key(const Item& item) const { return keys.data() + item.offset; }
};

// A text's key met across the parts: its first eight bytes from some depth on, the key past its first eight bytes,
// and the text's number across the parts (part p's text t is first[p] + t, which is storage order).
struct RankedKey {
    std::uint64_t prefix;
    const char* key;
    std::uint32_t text;
    bool tied = false;  // once sorted: the key equals the one before
};

// Whether `a` goes before `b`: by key, then text. Both prefixes hold the keys' first eight bytes.
bool goesBefore(const RankedKey& a, const RankedKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if ((a.prefix & 0xFF) != 0) {  // the keys go on past the prefix
        const int order = std::strcmp(a.key, b.key);
        if (order != 0) return order < 0;
    }
    return a.text < b.text;
}

// Long runs of keys up to this many are sorted by their prefixes' bytes through room for as many (under a megabyte);
// longer ones are compared in place.
constexpr std::ptrdiff_t mostByBytes = 32768;

// Sorts [begin, end) by key, then text, where the keys agree on their first `depth` bytes and each item's prefix
// holds the next eight: by the prefixes, then each run of equal ones by the next eight bytes, so that each byte of a
// key is read a few times, not at every comparison. Short runs compare whole keys. Marks each item after the first
// tied when its key equals the one before. `room` holds min(end - begin, mostByBytes) items.
void sortKeys(RankedKey* begin, RankedKey* end, std::size_t depth, RankedKey* room) {
    constexpr std::ptrdiff_t shortRun = 16;
    if (end - begin < shortRun) {
        const auto compare = [&](const RankedKey& a, const RankedKey& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
            return (a.prefix & 0xFF) == 0 ? 0 : std::strcmp(a.key + depth, b.key + depth);
        };
        std::sort(begin, end, [&](const RankedKey& a, const RankedKey& b) {
            const int order = compare(a, b);
            return order < 0 || (order == 0 && a.text < b.text);
        });
        for (auto item = begin; item != end && item + 1 != end; ++item)
            (item + 1)->tied = compare(*item, *(item + 1)) == 0;
        return;
    }
    // Long runs go by their prefixes alone, a byte at a time from the last (only the bytes some of them differ in);
    // runs of equal keys are then put in text order, and the other runs of equal prefixes are sorted again below.
    constexpr std::ptrdiff_t longRun = 2048;
    const bool byBytes = end - begin >= longRun && end - begin <= mostByBytes;
    if (byBytes) {
        std::uint64_t differ = 0;
        for (auto item = begin; item != end; ++item) differ |= item->prefix ^ begin->prefix;
        const auto size = static_cast<std::size_t>(end - begin);
        RankedKey* from = begin;
        RankedKey* to = room;
        for (int shift = 0; shift < 64; shift += 8) {
            if (((differ >> shift) & 0xFF) == 0) continue;
            std::array<std::size_t, 257> starts{};
            for (std::size_t i = 0; i < size; ++i) ++starts[((from[i].prefix >> shift) & 0xFF) + 1];
            std::partial_sum(starts.begin(), starts.end(), starts.begin());
            for (std::size_t i = 0; i < size; ++i) to[starts[(from[i].prefix >> shift) & 0xFF]++] = from[i];
            std::swap(from, to);
        }
        if (from != begin) std::copy(from, from + size, begin);
    } else {
        std::sort(begin, end, [](const RankedKey& a, const RankedKey& b) {
            return a.prefix < b.prefix || (a.prefix == b.prefix && a.text < b.text);
        });
    }
    for (auto run = begin; run != end;) {
        auto runEnd = run + 1;
        while (runEnd != end && runEnd->prefix == run->prefix) ++runEnd;
        if (run != begin) run->tied = false;
        // A prefix ending in a zero byte holds the end of its key: the run's keys are equal, in text order.
        if ((run->prefix & 0xFF) == 0) {
            if (byBytes) std::sort(run, runEnd, [](const RankedKey& a, const RankedKey& b) { return a.text < b.text; });
            for (auto item = run + 1; item != runEnd; ++item) item->tied = true;
        } else if (runEnd - run > 1) {
            // The keys lie anywhere in the parts' keys: each asked for a few items ahead.
            constexpr std::ptrdiff_t ahead = 8;
            for (auto item = run; item != runEnd; ++item) {
                if (runEnd - item > ahead) __builtin_prefetch((item + ahead)->key + depth);
                item->prefix = keyPrefix(item->key, depth);
            }
            sortKeys(run, runEnd, depth + 8, room);
        }
        run = runEnd;
    }
}

// Makes the keys of rows [begin, end) into `part`: through `ascii` when given, and then stops once the rows of
// texts it cannot take are more than `mostOutsiders`, and sets `notAscii`. What a part does depends on its rows
// only, not on how far the others have come.
void collectKeys(const SheetRows& rows, std::size_t column, std::size_t begin, std::size_t end,
                 const icu::Collator& collator, const ZuvaCollation::AsciiSortKeys* ascii, std::atomic<bool>& notAscii,
                 std::size_t mostOutsiders, PartKeys& part, const ZuvaCancellationToken* cancel) {
    // The table stops at the first of these checks (after 16384 rows, then at each doubling) that finds more
    // than three texts in four rows distinct: a key a row then costs less than looking each text up.
    constexpr std::size_t firstCheck = 16384;
    constexpr std::uint32_t empty = UINT32_MAX;
    struct Slot {
        std::uint32_t text = empty;
        std::uint32_t hash = 0;
    };
    std::vector<Slot> slots(64);
    // The table's texts back to back, copied out of the rows: a look-up then reads a small hot area, not the chunks.
    std::string bytes;
    std::vector<std::size_t> ends;
    const auto textAt = [&](std::uint32_t text) {
        const std::size_t start = text == 0 ? 0 : ends[text - 1];
        return std::string_view(bytes).substr(start, ends[text] - start);
    };
    int shift = 64 - 6;
    const auto home = [&](std::uint32_t hash) { return (hash * 0x9E3779B97F4A7C15ULL) >> shift; };
    std::size_t nextCheck = firstCheck;
    bool tabled = true;

    std::optional<CollationKeys> keyOf;
    if (!ascii) keyOf.emplace(collator);
    std::string shortKey;
    // Whether the text has a key of its own.
    const auto addKey = [&](std::string_view text) {
        bool keyed = true;
        std::string_view key;
        if (!ascii) {
            key = (*keyOf)(text);
        } else {
            shortKey.clear();
            const ZuvaCollation::AsciiSortKeys::Made made = ascii->append(text, shortKey);
            keyed = made != ZuvaCollation::AsciiSortKeys::Made::nothing;
            if (!keyed) shortKey.push_back('\0');
            part.primaryOnly.push_back(made == ZuvaCollation::AsciiSortKeys::Made::primary);
            part.outside.push_back(!keyed);
            key = shortKey;
        }
        // The prefix holds the key's first eight bytes: only the rest is kept.
        part.items.push_back({keyPrefix(key.data(), 0), static_cast<std::uint32_t>(part.items.size()),
                              static_cast<std::uint32_t>(part.keys.size())});
        part.keys.insert(part.keys.end(), key.begin() + std::min<std::ptrdiff_t>(std::strlen(key.data()), 8),
                         key.end());
        return keyed;
    };
    // Whether to go on after the row at `index` was found outside the short keys.
    const auto takeOutside = [&](std::size_t index) {
        part.outsideRows.push_back(static_cast<std::uint32_t>(index));
        if (part.outsideRows.size() <= mostOutsiders) return true;
        notAscii.store(true, std::memory_order_relaxed);
        return false;
    };

    part.begin = begin;
    part.tableEnd = end;
    rows.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
        if (SheetColumnOrder::cancelledAt(index, cancel)) return false;
        const std::string_view cell = row[column];
        if (!tabled) return addKey(cell) || takeOutside(index);
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(cell));
        std::size_t at = home(hash);
        while (slots[at].text != empty && (slots[at].hash != hash || textAt(slots[at].text) != cell))
            at = (at + 1) & (slots.size() - 1);
        std::uint32_t text = slots[at].text;
        if (text == empty) {
            text = static_cast<std::uint32_t>(ends.size());
            bytes.append(cell);
            ends.push_back(bytes.size());
            part.rowCounts.push_back(0);
            slots[at] = {text, hash};
            if (ascii) part.firstRow.push_back(static_cast<std::uint32_t>(index));
            addKey(cell);
            if (ends.size() * 2 > slots.size()) {
                std::vector<Slot> grown(slots.size() * 2);
                --shift;
                for (const Slot& slot : slots) {
                    if (slot.text == empty) continue;
                    std::size_t to = home(slot.hash);
                    while (grown[to].text != empty) to = (to + 1) & (grown.size() - 1);
                    grown[to] = slot;
                }
                slots.swap(grown);
            }
        }
        part.textOf.push_back(text);
        ++part.rowCounts[text];
        if (ascii && part.outside[text] && !takeOutside(index)) return false;
        const std::size_t seen = index + 1 - begin;
        if (seen == nextCheck) {
            nextCheck *= 2;
            if (ends.size() * 4 > seen * 3) {
                tabled = false;
                part.tableEnd = index + 1;
                std::vector<Slot>().swap(slots);
                std::string().swap(bytes);
                std::vector<std::size_t>().swap(ends);
                const std::size_t left = end - part.tableEnd;
                part.items.reserve(wholeHugePages<PartKeys::Item>(part.items.size() + left));
                part.keys.reserve(
                    wholeHugePages<char>(part.keys.size() + part.keys.size() / part.items.size() * left * 9 / 8));
            }
        }
        return true;
    });
}

// The parts' items sorted into one order by key, then text number across the parts: each text's number in that
// order into `textAt`, and whether its key differs from the one before into `newKey`. Keys sampled from the parts
// cut that order into `buckets` ranges; each part moves its items into bucket order in place, then each bucket's
// items, gathered from every part, are sorted side by side: no merge is left to a few threads. Cancelled: stops at
// the next part or bucket, and leaves the texts in no particular order.
void sortAcrossParts(std::vector<PartKeys>& parts, const std::vector<std::size_t>& first, std::size_t buckets,
                     std::uint32_t* textAt, std::uint8_t* newKey, const ZuvaCancellationToken* cancel) {
    using Item = PartKeys::Item;
    const std::size_t partCount = parts.size(), textCount = first.back();
    buckets = std::clamp<std::size_t>(buckets, 1, std::numeric_limits<std::uint16_t>::max());
    const auto ranked = [&](std::size_t part, const Item& item) {
        return RankedKey{item.prefix, parts[part].key(item), static_cast<std::uint32_t>(first[part] + item.text)};
    };
    // Items spread evenly over each part, as many from each as its share of the texts.
    constexpr std::size_t samplesPerBucket = 64;
    std::vector<RankedKey> splitters;
    for (std::size_t part = 0; part < partCount && textCount > 0; ++part) {
        const auto& items = parts[part].items;
        const std::size_t taken = std::min(items.size(), samplesPerBucket * buckets * items.size() / textCount + 1);
        for (std::size_t s = 0; s < taken; ++s) splitters.push_back(ranked(part, items[items.size() * s / taken]));
    }
    std::sort(splitters.begin(), splitters.end(), goesBefore);
    {
        std::vector<RankedKey> chosen;
        for (std::size_t cut = 1; cut < buckets && !splitters.empty(); ++cut)
            chosen.push_back(splitters[splitters.size() * cut / buckets]);
        splitters.swap(chosen);
    }
    buckets = splitters.size() + 1;
    // bucketStart[part * (buckets + 1) + bucket]: where the bucket's items begin in the part's items.
    std::vector<std::size_t> bucketStart(partCount * (buckets + 1), 0);
    eachPart(partCount, [&](std::size_t part) {
        if (ZuvaCancellationToken::cancelled(cancel)) return;
        auto& items = parts[part].items;
        std::vector<std::uint16_t> bucketOf(items.size());
        std::size_t* const start = bucketStart.data() + part * (buckets + 1);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto at = std::upper_bound(splitters.begin(), splitters.end(), ranked(part, items[i]), goesBefore);
            bucketOf[i] = static_cast<std::uint16_t>(at - splitters.begin());
            ++start[bucketOf[i] + 1];
        }
        std::partial_sum(start, start + buckets + 1, start);
        // Each item swapped straight to the next free place of its bucket.
        std::vector<std::size_t> next(start, start + buckets);
        for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
            while (next[bucket] < start[bucket + 1]) {
                const std::size_t i = next[bucket], to = bucketOf[i];
                if (to == bucket) {
                    ++next[bucket];
                    continue;
                }
                std::swap(items[i], items[next[to]]);
                std::swap(bucketOf[i], bucketOf[next[to]]);
                ++next[to];
            }
        }
    });
    if (ZuvaCancellationToken::cancelled(cancel)) return;
    std::vector<std::size_t> outStart(buckets + 1, 0);
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        outStart[bucket + 1] = outStart[bucket];
        for (std::size_t part = 0; part < partCount; ++part)
            outStart[bucket + 1] +=
                bucketStart[part * (buckets + 1) + bucket + 1] - bucketStart[part * (buckets + 1) + bucket];
    }
    // Each bucket's first and last key, for the keys at the bounds.
    std::vector<std::optional<RankedKey>> firstKey(buckets), lastKey(buckets);
    const auto eachKeyOf = [&](std::size_t bucket, const auto& take) {
        for (std::size_t part = 0; part < partCount; ++part)
            for (std::size_t i = bucketStart[part * (buckets + 1) + bucket];
                 i < bucketStart[part * (buckets + 1) + bucket + 1]; ++i)
                take(ranked(part, parts[part].items[i]));
    };
    ZuvaParallel::forRanges(buckets, 1, [&](std::size_t, std::size_t firstBucket, std::size_t endBucket) {
        // One block for the keys of each of the range's buckets in turn and the room their sort takes: fresh blocks
        // per bucket cost more in page faults than the sort.
        std::size_t most = 0;
        for (std::size_t bucket = firstBucket; bucket < endBucket; ++bucket)
            most = std::max(most, outStart[bucket + 1] - outStart[bucket]);
        HugeArray<RankedKey> block = hugeArray<RankedKey>(most + std::min<std::size_t>(most, mostByBytes));
        RankedKey* const keys = block.data();
        for (std::size_t bucket = firstBucket; bucket < endBucket; ++bucket) {
            if (ZuvaCancellationToken::cancelled(cancel) || outStart[bucket] == outStart[bucket + 1]) continue;
            const std::size_t size = outStart[bucket + 1] - outStart[bucket];
            std::size_t filled = 0;
            eachKeyOf(bucket, [&](const RankedKey& key) { keys[filled++] = key; });
            sortKeys(keys, keys + size, 0, keys + most);
            std::uint32_t* const texts = textAt + outStart[bucket];
            std::uint8_t* const fresh = newKey + outStart[bucket];
            for (std::size_t i = 0; i < size; ++i) {
                texts[i] = keys[i].text;
                fresh[i] = i == 0 || !keys[i].tied;
            }
            // The bounds with their first eight bytes (the sort left deeper ones), found by their texts.
            eachKeyOf(bucket, [&](const RankedKey& key) {
                if (key.text == keys[0].text) firstKey[bucket] = key;
                if (key.text == keys[size - 1].text) lastKey[bucket] = key;
            });
        }
    });
    const auto sameKey = [](const RankedKey& a, const RankedKey& b) {
        return a.prefix == b.prefix && ((a.prefix & 0xFF) == 0 || std::strcmp(a.key, b.key) == 0);
    };
    const RankedKey* previous = nullptr;  // the last key of the buckets before
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        if (!firstKey[bucket]) continue;
        if (previous) newKey[outStart[bucket]] = !sameKey(*previous, *firstKey[bucket]);
        previous = &*lastKey[bucket];
    }
}

// Where the keys of texts with letters (which order them at the collator's primary level only) tie, the collator's
// own keys decide: each run of equal keys in the merged order that holds such a text is ordered again by those, ties
// by text number, in `runs` pieces side by side.
void settleLetters(const std::vector<PartKeys>& parts, const std::vector<std::size_t>& first, const SheetRows& rows,
                   std::size_t column, const icu::Collator& collator, std::size_t runs, std::uint32_t* textAt,
                   std::uint8_t* newKey, const ZuvaCancellationToken* cancel) {
    const std::size_t textCount = first.back();
    const auto partOf = [&](std::uint32_t text) {
        return static_cast<std::size_t>(std::upper_bound(first.begin(), first.end(), text) - first.begin()) - 1;
    };
    eachPart(runs, [&](std::size_t piece) {
        std::optional<CollationKeys> keyOf;
        struct Keyed {
            std::string key;
            std::uint32_t text;
        };
        std::vector<Keyed> run;
        // The runs that begin in this piece.
        std::size_t at = partStart(textCount, piece, runs);
        const std::size_t end = partStart(textCount, piece + 1, runs);
        while (at < end && at > 0 && !newKey[at]) ++at;
        for (std::size_t seen = 0; at < end; ++seen) {
            if (SheetColumnOrder::cancelledAt(seen, cancel)) return;
            std::size_t runEnd = at + 1;
            while (runEnd < textCount && !newKey[runEnd]) ++runEnd;
            bool letters = false;
            for (std::size_t i = at; runEnd - at > 1 && i < runEnd && !letters; ++i) {
                const std::size_t part = partOf(textAt[i]);
                letters = parts[part].primaryOnly[textAt[i] - first[part]];
            }
            if (letters) {
                if (!keyOf) keyOf.emplace(collator);
                run.clear();
                for (std::size_t i = at; i < runEnd; ++i) {
                    const std::size_t part = partOf(textAt[i]);
                    const std::size_t row = parts[part].rowOfText(textAt[i] - first[part]);
                    run.push_back({std::string((*keyOf)(rows.cell(row, column))), textAt[i]});
                }
                // The run is in text order: a stable sort keeps it among equal keys.
                std::stable_sort(run.begin(), run.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
                for (std::size_t i = 0; i < run.size(); ++i) {
                    textAt[at + i] = run[i].text;
                    if (i > 0) newKey[at + i] = run[i].key != run[i - 1].key;
                }
            }
            at = runEnd;
        }
    });
}

// Storage order, every row tied.
SheetColumnOrder storageOrder(std::size_t count) {
    SheetColumnOrder order;
    order.ascending.resize(count);
    std::iota(order.ascending.begin(), order.ascending.end(), 0u);
    order.tiedWithPrevious.assign(count, true);
    if (count > 0) order.tiedWithPrevious[0] = false;
    return order;
}

// The texts' collation keys decide the order; rows of equal keys keep storage order. Each part's keys are made
// side by side, then sorted across the parts by ranges of keys. When the collator allows and most texts are printable
// ASCII or Latin letters, the keys are the short ones made from its tables (the collator's own keys then settle ties
// of texts with letters), and the rows of the other texts, keyed as the empty text here, go to `outside` (ascending)
// to be placed by the collator's own keys; otherwise all keys are its own. When every row has a text of its own (no
// key was shared), the merged texts are the rows; otherwise they are ranked and the rows placed rank after rank.
SheetColumnOrder collatedOrder(const SheetRows& rows, std::size_t column, std::size_t runs,
                               const ZuvaCancellationToken* cancel, std::vector<std::uint32_t>& outside) {
    const std::size_t count = rows.rowCount();
    const std::unique_ptr<icu::Collator> collator = standardCollator();
    if (!collator) return storageOrder(count);
    SheetColumnOrder order;
    runs = std::clamp<std::size_t>(runs, 1, std::max<std::size_t>(count, 1));
    std::vector<PartKeys> parts;
    std::atomic<bool> notAscii = false;
    // Past this share of the rows (in each part, and in all), keying every text through the collator costs less
    // than placing the rows of the texts the short keys cannot take.
    const auto mostOutsiders = [](std::size_t rows) { return rows / 16 + 64; };
    const auto makeParts = [&](const ZuvaCollation::AsciiSortKeys* ascii) {
        parts = std::vector<PartKeys>(runs);
        eachPart(runs, [&](std::size_t part) {
            PartKeys& keys = parts[part];
            const std::size_t begin = partStart(count, part, runs), end = partStart(count, part + 1, runs);
            collectKeys(rows, column, begin, end, *collator, ascii, notAscii, mostOutsiders(end - begin), keys, cancel);
        });
        std::size_t outsiders = 0;
        for (const PartKeys& keys : parts) outsiders += keys.outsideRows.size();
        if (outsiders > mostOutsiders(count)) notAscii = true;
    };
    const std::shared_ptr<const ZuvaCollation::AsciiSortKeys> ascii = ZuvaCollation::AsciiSortKeys::of(*collator);
    makeParts(ascii.get());
    if (ascii && notAscii.load()) makeParts(nullptr);
    if (ZuvaCancellationToken::cancelled(cancel)) return order;
    std::vector<std::size_t> first(runs + 1, 0);
    for (std::size_t part = 0; part < runs; ++part) first[part + 1] = first[part] + parts[part].textCount();
    const std::size_t textCount = first.back();
    // Taken as the order itself when every row has a text of its own.
    std::vector<std::uint32_t> textAt = zeroedInHugePages<std::uint32_t>(textCount);
    HugeArray<std::uint8_t> newKey = hugeArray<std::uint8_t>(textCount);
    sortAcrossParts(parts, first, runs * 8, textAt.data(), newKey.data(), cancel);
    if (ZuvaCancellationToken::cancelled(cancel)) return order;
    if (ascii && !notAscii.load())
        settleLetters(parts, first, rows, column, *collator, runs, textAt.data(), newKey.data(), cancel);
    if (ZuvaCancellationToken::cancelled(cancel)) return order;
    outside.clear();
    for (PartKeys& part : parts) {
        HugeArray<char>().swap(part.keys);
        HugeArray<PartKeys::Item>().swap(part.items);
        outside.insert(outside.end(), part.outsideRows.begin(), part.outsideRows.end());
    }
    if (textCount == count) {
        // Every text is one row, numbered as the rows are.
        order.ascending = std::move(textAt);
        order.tiedWithPrevious.assign(count, false);
        for (std::size_t i = 0; i < count; ++i)
            if (!newKey[i]) order.tiedWithPrevious[i] = true;
        return order;
    }
    std::vector<std::uint32_t> rankOf(textCount);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < textCount; ++i) {
        if (newKey[i] && i > 0) ++rank;
        rankOf[textAt[i]] = rank;
    }
    const std::size_t ranks = textCount == 0 ? 0 : std::size_t{rank} + 1;
    HugeArray<std::uint8_t>().swap(newKey);
    std::vector<std::uint32_t>().swap(textAt);
    // Each rank's rows begin after those of the ranks before it.
    std::vector<std::size_t> starts(ranks, 0);
    for (std::size_t part = 0; part < runs; ++part)
        for (std::size_t t = 0; t < first[part + 1] - first[part]; ++t)
            starts[rankOf[first[part] + t]] += parts[part].rowsOf(t);
    std::size_t start = 0;
    for (auto& at : starts) start += std::exchange(at, start);
    HugeArray<std::uint32_t> rankOfRow = hugeArray<std::uint32_t>(count);
    eachPart(runs, [&](std::size_t part) {
        for (std::size_t row = partStart(count, part, runs); row < partStart(count, part + 1, runs); ++row)
            rankOfRow[row] = rankOf[first[part] + parts[part].textOfRow(row)];
        std::vector<std::uint32_t>().swap(parts[part].textOf);
    });
    std::vector<std::uint32_t>().swap(rankOf);
    const auto placed = ZuvaParallelSort::placeInGroups({rankOfRow.data(), count}, starts, runs);
    HugeArray<std::uint32_t>().swap(rankOfRow);
    order.ascending = zeroedInHugePages<std::uint32_t>(count);
    std::copy(placed.get(), placed.get() + count, order.ascending.begin());
    order.tiedWithPrevious.assign(count, true);
    for (const std::size_t at : starts) order.tiedWithPrevious[at] = false;
    return order;
}

// A numeric column's key of one cell: numbers by value first, then the other cells by their bytes.
struct NumericKey {
    bool text;
    double number;
    std::string_view bytes;

    void complete() const {}
    static NumericKey of(std::string_view cell) {
        if (const auto number = DialectDetector::parseNumericValue(cell)) return {false, *number, {}};
        return {true, 0, cell};
    }
    friend bool sameText(const NumericKey& a, const NumericKey& b) { return compare(a, b) == 0; }
    friend int compare(const NumericKey& a, const NumericKey& b) {
        if (a.text != b.text) return a.text ? 1 : -1;
        if (!a.text) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        return a.bytes.compare(b.bytes);
    }
};

// A collated column's key of one cell: its short key when it has one, and the collator's own key, made only once
// the short keys cannot decide (a text without one, or equal short keys of which one orders its text at the primary
// level only). A key made whole (complete()) is only read, and may be compared on any thread; any other only on the
// thread of its `keys`.
class CollatedKey {
public:
    using Made = ZuvaCollation::AsciiSortKeys::Made;

    void reset(std::string_view text, const ZuvaCollation::AsciiSortKeys* ascii, CollationKeys& keys) {
        text_ = text;
        keys_ = &keys;
        whole_ = false;
        short_.clear();
        made_ = ascii ? ascii->append(text, short_) : Made::nothing;
    }
    void complete() const { collated(); }
    // The short key, read on any thread; none for a text without one.
    const char* shortKey() const { return made_ == Made::nothing ? nullptr : short_.c_str(); }
    // Whether both keys are of the same bytes, so equal; read on any thread.
    friend bool sameText(const CollatedKey& a, const CollatedKey& b) { return a.text_ == b.text_; }

    friend int compare(const CollatedKey& a, const CollatedKey& b) {
        if (a.made_ != Made::nothing && b.made_ != Made::nothing) {
            const int order = std::strcmp(a.short_.c_str(), b.short_.c_str());
            if (order != 0 || (a.made_ == Made::exact && b.made_ == Made::exact)) return order;
        }
        if (a.text_ == b.text_) return 0;  // the same bytes: no need of the collator
        return std::strcmp(a.collated().c_str(), b.collated().c_str());
    }

private:
    const std::string& collated() const {
        if (!whole_) {
            collated_.assign((*keys_)(text_));
            whole_ = true;
        }
        return collated_;
    }

    std::string_view text_;
    CollationKeys* keys_ = nullptr;
    std::string short_;
    Made made_ = Made::nothing;
    mutable std::string collated_;
    mutable bool whole_ = false;
};

// Flags, one a position, as the bits of an order's ties; ranges of whole words are filled side by side.
std::vector<bool> packedFlags(std::span<const std::uint8_t> flags, std::size_t parts) {
    constexpr std::size_t wordBits = 64;  // a multiple of the bits' word, so that no two ranges share one
    const std::size_t count = flags.size(), words = (count + wordBits - 1) / wordBits;
    std::vector<bool> bits(count);
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(words, 1));
    eachPart(parts, [&](std::size_t part) {
        const std::size_t end = std::min(partStart(words, part + 1, parts) * wordBits, count);
        for (std::size_t i = partStart(words, part, parts) * wordBits; i < end; ++i) bits[i] = flags[i] != 0;
    });
    return bits;
}

// One bit a row: small enough to stay in the cache where a pass over an order tests scattered rows.
class RowBits {
public:
    explicit RowBits(std::size_t count) : words_(hugeArray<std::uint64_t>((count + 63) / 64)) {
        std::fill(words_.begin(), words_.end(), 0);
    }
    // A bit for each mark that is not 0, packed in `parts` parts side by side.
    RowBits(const std::vector<std::uint8_t>& marks, std::size_t parts)
        : words_(hugeArray<std::uint64_t>((marks.size() + 63) / 64)) {
        const std::size_t words = words_.size();
        parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(words, 1));
        eachPart(parts, [&](std::size_t part) {
            for (std::size_t w = partStart(words, part, parts), end = partStart(words, part + 1, parts); w < end; ++w) {
                const std::size_t first = w * 64, last = std::min(first + 64, marks.size());
                std::uint64_t word = 0;
                std::size_t row = first;
                // Eight marks at a time: the high bit of each byte that is not 0, then those eight bits gathered
                // into one byte by a multiplication.
                for (constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL; row + 8 <= last; row += 8) {
                    std::uint64_t bytes;
                    std::memcpy(&bytes, marks.data() + row, 8);
                    const std::uint64_t set = (((bytes & lows) + lows) | bytes) & ~lows;
                    word |= ((set >> 7) * 0x0102040810204080ULL >> 56) << (row - first);
                }
                for (; row < last; ++row) word |= std::uint64_t{marks[row] != 0} << (row - first);
                words_[w] = word;
            }
        });
    }
    bool operator[](std::size_t row) const { return (words_[row / 64] >> (row % 64)) & 1; }
    void set(std::size_t row) { words_[row / 64] |= std::uint64_t{1} << (row % 64); }

private:
    HugeArray<std::uint64_t> words_;
};

// `before`, an order of the earlier rows, as an order of the later ones: the rows gone or at `fresh` (later indices,
// ascending) left out, the others at their later indices, in `parts` parts side by side. Leaving a row out leaves
// its neighbours tied when they were tied through it.
SheetColumnOrder keptPart(const SheetColumnOrder& before, const SheetRowChange& change, const RowBits& fresh,
                          std::size_t parts) {
    constexpr std::uint32_t gone = UINT32_MAX;
    const std::size_t earlierCount = before.ascending.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(earlierCount, 1));
    std::unique_ptr<std::uint32_t[]> laterOf;  // none: every row keeps its index
    if (!change.removed.empty() || !change.inserted.empty()) {
        laterOf = std::make_unique_for_overwrite<std::uint32_t[]>(earlierCount);
        eachPart(parts, [&](std::size_t part) {
            const auto [begin, end] = ZuvaParallelSort::partRange(earlierCount, part, parts);
            // Kept row k lands after the inserted rows m with inserted[m] - m <= k, which rise with m.
            auto removed = static_cast<std::size_t>(
                std::lower_bound(change.removed.begin(), change.removed.end(), begin) - change.removed.begin());
            std::size_t kept = begin - removed;
            std::size_t inserted = 0;
            for (std::size_t last = change.inserted.size(); inserted < last;) {
                const std::size_t m = inserted + (last - inserted) / 2;
                if (change.inserted[m] - m <= kept)
                    inserted = m + 1;
                else
                    last = m;
            }
            for (std::size_t row = begin; row < end; ++row) {
                if (removed < change.removed.size() && change.removed[removed] == row) {
                    laterOf[row] = gone;
                    ++removed;
                    continue;
                }
                while (inserted < change.inserted.size() && change.inserted[inserted] - inserted <= kept) ++inserted;
                laterOf[row] = static_cast<std::uint32_t>(kept + inserted);
                ++kept;
            }
        });
    }
    // Each part's rows are counted, then written where the parts before them end: whether its first kept row ties
    // with the last one before it is settled once the parts before it are known.
    struct Piece {
        std::size_t rows = 0;
        bool tiedToFirst = true;  // every position up to its first kept row is tied with the one before
        bool tiedAtEnd = true;    // ... every position after its last kept row (all of them when none is kept)
        std::size_t numbers = 0;
    };
    // Calls take(row, tied) for each kept row of the part, tied when it is with the kept row before within the part
    // (the first: with every position before it); returns whether every position after the last kept row is tied.
    const auto eachKept = [&](std::size_t part, const auto& take) {
        const std::size_t begin = partStart(earlierCount, part, parts), end = partStart(earlierCount, part + 1, parts);
        bool tiedSinceKept = true;
        for (std::size_t i = begin; i < end; ++i) {
            tiedSinceKept = tiedSinceKept && before.tiedWithPrevious[i];
            const std::uint32_t row = laterOf ? laterOf[before.ascending[i]] : before.ascending[i];
            if (row == gone || fresh[row]) continue;
            take(row, tiedSinceKept, i < before.numberCount);
            tiedSinceKept = true;
        }
        return tiedSinceKept;
    };
    std::vector<Piece> pieces(parts);
    eachPart(parts, [&](std::size_t part) {
        Piece& piece = pieces[part];
        piece.tiedAtEnd = eachKept(part, [&](std::uint32_t, bool tied, bool number) {
            if (piece.rows++ == 0) piece.tiedToFirst = tied;
            piece.numbers += number ? 1 : 0;
        });
    });
    std::vector<std::size_t> offsets(parts + 1, 0);
    std::vector<std::uint8_t> firstTied(parts, 0);
    bool tiedSinceKept = true;
    SheetColumnOrder order;
    for (std::size_t part = 0; part < parts; ++part) {
        const Piece& piece = pieces[part];
        offsets[part + 1] = offsets[part] + piece.rows;
        order.numberCount += piece.numbers;
        if (piece.rows > 0) {
            firstTied[part] = offsets[part] > 0 && tiedSinceKept && piece.tiedToFirst;
            tiedSinceKept = piece.tiedAtEnd;
        } else {
            tiedSinceKept = tiedSinceKept && piece.tiedAtEnd;
        }
    }
    order.ascending = zeroedInHugePages<std::uint32_t>(offsets[parts]);
    HugeArray<std::uint8_t> tied = hugeArray<std::uint8_t>(offsets[parts]);
    eachPart(parts, [&](std::size_t part) {
        std::size_t out = offsets[part];
        eachKept(part, [&](std::uint32_t row, bool tiedToKept, bool) {
            tied[out] = out == offsets[part] ? firstTied[part] : tiedToKept;
            order.ascending[out++] = row;
        });
    });
    order.tiedWithPrevious = packedFlags(tied, parts);
    return order;
}

// `base` (an order of some of the rows) with the rows at `freshRows` placed among its rows by key (`keyOf(row)`),
// ties by storage order. The fresh rows are put in order first; their places then rise with them, so each part's
// search goes on from the place before (a step that rewrote many rows places most of them a few rows on, or at the
// same place), and reads the rows of `base` in order rather than some ten scattered ones a row.
template <typename Key, typename KeyOf>
SheetColumnOrder placeRows(const SheetColumnOrder& base, const std::vector<std::uint32_t>& freshRows,
                           const KeyOf& keyOf, std::size_t runs, const ZuvaCancellationToken* cancel) {
    // Left unset when made (no member sets itself), each set by the part that reads its text.
    struct Fresh {
        std::uint32_t row;
        std::uint32_t at;  // the first row of `base` after it
        const char* textData;
        std::size_t textSize;
        bool tiedBefore;      // its key equals that of the row of `base` before it
        bool tiedAfter;       // ... of the row at `at`
        bool tiedToPrevious;  // ... of the fresh row placed just before it
        bool number;          // numeric keys: it holds a number
        std::string_view text() const { return {textData, textSize}; }
    };
    HugeArray<Fresh> fresh = hugeArray<Fresh>(freshRows.size());
    const std::size_t count = base.ascending.size();
    const std::size_t ranges = std::max<std::size_t>(runs, 1);  // of `base`, written side by side at the end
    runs = std::clamp<std::size_t>(runs, 1, std::max<std::size_t>(fresh.size(), 1));
    HugeArray<Fresh*> placed = hugeArray<Fresh*>(fresh.size());
    // Their texts read in storage order, where the reads of memory run ahead.
    eachPart(runs, [&](std::size_t part) {
        const auto& key = keyOf(part);
        for (std::size_t i = partStart(fresh.size(), part, runs); i < partStart(fresh.size(), part + 1, runs); ++i) {
            const std::string_view text = key.text(freshRows[i]);
            fresh[i] = {freshRows[i], 0, text.data(), text.size(), false, false, false, false};
            placed[i] = &fresh[i];
        }
    });

    // The fresh rows by key, then by storage order. Their keys are made side by side. One text throughout (a step
    // that wrote it into every cell) is tied throughout; collated keys that all have short keys go by those first,
    // which any thread may read, so that the collator's own keys (some microseconds a text) are only made where short
    // keys tie, each run of such rows a group of its own (a large one keyed whole, a small one by the part it begins
    // in); any other keys are made whole and sorted in runs.
    constexpr std::size_t largeGroup = 4096;
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    const auto byKey = [](const std::pair<Key, Fresh*>& a, const std::pair<Key, Fresh*>& b) {
        const int order = compare(a.first, b.first);
        return order < 0 || (order == 0 && a.second->row < b.second->row);
    };
    const auto takeOrder = [&](const std::vector<std::pair<Key, Fresh*>>& keyed, std::size_t begin) {
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            placed[begin + i] = keyed[i].second;
            placed[begin + i]->tiedToPrevious = i > 0 && compare(keyed[i - 1].first, keyed[i].first) == 0;
        }
    };
    struct Large {
        std::size_t begin, end;
        bool byShortKeys;
    };
    std::vector<Large> large;
    if (placed.size() > 1) large.push_back({0, placed.size(), true});
    const auto all = [](const std::vector<std::uint8_t>& flags) {
        return std::ranges::all_of(flags, [](std::uint8_t flag) { return flag != 0; });
    };
    for (std::size_t l = 0; l < large.size(); ++l) {
        const std::size_t begin = large[l].begin, size = large[l].end - begin;
        // Per part: whether each of its keys has a short key, and whether each is of the group's first text. The
        // short keys are copied back to back, each with its closing zero byte, and only pointers to them move.
        std::vector<std::uint8_t> shortKeys(runs, 1), oneText(runs, 1);
        std::vector<std::string> shortKeyBytes(runs);
        struct ShortKeyed {
            const char* key;
            Fresh* item;
        };
        HugeArray<ShortKeyed> byShortKey;
        if constexpr (std::is_same_v<Key, CollatedKey>)
            if (large[l].byShortKeys) byShortKey = hugeArray<ShortKeyed>(size);
        eachPart(runs, [&](std::size_t part) {
            auto& key = keyOf(part);
            const Key first = key(placed[begin]->row);
            const std::size_t from = partStart(size, part, runs), to = partStart(size, part + 1, runs);
            std::string& bytes = shortKeyBytes[part];
            for (std::size_t i = from; i < to; ++i) {
                const Key& mine = key.of(placed[begin + i]->text());
                if (!sameText(mine, first)) oneText[part] = 0;
                if constexpr (std::is_same_v<Key, CollatedKey>) {
                    const char* shortKey = mine.shortKey();
                    if (!shortKey) shortKeys[part] = 0;
                    if (shortKeys[part] && !byShortKey.empty()) bytes.append(shortKey, std::strlen(shortKey) + 1);
                }
            }
            if (!shortKeys[part] || byShortKey.empty()) return;
            const char* shortKey = bytes.data();
            for (std::size_t i = from; i < to; ++i, shortKey += std::strlen(shortKey) + 1)
                byShortKey[i] = {shortKey, placed[begin + i]};
        });
        if (all(oneText)) {
            for (std::size_t i = 0; i < size; ++i) placed[begin + i]->tiedToPrevious = i > 0;
            continue;
        }
        if constexpr (std::is_same_v<Key, CollatedKey>) {
            if (!byShortKey.empty() && all(shortKeys)) {
                sortInRuns(
                    byShortKey,
                    [](const ShortKeyed& a, const ShortKeyed& b) {
                        const int order = std::strcmp(a.key, b.key);
                        return order < 0 || (order == 0 && a.item->row < b.item->row);
                    },
                    runs, cancel);
                if (ZuvaCancellationToken::cancelled(cancel)) return {};
                for (std::size_t first = 0, end = 0; first < byShortKey.size(); first = end) {
                    for (end = first + 1;
                         end < byShortKey.size() && std::strcmp(byShortKey[first].key, byShortKey[end].key) == 0;
                         ++end) {}
                    for (std::size_t i = first; i < end; ++i) {
                        placed[begin + i] = byShortKey[i].item;
                        placed[begin + i]->tiedToPrevious = false;  // set below within a run
                    }
                    if (end - first >= largeGroup)
                        large.push_back({begin + first, begin + end, false});
                    else if (end - first > 1)
                        groups.emplace_back(begin + first, begin + end);
                }
                continue;
            }
        }
        std::vector<std::pair<Key, Fresh*>> keyed(size);
        eachPart(runs, [&](std::size_t part) {
            auto& key = keyOf(part);
            for (std::size_t i = partStart(size, part, runs); i < partStart(size, part + 1, runs); ++i) {
                keyed[i] = {key(placed[begin + i]->row), placed[begin + i]};
                keyed[i].first.complete();  // read by other threads below
            }
        });
        sortInRuns(keyed, byKey, runs, cancel);
        if (ZuvaCancellationToken::cancelled(cancel)) return {};
        takeOrder(keyed, begin);
    }
    std::ranges::sort(groups);  // runs of tied short keys, split from large groups, come last
    const auto firstGroupFrom = [&](std::size_t part) {
        const std::size_t from = partStart(placed.size(), part, runs);
        return static_cast<std::size_t>(
            std::ranges::partition_point(groups, [&](const auto& group) { return group.first < from; }) -
            groups.begin());
    };
    eachPart(runs, [&](std::size_t part) {
        auto& key = keyOf(part);
        std::vector<std::pair<Key, Fresh*>> keyed;
        for (std::size_t g = firstGroupFrom(part); g < firstGroupFrom(part + 1); ++g) {
            const auto [begin, end] = groups[g];
            keyed.clear();
            for (std::size_t i = begin; i < end; ++i) keyed.emplace_back(key(placed[i]->row), placed[i]);
            if (!std::is_sorted(keyed.begin(), keyed.end(), byKey)) std::sort(keyed.begin(), keyed.end(), byKey);
            takeOrder(keyed, begin);
        }
    });

    // Each part's rows in turn, each place found from the one before by steps that double, then by halving.
    eachPart(runs, [&](std::size_t part) {
        auto& key = keyOf(part);
        Key mine;
        std::size_t previous = 0;  // the place of the part's row before
        const std::size_t end = partStart(placed.size(), part + 1, runs);
        for (std::size_t i = partStart(placed.size(), part, runs); i < end; ++i) {
            if (SheetColumnOrder::cancelledAt(i, cancel)) return;
            // The rows in key order lie anywhere in memory: each asked for some rows ahead, its text fewer.
            constexpr std::size_t ahead = 16;
            if (i + ahead < end) __builtin_prefetch(placed[i + ahead]);
            if (i + ahead / 2 < end) __builtin_prefetch(placed[i + ahead / 2]->textData);
            Fresh& item = *placed[i];
            mine = key.of(item.text());
            if constexpr (std::is_same_v<Key, NumericKey>) item.number = !mine.text;
            // Whether the row at `position` of `base` goes before this one.
            const auto goesBefore = [&](std::size_t position) {
                const int order = compare(key(base.ascending[position]), mine);
                return order < 0 || (order == 0 && base.ascending[position] < item.row);
            };
            std::size_t low = previous, high = previous;
            for (std::size_t step = 1; high < count && goesBefore(high); step *= 2) {
                low = high + 1;
                high = std::min(count, low + step);
            }
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (goesBefore(middle))
                    low = middle + 1;
                else
                    high = middle;
            }
            item.at = static_cast<std::uint32_t>(low);
            previous = low;
            item.tiedBefore = low > 0 && compare(key(base.ascending[low - 1]), mine) == 0;
            item.tiedAfter = low < count && compare(key(base.ascending[low]), mine) == 0;
        }
    });
    if (ZuvaCancellationToken::cancelled(cancel)) return {};

    // The rows of `base` in `ranges` ranges, each written with the fresh rows placed before its rows, side by side:
    // a range begins with a fresh row tied as found or with its own first row, as one pass over all would.
    const std::size_t total = count + fresh.size();
    SheetColumnOrder order;
    order.ascending = zeroedInHugePages<std::uint32_t>(total);
    HugeArray<std::uint8_t> tied = hugeArray<std::uint8_t>(total);
    order.numberCount = base.numberCount;
    if constexpr (std::is_same_v<Key, NumericKey>)
        for (const Fresh& item : fresh) order.numberCount += item.number ? 1 : 0;
    eachPart(ranges, [&](std::size_t part) {
        const std::size_t first = partStart(count, part, ranges);
        const std::size_t end = part + 1 == ranges ? count + 1 : partStart(count, part + 1, ranges);
        const auto atOrAfter = [&](std::size_t position) {
            return std::partition_point(placed.begin(), placed.end(),
                                        [&](const Fresh* item) { return item->at < position; });
        };
        const auto last = atOrAfter(end);
        auto item = atOrAfter(first);
        std::size_t out = first + static_cast<std::size_t>(item - placed.begin());
        std::size_t next = first;         // the next row of `base` to take
        const Fresh* previous = nullptr;  // the fresh row just taken, when the last row taken is one
        const auto takeBase = [&](std::size_t until) {
            for (; next < until; ++next, ++out) {
                tied[out] = previous ? previous->tiedAfter : bool(base.tiedWithPrevious[next]);
                order.ascending[out] = base.ascending[next];
                previous = nullptr;
            }
        };
        for (; item != last; ++item) {
            takeBase((*item)->at);
            tied[out] = previous ? (*item)->tiedToPrevious : (*item)->tiedBefore;
            order.ascending[out++] = (*item)->row;
            previous = *item;
        }
        takeBase(std::min(end, count));
    });
    order.tiedWithPrevious = packedFlags(tied, ranges);
    return order;
}

// A slot of a cache of keys by text, from the text's length and its first and last eight bytes: placing a row reads
// some ten cells, and a hash of every byte of each costs more than the look-up saves. The slot's text is compared.
constexpr int textSlotBits = 12;
std::size_t textSlot(std::string_view text) {
    std::uint64_t head = 0, tail = 0;
    if (!text.empty()) std::memcpy(&head, text.data(), std::min<std::size_t>(text.size(), 8));
    if (text.size() > 8) std::memcpy(&tail, text.data() + text.size() - 8, 8);
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ULL ^ tail) * 0xC2B2AE3D27D4EB4FULL + text.size();
    return static_cast<std::size_t>((mixed * 0x9E3779B97F4A7C15ULL) >> (64 - textSlotBits));
}

// `base` with the rows at `freshRows` placed among its rows by their collated keys.
SheetColumnOrder placeCollated(const SheetColumnOrder& base, const SheetRows& rows, std::size_t column,
                               const std::vector<std::uint32_t>& freshRows, const icu::Collator& collator,
                               std::size_t runs, const ZuvaCancellationToken* cancel) {
    const std::shared_ptr<const ZuvaCollation::AsciiSortKeys> ascii = ZuvaCollation::AsciiSortKeys::of(collator);
    // The key of each text met lately, kept in its text's slot: where a step rewrote many rows of few distinct
    // texts (a regex over customers' names), each of them is keyed once, not some ten times per placed row.
    // A key read is valid until the next read; placeRows() holds none longer. The fresh rows' texts, nearly all
    // met once, are keyed past the slots (whose look-up would read the last text kept there).
    struct Reader {
        const SheetRows& rows;
        std::size_t column;
        const ZuvaCollation::AsciiSortKeys* ascii;
        CollationKeys keys;
        struct Known {
            std::string_view text;
            CollatedKey key;
            bool made = false;
        };
        std::vector<Known> known = std::vector<Known>(std::size_t{1} << textSlotBits);
        CollatedKey made = {};
        std::string_view text(std::uint32_t row) const { return rows.cell(row, column); }
        const CollatedKey& of(std::string_view text) {
            made.reset(text, ascii, keys);
            return made;
        }
        const CollatedKey& operator()(std::uint32_t row) {
            const std::string_view text = rows.cell(row, column);
            Known& slot = known[textSlot(text)];
            if (!slot.made || slot.text != text) {
                slot.key.reset(text, ascii, keys);
                slot.text = text;
                slot.made = true;
            }
            return slot.key;
        }
    };
    std::vector<std::unique_ptr<Reader>> readers(runs);
    eachPart(runs, [&](std::size_t part) {
        readers[part].reset(new Reader{rows, column, ascii.get(), CollationKeys(collator)});
    });
    return placeRows<CollatedKey>(
        base, freshRows, [&](std::size_t part) -> Reader& { return *readers[part]; }, runs, cancel);
}

// Rows written part by part, each part's by write(part, out) (which returns the end of what it wrote) to a piece of
// room(part) entries, then joined in part order: room is only claimed where written, and never moved.
template <typename Room, typename Write>
std::vector<std::uint32_t> joinedPieces(std::size_t parts, const Room& room, const Write& write) {
    std::vector<std::unique_ptr<std::uint32_t[]>> pieces(parts);
    std::vector<std::size_t> sizes(parts + 1, 0);
    eachPart(parts, [&](std::size_t part) {
        pieces[part] = std::make_unique_for_overwrite<std::uint32_t[]>(room(part));
        sizes[part + 1] = static_cast<std::size_t>(write(part, pieces[part].get()) - pieces[part].get());
    });
    std::partial_sum(sizes.begin(), sizes.end(), sizes.begin());
    std::vector<std::uint32_t> result = zeroedInHugePages<std::uint32_t>(sizes.back());
    eachPart(parts, [&](std::size_t part) {
        std::copy(pieces[part].get(), pieces[part].get() + (sizes[part + 1] - sizes[part]),
                  result.begin() + static_cast<std::ptrdiff_t>(sizes[part]));
        pieces[part].reset();
    });
    return result;
}

}  // namespace

std::optional<SheetColumnOrder> SheetColumnOrder::patched(const SheetColumnOrder& before, const SheetRows& rows,
                                                          std::size_t column, Keys keys, const SheetRowChange& change,
                                                          std::span<const std::uint32_t> touched, std::size_t runs,
                                                          const ZuvaCancellationToken* cancel) {
    const std::size_t count = rows.rowCount();
    if (change.unrelated || column >= rows.columnCount() ||
        before.ascending.size() + change.inserted.size() != count + change.removed.size())
        return std::nullopt;
    RowBits isFresh(count);
    std::vector<std::uint32_t> freshRows;
    freshRows.reserve(touched.size() + change.inserted.size());
    std::merge(touched.begin(), touched.end(), change.inserted.begin(), change.inserted.end(),
               std::back_inserter(freshRows));
    // Each placed row costs some ten keys; past this share a new sort costs less.
    if (freshRows.size() > count / 8 + 64) return std::nullopt;
    for (const std::uint32_t row : freshRows) {
        if (row >= count || isFresh[row]) return std::nullopt;
        isFresh.set(row);
    }
    runs = std::max<std::size_t>(runs, 1);
    const SheetColumnOrder base = keptPart(before, change, isFresh, runs);
    if (keys == Keys::numeric) {
        struct Reader {
            const SheetRows& rows;
            std::size_t column;
            std::string_view text(std::uint32_t row) const { return rows.cell(row, column); }
            NumericKey of(std::string_view text) const { return NumericKey::of(text); }
            NumericKey operator()(std::uint32_t row) const { return NumericKey::of(text(row)); }
        } reader{rows, column};
        return placeRows<NumericKey>(
            base, freshRows, [&](std::size_t) -> const Reader& { return reader; }, runs, cancel);
    }
    const std::unique_ptr<icu::Collator> collator = standardCollator();
    if (!collator) return std::nullopt;
    return placeCollated(base, rows, column, freshRows, *collator, runs, cancel);
}

SheetColumnOrder SheetColumnOrder::make(const SheetRows& rows, std::size_t column, Keys keys, std::size_t runs,
                                        const ZuvaCancellationToken* cancel) {
    runs = std::max<std::size_t>(runs, 1);
    if (column >= rows.columnCount()) return storageOrder(rows.rowCount());  // no such cells: every row ties
    if (keys == Keys::numeric) return numericOrder(rows, column, runs, cancel);
    std::vector<std::uint32_t> outside;
    SheetColumnOrder order = collatedOrder(rows, column, runs, cancel, outside);
    if (ZuvaCancellationToken::cancelled(cancel)) return {};
    if (outside.empty()) return order;
    RowBits isOutside(rows.rowCount());
    for (const std::uint32_t row : outside) isOutside.set(row);
    const SheetColumnOrder base = keptPart(order, SheetRowChange::sameRows(), isOutside, runs);
    order = {};
    isOutside = RowBits(0);
    const std::unique_ptr<icu::Collator> collator = standardCollator();
    return placeCollated(base, rows, column, outside, *collator, runs, cancel);
}

void SheetColumnOrder::prepareCollation() noexcept {
    try {
        if (const std::unique_ptr<icu::Collator> collator = standardCollator())
            (void)ZuvaCollation::AsciiSortKeys::of(*collator);
    } catch (...) {
        // Out of memory: the first sort makes the tables itself, and says what fails.
    }
}

bool SheetColumnOrder::cancelledAt(std::size_t index, const ZuvaCancellationToken* cancel) {
    return index % rowsBetweenCancelChecks == 0 && ZuvaCancellationToken::cancelled(cancel);
}

std::vector<std::uint32_t> SheetColumnOrder::descending(const std::vector<std::uint8_t>* kept,
                                                        std::size_t parts) const {
    // Runs of equal keys in reverse, each run still in storage order; the numbers stay ahead of the texts. Each
    // of the two is cut into parts that begin where a run begins, reversed side by side: a run at [start, end) of
    // [first, last) goes to first + (last - end) when every row is kept.
    const std::size_t count = ascending.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    struct Cut {
        std::size_t first, last;  // the numbers or the texts
        std::size_t part, parts;  // of them
    };
    std::vector<Cut> cuts;  // in the order their rows are shown: the last part first
    for (const auto& [first, last] : {std::pair{std::size_t{0}, numberCount}, std::pair{numberCount, count}}) {
        if (first == last) continue;
        const std::size_t among =
            std::clamp<std::size_t>((parts * (last - first) + count - 1) / count, 1, last - first);
        for (std::size_t part = among; part-- > 0;) cuts.push_back({first, last, part, among});
    }
    // Where part `part` of the cut's rows begins: at the first run that begins at its even share or after it.
    const auto runBoundary = [&](const Cut& cut, std::size_t part) {
        std::size_t at = cut.first + partStart(cut.last - cut.first, part, cut.parts);
        while (at > cut.first && at < cut.last && tiedWithPrevious[at]) ++at;
        return at;
    };
    // Calls take(start, end) for each run of the cut's part, the last run first.
    const auto eachRunBackwards = [&](const Cut& cut, const auto& take) {
        const std::size_t begin = runBoundary(cut, cut.part);
        std::size_t runEnd = runBoundary(cut, cut.part + 1);
        while (runEnd > begin) {
            std::size_t runStart = runEnd - 1;
            while (runStart > begin && tiedWithPrevious[runStart]) --runStart;
            take(runStart, runEnd);
            runEnd = runStart;
        }
    };
    if (!kept) {
        std::vector<std::uint32_t> order(count);
        eachPart(cuts.size(), [&](std::size_t i) {
            const Cut& cut = cuts[i];
            eachRunBackwards(cut, [&](std::size_t start, std::size_t end) {
                std::uint32_t* out = order.data() + (cut.first + cut.last - end);
                for (std::size_t position = start; position < end; ++position) *out++ = ascending[position];
            });
        });
        return order;
    }
    const RowBits isKept(*kept, parts);
    return joinedPieces(
        cuts.size(),
        [&](std::size_t i) { return runBoundary(cuts[i], cuts[i].part + 1) - runBoundary(cuts[i], cuts[i].part); },
        [&](std::size_t i, std::uint32_t* out) {
            eachRunBackwards(cuts[i], [&](std::size_t start, std::size_t end) {
                for (std::size_t position = start; position < end; ++position)
                    if (isKept[ascending[position]]) *out++ = ascending[position];
            });
            return out;
        });
}

std::vector<std::uint32_t> SheetColumnOrder::rows(bool ascendingOrder, const std::vector<std::uint8_t>* kept,
                                                  std::size_t parts) const {
    if (ascendingOrder) return kept ? keptRows(ascending, *kept, parts) : ascending;
    return descending(kept, parts);
}

std::vector<std::uint32_t> SheetColumnOrder::keptRows(std::span<const std::uint32_t> order,
                                                      const std::vector<std::uint8_t>& kept, std::size_t parts) {
    const std::size_t count = order.empty() ? kept.size() : order.size();
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    // An order of a column whose texts nearly all differ reads the marks in no order storage has: a byte a row
    // stops fitting the cache and its pages the TLB at some millions of rows.
    const RowBits isKept = order.empty() ? RowBits(0) : RowBits(kept, parts);
    return joinedPieces(
        parts, [&](std::size_t part) { return partStart(count, part + 1, parts) - partStart(count, part, parts); },
        [&](std::size_t part, std::uint32_t* out) {
            const std::size_t begin = partStart(count, part, parts), end = partStart(count, part + 1, parts);
            if (order.empty()) {
                for (std::size_t row = begin; row < end; ++row)
                    if (kept[row]) *out++ = static_cast<std::uint32_t>(row);
            } else {
                for (std::size_t i = begin; i < end; ++i)
                    if (isKept[order[i]]) *out++ = order[i];
            }
            return out;
        });
}

}  // namespace zuva
