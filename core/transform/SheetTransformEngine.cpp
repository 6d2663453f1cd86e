#include "core/transform/SheetTransformEngine.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>

#include "core/model/DialectMojibakeRepair.h"
#include "core/model/DialectNumberReading.h"
#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetRowSlab.h"
#include "core/model/SheetWholeSum.h"
#include "core/model/SheetWorkCancelled.h"
#include "core/transform/SheetCellText.h"
#include "core/transform/SheetTextTable.h"
#include "core/transform/SheetTransformError.h"
#include "core/transform/SheetTransformParts.h"
#include "kit/platform/ZuvaParallel.h"

namespace zuva {
namespace {

// - Pivots

struct GroupBucket {
    std::uint32_t count = 0;  // rows are counted in 32 bits throughout (row orders, projections)
    std::uint32_t numCount = 0;
    double sum = 0;
    double minVal = std::numeric_limits<double>::infinity();
    double maxVal = -std::numeric_limits<double>::infinity();
};

double metricOf(const GroupBucket& bucket, SheetAggregateKind aggregate) {
    switch (aggregate) {
        case SheetAggregateKind::count: return static_cast<double>(bucket.count);
        case SheetAggregateKind::sum: return bucket.sum;
        case SheetAggregateKind::average:
            return bucket.numCount == 0 ? 0 : bucket.sum / static_cast<double>(bucket.numCount);
        case SheetAggregateKind::min: return bucket.numCount == 0 ? 0 : bucket.minVal;
        case SheetAggregateKind::max: return bucket.numCount == 0 ? 0 : bucket.maxVal;
    }
    return 0;
}

using GroupTable = SheetTextTable<GroupBucket>;

// A group as ranked: its key, the text shown for it, its row count and its metric.
struct RankedGroup {
    std::string_view key, display;
    std::uint32_t count;
    double metric;
};
// A ranked group that holds its own texts.
struct KeptGroup {
    std::string key, display;
    std::uint32_t count;
    double metric;
};

// Higher metric first, then by key (keys are unique: the order is total).
template <typename A, typename B>
bool ranksHigher(const A& a, const B& b) {
    if (a.metric != b.metric) return a.metric > b.metric;
    return std::string_view(a.key) < std::string_view(b.key);
}

// The best `limit` groups offered, in a heap whose front is the lowest of them: a column of a million distinct
// values needs no list of them all.
template <typename Group>
class TopGroups {
public:
    explicit TopGroups(std::size_t limit) : limit_(limit) { top_.reserve(limit); }

    // Whether a group offered now would be kept.
    template <typename Offered>
    bool keeps(const Offered& group) const {
        return top_.size() < limit_ || (limit_ > 0 && ranksHigher(group, top_.front()));
    }
    void offer(Group group) {
        if (top_.size() < limit_) {
            top_.push_back(std::move(group));
            std::push_heap(top_.begin(), top_.end(), ranksHigher<Group, Group>);
        } else if (limit_ > 0 && ranksHigher(group, top_.front())) {
            std::pop_heap(top_.begin(), top_.end(), ranksHigher<Group, Group>);
            top_.back() = std::move(group);
            std::push_heap(top_.begin(), top_.end(), ranksHigher<Group, Group>);
        }
    }
    // The groups kept, best first; the heap is spent.
    std::vector<Group> ranked() {
        std::sort_heap(top_.begin(), top_.end(), ranksHigher<Group, Group>);
        return std::move(top_);
    }

private:
    std::size_t limit_;
    std::vector<Group> top_;
};

// The result's entries, with their shares of `base`, the sum of the absolute metrics of every group.
void writeEntries(const std::vector<RankedGroup>& top, double base, SheetPivotResult& result) {
    result.entries.reserve(top.size());
    for (const RankedGroup& group : top) {
        const double share = base > 0 ? std::fabs(group.metric) / base * 100 : 0;
        result.entries.push_back({std::string(group.display), group.count, group.metric, share});
    }
}

// How many of the keys' hashes' bits tell the buckets' groups apart: fewer only in tests, for hashes to collide.
std::atomic<unsigned> pivotHashBits = 64;

// The bits of a key's hash that tell groups apart.
std::uint64_t toldHashBits() {
    const unsigned bits = pivotHashBits;
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// One copy of the key met under each hash, to tell whether two keys share a hash while the rows are hashed: a copy
// lies in the cache, where the first row of its key lies anywhere in the rows. Gives up past a bound on the keys, or
// on their bytes, or once nearly every row has brought a new key (a column of distinct values would only fill it).
// One per thread, each on cache lines of its own: its counts are written every row.
class alignas(64) HashedKeys {
public:
    // Whether `key`, under `hash`, meets another key under the same hash; false once given up.
    bool clashes(std::uint64_t hash, std::string_view key) {
        if (gaveUp_) return false;
        ++rows_;
        if ((count_ + 1) * 2 > slots_.size()) {
            if (count_ == mostKeys || (count_ >= fewRepeatsFrom && count_ * 10 > rows_ * 9)) {
                giveUp();
                return false;
            }
            grow();
        }
        Slot& slot = slotOf(hash);
        if (slot.size != 0) return std::string_view(texts_).substr(slot.offset, slot.size - 1) != key;
        if (texts_.size() + key.size() > mostBytes) {
            giveUp();
            return false;
        }
        slot = {hash, static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(key.size() + 1)};
        texts_ += key;
        ++count_;
        return false;
    }
    bool gaveUp() const { return gaveUp_; }
    // Whether two keys among `tables` share a hash, taking them all into the first; nothing where one gave up.
    static std::optional<bool> clashAmong(std::span<HashedKeys> tables) {
        if (std::ranges::any_of(tables, &HashedKeys::gaveUp)) return std::nullopt;
        for (std::size_t t = 1; t < tables.size(); ++t) {
            for (const Slot& slot : tables[t].slots_)
                if (slot.size != 0 &&
                    tables[0].clashes(slot.hash, std::string_view(tables[t].texts_).substr(slot.offset, slot.size - 1)))
                    return true;
            if (tables[0].gaveUp()) return std::nullopt;
        }
        return false;
    }

private:
    // At most some 2 MB a thread.
    static constexpr std::size_t mostKeys = std::size_t{1} << 15, mostBytes = std::size_t{1} << 20,
                                 fewRepeatsFrom = std::size_t{1} << 14;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0, size = 0;  // size + 1 of the key; 0 for an empty slot
    };
    Slot& slotOf(std::uint64_t hash) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        while (slots_[at].size != 0 && slots_[at].hash != hash) at = (at + 1) & mask;
        return slots_[at];
    }
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.size != 0) slotOf(slot.hash) = slot;
    }
    void giveUp() {
        gaveUp_ = true;
        slots_ = {};
        texts_ = {};
    }

    std::vector<Slot> slots_;
    std::string texts_;
    std::size_t count_ = 0, rows_ = 0;
    bool gaveUp_ = false;
};

// The rows of a sheet grouped by the trimmed text of one column (canonically equivalent texts are one group, shown as
// first seen), each group counting its rows and summing up the numbers of another column, as one pass over the rows
// in order does, and ranked. Ranges of rows are grouped side by side, each into a table of its own, and the tables
// merged in the order of their ranges. A column of very many distinct values would be held once per range and again
// merged; once the ranges have found more than `rangeGroupLimit` groups between them, the rows are instead sorted
// out into buckets by their key's hash (kept from the first pass), so that each group lives in one bucket only, and
// the buckets grouped one at a time per thread: only a bucket's groups are held at once, not the column's.
class PivotGrouping {
public:
    PivotGrouping(const SheetStoreSnapshot& snapshot, std::size_t groupIndex, std::size_t valueIndex,
                  SheetAggregateKind aggregate, const ZuvaCancellationToken* cancel)
        : rows_(snapshot.visibleInPlace()), scattered_(snapshot.visible != nullptr), groupIndex_(groupIndex),
          valueIndex_(valueIndex), aggregate_(aggregate),
          readsNumbers_(aggregate != SheetAggregateKind::count && valueIndex < snapshot.rows.columnCount()),
          visibleCount_(groupIndex < snapshot.rows.columnCount() ? snapshot.visibleRowCount() : 0),
          partCount_(SheetTransformParts::partCount(visibleCount_, rangeGroupLimit)),
          sums_(readsNumbers_ && partCount_ > 1 &&
                (aggregate == SheetAggregateKind::sum || aggregate == SheetAggregateKind::average)),
          cancel_(cancel) {}

    // Ranks the groups into `result`: the first `limit` of them and the grand total, which adds up every group's
    // metric in the order the groups first appear. Throws SheetWorkCancelled once `cancel` is cancelled.
    void rank(std::size_t limit, SheetPivotResult& result) {
        // Rows shown scattered over the store, most of it, are read where they are stored; a few are fetched.
        const bool inStorageOrder = scattered_ && visibleCount_ * 16 >= rows_.storageRowCount();
        if (inStorageOrder)
            groupInStorageOrder();
        else
            groupRanges();
        throwIfCancelled(cancel_);
        if (manyGroups_)
            rankBuckets(limit, result);
        else if (inStorageOrder)
            rankInStorageOrder(limit, result);
        else
            rankMerged(limit, result);
    }

private:
    static constexpr std::size_t rangeGroupLimit = std::size_t{1} << 16;
    // Rows of a bucket, and so at most its groups: a table of them stays small beside the rows.
    static constexpr std::size_t bucketRows = std::size_t{1} << 14;
    static constexpr std::size_t blockRows = SheetOrderedRows::blockRows;
    // How many rows ahead a scattered write is asked for.
    static constexpr std::size_t writeAhead = 16;
    // Per row, its key's hash (or, read in storage order with few groups, its range and group there) and the bits of
    // its number (NaN for none), side by side for a reader of scattered rows.
    struct RowKey {
        std::uint64_t hash, word;
    };
    // Keys of very many rows lie in huge pages, where writes and reads scattered over them miss the address cache
    // far less; a block that large the heap would map on its own anyway. Fewer keys come from the heap.
    static constexpr std::size_t hugeKeysFrom = (std::size_t{32} << 20) / sizeof(RowKey);
    struct FreeKeys {
        std::size_t count;
        void operator()(RowKey* keys) const noexcept {
            if (count >= hugeKeysFrom)
                LargeBufferAllocator<RowKey>().deallocate(keys, count);
            else
                delete[] keys;
        }
    };
    using Keys = std::unique_ptr<RowKey[], FreeKeys>;
    // A key per row shown, not yet written.
    Keys newKeys() const {
        return Keys(visibleCount_ >= hugeKeysFrom ? LargeBufferAllocator<RowKey>().allocate(visibleCount_)
                                                  : new RowKey[visibleCount_],
                    FreeKeys{visibleCount_});
    }

    // A key's hash; the buckets' groups are told apart by their hashes alone.
    static std::uint64_t keyHash(std::string_view key) { return GroupTable::hashOf(key); }

    // A row's trimmed value in the group column and its key (canonical; emptyGroupKey for an empty cell).
    std::pair<std::string_view, std::string_view> keyOf(const SheetRowView& row, std::string& scratch) const {
        const std::string_view value = ZuvaUnicode::trimmedView(row[groupIndex_]);
        return {value, value.empty() ? SheetTransformEngine::emptyGroupKey : SheetCellText::canonical(value, scratch)};
    }

    // The row's number in the value column, NaN for none (numbers read are finite).
    double numberOf(const SheetRowView& row) const {
        const auto number = DialectDetector::parseNumericValue(row[valueIndex_]);
        return number ? *number : std::numeric_limits<double>::quiet_NaN();
    }
    double numberAt(std::size_t position) const { return std::bit_cast<double>(keys_[position].word); }

    // Counts the row into its group, whose trimmed value, key (keyOf) and hashed key are given; gives the group's
    // index in `groups`, whether it is new, and the row's number (NaN for none: numbers read are finite).
    struct Added {
        std::size_t index;
        bool isNew;
        double number;
    };
    Added add(GroupTable& groups, const SheetRowView& row, std::string_view value, std::string_view key,
              std::uint64_t hash) const {
        std::size_t index = groups.indexOf(key, hash);
        const bool isNew = index == GroupTable::notFound;
        if (isNew) {
            const bool stable = value.empty() || key.data() == value.data();
            groups.insert(key, stable, value.empty() ? SheetTransformEngine::emptyGroupKey : value, true, hash);
            index = groups.size() - 1;
        }
        GroupBucket& bucket = groups.entries()[index].value;
        const double number = readsNumbers_ ? numberOf(row) : std::numeric_limits<double>::quiet_NaN();
        count(bucket, number);
        return Added{index, isNew, number};
    }

    static void count(GroupBucket& bucket, double number) {
        ++bucket.count;
        if (std::isnan(number)) return;
        ++bucket.numCount;
        bucket.sum += number;
        bucket.minVal = std::min(bucket.minVal, number);
        bucket.maxVal = std::max(bucket.maxVal, number);
    }

    RankedGroup ranked(const GroupTable::Entry& entry) const {
        return {entry.key, entry.display, entry.value.count, metricOf(entry.value, aggregate_)};
    }

    // Groups each range of rows into a table of its own, hashing every row's key once and keeping every row's number;
    // with sums, keeps each row's group. Stops grouping once the ranges found more than rangeGroupLimit groups
    // between them, and then only hashes: rows shown in another order than stored are then read where they are
    // stored (hashRest), not scattered.
    void groupRanges() {
        keys_ = newKeys();
        if (sums_) rowGroups_ = std::make_unique_for_overwrite<std::uint32_t[]>(visibleCount_);
        ranges_.resize(partCount_);
        std::vector<std::size_t> stops(partCount_);  // per range, where its grouping stopped
        std::atomic<std::size_t> groupsFound = 0;
        // Rows read in storage order are all hashed here: those hashed past the ranges' tables have their keys
        // checked for a shared hash as they come (the tables hold the others' keys).
        const std::uint64_t told = toldHashBits();
        std::vector<HashedKeys> checked(scattered_ ? 0 : ZuvaParallel::threadCount());
        std::atomic<bool> clashed = false;
        SheetTransformParts::forEachTask(visibleCount_ > 0 ? partCount_ : 0, [&](std::size_t thread, std::size_t part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            stops[part] = end;
            GroupTable& groups = ranges_[part];
            // Address space only: pages are touched as groups appear, so a sheet of few groups pays nothing.
            groups.reserve(std::min(end - begin, rangeGroupLimit));
            std::string scratch;
            rows_.forEachRow(begin, end, [&](std::size_t position, const SheetRowView& row) {
                if (scattered_ && manyGroups_.load(std::memory_order_relaxed)) {
                    stops[part] = position;
                    return false;
                }
                const auto [value, key] = keyOf(row, scratch);
                const std::uint64_t hash = keyHash(key);
                keys_[position].hash = hash;
                if (manyGroups_.load(std::memory_order_relaxed)) {
                    if (readsNumbers_) keys_[position].word = std::bit_cast<std::uint64_t>(numberOf(row));
                    if (!scattered_ && checked[thread].clashes(hash & told, key)) clashed = true;
                    return true;
                }
                const Added added = add(groups, row, value, key, hash);
                if (readsNumbers_) keys_[position].word = std::bit_cast<std::uint64_t>(added.number);
                if (sums_) rowGroups_[position] = static_cast<std::uint32_t>(added.index);
                if (added.isNew && groupsFound.fetch_add(1, std::memory_order_relaxed) >= rangeGroupLimit)
                    manyGroups_ = true;
                return goesOnAt(position, cancel_);
            });
        });
        if (!manyGroups_ || ZuvaCancellationToken::cancelled(cancel_)) return;
        if (scattered_) {
            hashRest(stops);
        } else if (clashed) {
            hashesShared_ = true;
        } else if (const auto shared = HashedKeys::clashAmong(checked); shared && !*shared) {
            HashedKeys& all = checked[0];
            for (const GroupTable& groups : ranges_)
                for (const auto& entry : groups.entries()) {
                    if (all.gaveUp()) return;  // unknown: the rows are checked as before
                    if (all.clashes(keyHash(entry.key) & told, entry.key)) {
                        hashesShared_ = true;
                        return;
                    }
                }
            hashesShared_ = !all.gaveUp() ? std::optional(false) : std::nullopt;
        } else {
            hashesShared_ = shared;
        }
    }

    // Hashes the rows of each range from its stop on, and keeps their numbers, reading them in storage order: a
    // scattered read of every row would wait on memory row after row.
    void hashRest(const std::vector<std::size_t>& stops) {
        rowGroups_.reset();  // the buckets need no range's groups
        hashInStorageOrder(positionsFrom(stops).get());
    }

    // Per stored row, its position in order when that lies in a range of rows from its stop on, else notShown.
    static constexpr std::uint32_t notShown = std::numeric_limits<std::uint32_t>::max();
    std::unique_ptr<std::uint32_t[]> positionsFrom(const std::vector<std::size_t>& stops) const {
        const std::size_t stored = rows_.storageRowCount();
        auto positions = std::make_unique_for_overwrite<std::uint32_t[]>(stored);
        ZuvaParallel::forRanges(stored, blockRows, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::fill(positions.get() + begin, positions.get() + end, notShown);
        });
        SheetTransformParts::forEachTask(partCount_, [&](std::size_t part) {
            const std::size_t end = SheetTransformParts::partRange(visibleCount_, part, partCount_).second;
            for (std::size_t position = stops[part]; position < end; ++position) {
                // The writes land anywhere in the storage: asked for well ahead, they do not hold up the next ones.
                if (position + writeAhead < end)
                    __builtin_prefetch(positions.get() + rows_.storageIndex(position + writeAhead), 1);
                positions[rows_.storageIndex(position)] = static_cast<std::uint32_t>(position);
            }
        });
        return positions;
    }

    // Hashes the rows at `positions` (positionsFrom) and keeps their numbers, reading them in storage order. With
    // `checksKeys`, where `positions` holds every row shown, also tells whether two keys share a hash
    // (hashesShared_), unless the keys are too many to be held at once.
    void hashInStorageOrder(const std::uint32_t* positions, bool checksKeys = false) {
        const SheetRows& storage = rows_.storage();
        const std::uint64_t told = toldHashBits();
        std::vector<HashedKeys> checked(ZuvaParallel::threadCount());
        std::atomic<bool> clashed = false;
        const std::size_t parts = ZuvaParallel::forRanges(
            storage.rowCount(), blockRows, [&](std::size_t part, std::size_t begin, std::size_t end) {
                std::string scratch;
                HashedKeys& keys = checked[part];
                storage.forEachRow(begin, end, [&](std::size_t stored, const SheetRowView& row) {
                    const std::uint32_t position = positions[stored];
                    if (stored + writeAhead < end && positions[stored + writeAhead] != notShown)
                        __builtin_prefetch(keys_.get() + positions[stored + writeAhead], 1);
                    if (position == notShown) return goesOnAt(stored, cancel_);
                    const std::string_view key = keyOf(row, scratch).second;
                    const std::uint64_t hash = keyHash(key);
                    keys_[position] = {hash, readsNumbers_ ? std::bit_cast<std::uint64_t>(numberOf(row)) : 0};
                    if (checksKeys && keys.clashes(hash & told, key)) clashed = true;
                    return goesOnAt(stored, cancel_);
                });
            });
        if (checksKeys)
            hashesShared_ = clashed ? std::optional(true) : HashedKeys::clashAmong(std::span(checked).first(parts));
    }

    // Groups rows shown in another order than stored, reading them where they are stored: each range of the storage
    // finds its groups in a table of its own, with the position each first appears at in order and the text shown
    // there, and counts its rows there, with their least and greatest numbers, each kept with the first position it
    // is met at in order (zeros of either sign are equal). Only sums can depend on the order the numbers come in:
    // whole numbers small enough that no partial sum rounds add up alike in any order, and are added up in the
    // ranges; once another number is met, every row keeps its range, its group in that table and its number at its
    // position, written together, and the rows the ranges passed before are read again for theirs. Once more than
    // rangeGroupLimit groups are found the ranges stop, and every row is hashed instead.
    void groupInStorageOrder() {
        const SheetRows& storage = rows_.storage();
        std::vector<std::size_t> starts(partCount_);
        for (std::size_t part = 0; part < partCount_; ++part)
            starts[part] = SheetTransformParts::partRange(visibleCount_, part, partCount_).first;
        const auto positions = positionsFrom(starts);
        const std::size_t stored = storage.rowCount();
        const std::size_t parts = SheetTransformParts::partCount(stored, rangeGroupLimit);
        const bool addsNumbers = readsNumbers_ && addsUp();
        // Every row's key is written once a sum depends on the order, or once the groups are too many: pages never
        // written cost nothing.
        if (addsNumbers) keys_ = newKeys();
        std::vector<std::size_t> keptFrom(parts);  // per range, where it began to keep its rows' numbers
        ranges_.resize(parts);
        firstSeen_.resize(parts);
        std::atomic<std::size_t> groupsFound = 0;
        SheetTransformParts::forEachTask(visibleCount_ > 0 ? parts : 0, [&](std::size_t part) {
            const std::pair<std::size_t, std::size_t> range = SheetTransformParts::partRange(stored, part, parts);
            const std::size_t begin = range.first, end = range.second;  // named, not bound: the rows' lambda takes them
            keptFrom[part] = end;
            GroupTable& groups = ranges_[part];
            groups.reserve(std::min(end - begin, rangeGroupLimit));
            std::vector<FirstSeen>& firsts = firstSeen_[part];
            std::string scratch;
            storage.forEachRow(begin, end, [&](std::size_t index, const SheetRowView& row) {
                const std::uint32_t position = positions[index];
                if (position == notShown) return true;
                if (manyGroups_.load(std::memory_order_relaxed)) return false;
                const auto [value, key] = keyOf(row, scratch);
                const std::uint64_t hash = keyHash(key);
                std::size_t group = groups.indexOf(key, hash);
                if (group != GroupTable::notFound) {
                    if (position < firsts[group].position) {
                        firsts[group].position = position;
                        firsts[group].display = value;
                    }
                } else if (groups.size() >= rangeGroupLimit ||
                           groupsFound.fetch_add(1, std::memory_order_relaxed) >= rangeGroupLimit) {
                    manyGroups_ = true;
                    return false;
                } else {
                    // Keys copied into the table side by side: a row's key compared with its group's would otherwise
                    // be read where that group's first row lies, anywhere in the storage.
                    groups.insert(key, value.empty(), key, value.empty(), hash);
                    group = groups.size() - 1;
                    firsts.push_back({position, value, position, position});
                }
                GroupBucket& bucket = groups.entries()[group].value;
                ++bucket.count;
                if (!readsNumbers_) return goesOnAt(index, cancel_);
                const double number = numberOf(row);
                if (!std::isnan(number)) {
                    ++bucket.numCount;
                    FirstSeen& first = firsts[group];
                    if (number < bucket.minVal || (number == bucket.minVal && position < first.leastAt)) {
                        bucket.minVal = number;
                        first.leastAt = position;
                    }
                    if (number > bucket.maxVal || (number == bucket.maxVal && position < first.greatestAt)) {
                        bucket.maxVal = number;
                        first.greatestAt = position;
                    }
                }
                if (!addsNumbers) return goesOnAt(index, cancel_);
                if (keptFrom[part] == end) {
                    if (!std::isnan(number) && !SheetWholeSum::exactFor(number, visibleCount_)) sumsInOrder_ = true;
                    if (!sumsInOrder_.load(std::memory_order_relaxed)) {
                        if (!std::isnan(number)) bucket.sum += number;
                        return goesOnAt(index, cancel_);
                    }
                    keptFrom[part] = index;
                }
                // A write anywhere in the rows shown: asked for well ahead, it does not hold up the reading.
                if (index + writeAhead < end && positions[index + writeAhead] != notShown)
                    __builtin_prefetch(keys_.get() + positions[index + writeAhead], 1);
                keys_[position] = {std::uint64_t{part} << 32 | group, std::bit_cast<std::uint64_t>(number)};
                return goesOnAt(index, cancel_);
            });
        });
        if (ZuvaCancellationToken::cancelled(cancel_)) return;
        if (manyGroups_) {
            makeKeys();
            hashInStorageOrder(positions.get(), true);
        } else if (sumsInOrder_) {
            keepNumbersBefore(keptFrom, positions.get());
        }
    }

    // Whether the aggregate adds numbers up.
    bool addsUp() const { return aggregate_ == SheetAggregateKind::sum || aggregate_ == SheetAggregateKind::average; }

    // A key per row, any keys before let go first. Its pages faulted in a range per thread, in order: faulted in by
    // scattered writes from every thread at once they cost several times more.
    void makeKeys() {
        keys_.reset();
        keys_ = newKeys();
        ZuvaParallel::forRanges(visibleCount_, blockRows, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::fill(keys_.get() + begin, keys_.get() + end, RowKey{});
        });
    }

    // Keeps the range, group and number of each row shown that the storage ranges (groupInStorageOrder) passed before
    // `keptFrom`, reading them again where they are stored.
    void keepNumbersBefore(const std::vector<std::size_t>& keptFrom, const std::uint32_t* positions) {
        const SheetRows& storage = rows_.storage();
        SheetTransformParts::forEachTask(ranges_.size(), [&](std::size_t part) {
            const std::size_t begin = SheetTransformParts::partRange(storage.rowCount(), part, ranges_.size()).first;
            const GroupTable& groups = ranges_[part];
            std::string scratch;
            storage.forEachRow(begin, keptFrom[part], [&](std::size_t index, const SheetRowView& row) {
                const std::uint32_t position = positions[index];
                if (position == notShown) return true;
                const std::string_view key = keyOf(row, scratch).second;
                keys_[position] = {std::uint64_t{part} << 32 | groups.indexOf(key, keyHash(key)),
                                   std::bit_cast<std::uint64_t>(numberOf(row))};
                return goesOnAt(index, cancel_);
            });
        });
    }

    // Merges the storage ranges' tables (groupInStorageOrder) into one whose groups stand in the order they first
    // appear, each shown by its text there, with their counts, their least and greatest numbers first met in order
    // and their sums of whole numbers; other sums are taken over the rows' numbers in order, as one pass adds them.
    void rankInStorageOrder(std::size_t limit, SheetPivotResult& result) {
        struct Found {
            std::uint32_t position, part, index;
        };
        std::vector<Found> found;
        for (std::size_t part = 0; part < firstSeen_.size(); ++part)
            for (std::size_t index = 0; index < firstSeen_[part].size(); ++index)
                found.push_back({firstSeen_[part][index].position, static_cast<std::uint32_t>(part),
                                 static_cast<std::uint32_t>(index)});
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.position < b.position; });
        GroupTable groups;
        std::vector<FirstSeen> extremes;  // per group of `groups`, where its least and greatest numbers are first met
        std::vector<std::vector<std::uint32_t>> merged(ranges_.size());  // per range, its groups' indices in `groups`
        for (std::size_t part = 0; part < ranges_.size(); ++part) merged[part].resize(ranges_[part].size());
        for (const Found& first : found) {
            // The merged table keeps views of the ranges' keys; they live as long as the grouping.
            const GroupTable::Entry& entry = ranges_[first.part].entries()[first.index];
            const FirstSeen& seen = firstSeen_[first.part][first.index];
            const std::uint64_t hash = keyHash(entry.key);
            std::size_t index = groups.indexOf(entry.key, hash);
            if (index == GroupTable::notFound) {
                groups.insert(entry.key, true,
                              seen.display.empty() ? SheetTransformEngine::emptyGroupKey : seen.display, true, hash) =
                    entry.value;
                extremes.push_back(seen);
                merged[first.part][first.index] = static_cast<std::uint32_t>(groups.size() - 1);
                continue;
            }
            merged[first.part][first.index] = static_cast<std::uint32_t>(index);
            GroupBucket& bucket = groups.entries()[index].value;
            FirstSeen& at = extremes[index];
            bucket.count += entry.value.count;
            bucket.numCount += entry.value.numCount;
            bucket.sum += entry.value.sum;
            if (entry.value.minVal < bucket.minVal ||
                (entry.value.minVal == bucket.minVal && seen.leastAt < at.leastAt)) {
                bucket.minVal = entry.value.minVal;
                at.leastAt = seen.leastAt;
            }
            if (entry.value.maxVal > bucket.maxVal ||
                (entry.value.maxVal == bucket.maxVal && seen.greatestAt < at.greatestAt)) {
                bucket.maxVal = entry.value.maxVal;
                at.greatestAt = seen.greatestAt;
            }
        }
        if (sumsInOrder_) {
            for (auto& entry : groups.entries()) entry.value.sum = 0;
            for (std::size_t position = 0; position < visibleCount_ && goesOnAt(position, cancel_); ++position) {
                const double number = numberAt(position);
                if (std::isnan(number)) continue;
                const std::uint64_t group = keys_[position].hash;
                groups.entries()[merged[group >> 32][static_cast<std::uint32_t>(group)]].value.sum += number;
            }
            throwIfCancelled(cancel_);
        }
        rankTable(groups, limit, result);
    }

    // Merges the ranges' tables into the first in the order of the ranges: groups keep the order in which they first
    // appear and the text first seen; counts, least and greatest values merge exactly, sums are taken again. Then
    // ranks them in that order.
    void rankMerged(std::size_t limit, SheetPivotResult& result) {
        GroupTable& groups = ranges_[0];
        std::vector<std::vector<std::uint32_t>> merged(partCount_);  // per range, its groups' indices in `groups`
        for (std::size_t part = 1; part < partCount_; ++part) {
            // The merged table keeps views of the other tables' keys; they all live as long as the grouping.
            for (const auto& entry : ranges_[part].entries()) {
                const std::uint64_t hash = keyHash(entry.key);
                std::size_t index = groups.indexOf(entry.key, hash);
                if (sums_) merged[part].push_back(static_cast<std::uint32_t>(index));
                if (index == GroupTable::notFound) {
                    groups.insert(entry.key, true, entry.display, true, hash) = entry.value;
                    if (sums_) merged[part].back() = static_cast<std::uint32_t>(groups.size() - 1);
                    continue;
                }
                GroupBucket& bucket = groups.entries()[index].value;
                bucket.count += entry.value.count;
                bucket.numCount += entry.value.numCount;
                bucket.minVal = std::min(bucket.minVal, entry.value.minVal);
                bucket.maxVal = std::max(bucket.maxVal, entry.value.maxVal);
            }
        }
        if (sums_) retakeSums(merged);
        rankTable(groups, limit, result);
    }

    // Ranks the groups of `groups`, whose totals add up in the order of its entries.
    void rankTable(const GroupTable& groups, std::size_t limit, SheetPivotResult& result) const {
        TopGroups<RankedGroup> top(limit);
        double base = 0, total = 0;
        for (const auto& entry : groups.entries()) {
            const RankedGroup group = ranked(entry);
            base += std::fabs(group.metric);
            total += group.metric;
            top.offer(group);
        }
        writeEntries(top.ranked(), base, result);
        result.grandTotalValue = total;
    }

    // A sum of the ranges' sums would round otherwise than one pass: each group's sum is taken again over the rows'
    // numbers in row order. `merged`: per range, where each of its groups went in the first range's table.
    void retakeSums(const std::vector<std::vector<std::uint32_t>>& merged) {
        GroupTable& groups = ranges_[0];
        for (auto& entry : groups.entries()) entry.value.sum = 0;
        for (std::size_t part = 0; part < partCount_; ++part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            for (std::size_t position = begin; position < end; ++position) {
                const double number = numberAt(position);
                if (std::isnan(number)) continue;
                const std::uint32_t local = rowGroups_[position];
                groups.entries()[part == 0 ? local : merged[part][local]].value.sum += number;
            }
        }
    }

    // The rows' positions sorted out into buckets by their key's hash, each bucket's in row order: bucket b's lie at
    // rows[begin(b), end(b)).
    struct Buckets {
        std::size_t count, parts;
        std::vector<std::size_t> starts;  // per bucket, then per range of rows: where its rows end
        std::unique_ptr<std::uint32_t[]> rows;
        std::size_t begin(std::size_t bucket) const { return bucket == 0 ? 0 : starts[bucket * parts - 1]; }
        std::size_t end(std::size_t bucket) const { return starts[(bucket + 1) * parts - 1]; }
    };
    Buckets sortIntoBuckets() const {
        const std::size_t forced = SheetTransformParts::forcedPartRows;
        Buckets buckets{
            std::max((visibleCount_ + bucketRows - 1) / bucketRows, forced ? partCount_ : ZuvaParallel::threadCount()),
            partCount_,
            {},
            {}};
        // The bucket of a hash, from its high bits (its low bits pick the slot within a table).
        const auto bucketOf = [count = buckets.count](std::uint64_t hash) { return ((hash >> 32) * count) >> 32; };
        // Each range of rows counts and then places its own, in counters of its own: the ranges' counters of a
        // bucket lie side by side in `starts`, and written there row by row they would share cache lines.
        buckets.starts.assign(partCount_ * buckets.count + 1, 0);
        std::vector<std::size_t>& starts = buckets.starts;
        SheetTransformParts::forEachTask(partCount_, [&](std::size_t part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            std::vector<std::size_t> counts(buckets.count, 0);
            for (std::size_t position = begin; position < end; ++position) ++counts[bucketOf(keys_[position].hash)];
            for (std::size_t bucket = 0; bucket < buckets.count; ++bucket)
                starts[bucket * partCount_ + part + 1] = counts[bucket];
        });
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        buckets.rows = std::make_unique_for_overwrite<std::uint32_t[]>(visibleCount_);
        SheetTransformParts::forEachTask(partCount_, [&](std::size_t part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            std::vector<std::size_t> next(buckets.count);
            for (std::size_t bucket = 0; bucket < buckets.count; ++bucket)
                next[bucket] = starts[bucket * partCount_ + part];
            for (std::size_t position = begin; position < end; ++position)
                buckets.rows[next[bucketOf(keys_[position].hash)]++] = static_cast<std::uint32_t>(position);
            for (std::size_t bucket = 0; bucket < buckets.count; ++bucket)
                starts[bucket * partCount_ + part] = next[bucket];
        });
        // `starts` moved on by a range: a bucket's rows now begin where its first range's ended.
        return buckets;
    }

    // Calls visit(positions, rows) for the rows at `positions` (each a row's position, as many as blockRows), fetched
    // together; stops once `cancel_` is cancelled.
    template <typename Visit>
    void visitRows(std::span<const std::uint32_t> positions, Visit&& visit) const {
        std::vector<std::uint32_t> stored;
        std::vector<SheetRowView> views;
        for (std::size_t from = 0; from < positions.size() && !ZuvaCancellationToken::cancelled(cancel_);
             from += blockRows) {
            const std::size_t count = std::min(positions.size() - from, blockRows);
            stored.resize(count);
            views.resize(count);
            for (std::size_t i = 0; i < count; ++i) stored[i] = rows_.storageIndex(positions[from + i]);
            rows_.storage().rowsAt(stored, views);
            visit(positions.subspan(from, count), std::span<const SheetRowView>(views));
        }
    }

    // A row's word once the buckets are grouped (rankBuckets): the first row of its group holds firstRow and the
    // group's row count, and its metric in place of its hash; every later row holds the position of its group's first.
    static constexpr std::uint64_t firstRow = std::uint64_t{1} << 63;

    // Groups each bucket by the hashes alone, reading no text (a bucket's rows lie scattered over all the rows), its
    // rows' numbers added up in row order. The texts are then read only for the groups' first rows whose metric may
    // rank (that reaches the limit-th best metric), and for every later row of a group beside its first, to check
    // that they share its key, unless hashing the rows told already (hashesShared_): if two keys share a hash, the
    // rows are grouped again by their texts (rankBucketsByText). The totals add up every group's metric in the order
    // the groups first appear.
    void rankBuckets(std::size_t limit, SheetPivotResult& result) {
        ranges_.clear();  // neither the ranges' tables nor the rows' groups are needed
        rowGroups_.reset();
        const std::uint64_t told = toldHashBits();
        std::vector<std::vector<double>> best;  // per bucket, its best `limit` metrics
        {
            const Buckets buckets = sortIntoBuckets();
            best.resize(buckets.count);
            struct Group {
                std::uint64_t hash;
                std::uint32_t first;
                GroupBucket stats;
            };
            // A bucket's groups and slots (near a megabyte), kept by its thread for its next bucket: freed, the heap
            // hands them back (SheetHeapPolicy), and every bucket faulted them in again 4 KB at a time.
            struct Room {
                std::vector<Group> groups;
                std::vector<std::uint32_t> slots;  // a group's index + 1
            };
            std::vector<Room> rooms(ZuvaParallel::threadCount());
            SheetTransformParts::forEachTask(buckets.count, [&](std::size_t thread, std::size_t bucket) {
                if (ZuvaCancellationToken::cancelled(cancel_)) return;
                const std::size_t begin = buckets.begin(bucket), end = buckets.end(bucket);
                std::vector<Group>& groups = rooms[thread].groups;
                groups.clear();
                groups.reserve(end - begin);
                const std::size_t mask = std::bit_ceil(std::max<std::size_t>(2 * (end - begin), 64)) - 1;
                std::vector<std::uint32_t>& slots = rooms[thread].slots;
                slots.assign(mask + 1, 0);
                constexpr std::size_t ahead = 16;
                for (std::size_t i = begin; i < end; ++i) {
                    if (i + ahead < end) __builtin_prefetch(&keys_[buckets.rows[i + ahead]], 1);
                    const std::uint32_t position = buckets.rows[i];
                    RowKey& row = keys_[position];
                    const std::uint64_t hash = row.hash & told;
                    std::size_t slot = hash & mask;
                    while (slots[slot] != 0 && groups[slots[slot] - 1].hash != hash) slot = (slot + 1) & mask;
                    if (slots[slot] == 0) {
                        groups.push_back({hash, position, {}});
                        slots[slot] = static_cast<std::uint32_t>(groups.size());
                    }
                    Group& group = groups[slots[slot] - 1];
                    // The row's number is read before its link is written in its place.
                    count(group.stats,
                          readsNumbers_ ? std::bit_cast<double>(row.word) : std::numeric_limits<double>::quiet_NaN());
                    if (group.first != position) row.word = group.first;
                }
                std::vector<double>& metrics = best[bucket];
                metrics.reserve(groups.size());
                for (const Group& group : groups) {
                    const double metric = metricOf(group.stats, aggregate_);
                    keys_[group.first] = {std::bit_cast<std::uint64_t>(metric), firstRow | group.stats.count};
                    metrics.push_back(metric);
                }
                if (metrics.size() > limit) {
                    std::nth_element(metrics.begin(), metrics.begin() + static_cast<std::ptrdiff_t>(limit),
                                     metrics.end(), std::greater<>());
                    metrics.resize(limit);
                    metrics.shrink_to_fit();
                }
            });
        }
        throwIfCancelled(cancel_);

        const bool shared = hashesShared_ ? *hashesShared_ : sharedHash();
        throwIfCancelled(cancel_);
        if (shared) {
            hashRows();
            rankBucketsByText(limit, result);
            return;
        }

        // Only a group whose metric reaches the limit-th best may rank.
        std::vector<double> metrics;
        for (const auto& bucket : best) metrics.insert(metrics.end(), bucket.begin(), bucket.end());
        best = {};
        double least = -std::numeric_limits<double>::infinity();
        if (limit > 0 && metrics.size() > limit) {
            std::nth_element(metrics.begin(), metrics.begin() + static_cast<std::ptrdiff_t>(limit - 1), metrics.end(),
                             std::greater<>());
            least = metrics[limit - 1];
        }
        metrics = {};
        std::vector<std::uint32_t> candidates;
        double base = 0, total = 0;
        totalFirstRows(limit, least, candidates, base, total);

        std::vector<std::vector<KeptGroup>> kept(ZuvaParallel::threadCount());  // per range of candidates
        ZuvaParallel::forRanges(
            candidates.size(), blockRows, [&](std::size_t part, std::size_t begin, std::size_t end) {
                TopGroups<KeptGroup> top(limit);
                std::string scratch;
                visitRows(std::span<const std::uint32_t>(candidates).subspan(begin, end - begin),
                          [&](std::span<const std::uint32_t> positions, std::span<const SheetRowView> views) {
                              for (std::size_t i = 0; i < positions.size(); ++i) {
                                  const auto [value, key] = keyOf(views[i], scratch);
                                  const RankedGroup group{key,
                                                          value.empty() ? SheetTransformEngine::emptyGroupKey : value,
                                                          static_cast<std::uint32_t>(keys_[positions[i]].word),
                                                          std::bit_cast<double>(keys_[positions[i]].hash)};
                                  if (top.keeps(group))
                                      top.offer({std::string(group.key), std::string(group.display), group.count,
                                                 group.metric});
                              }
                          });
                kept[part] = top.ranked();
            });
        throwIfCancelled(cancel_);
        TopGroups<RankedGroup> top(limit);
        for (const auto& part : kept)
            for (const KeptGroup& group : part) top.offer({group.key, group.display, group.count, group.metric});
        writeEntries(top.ranked(), base, result);
        result.grandTotalValue = total;
    }

    // Over the groups' first rows as rankBuckets leaves them, in row order: the sum of their metrics' absolute values
    // (`base`) and of their metrics (`total`), as one pass adds them, and with a `limit`, the positions of those whose
    // metric reaches `least`. Ranges of rows are read side by side; their sums stand for the one pass's only when they
    // are exact in any order (SheetWholeSum), else the metrics are added up again in row order.
    void totalFirstRows(std::size_t limit, double least, std::vector<std::uint32_t>& candidates, double& base,
                        double& total) const {
        struct Range {
            double base = 0, total = 0;
            SheetWholeSum whole;
            std::vector<std::uint32_t> candidates;
        };
        const auto addUp = [&](std::size_t begin, std::size_t end, Range& range, bool findsCandidates) {
            for (std::size_t position = begin; position < end; ++position) {
                if (!(keys_[position].word & firstRow)) continue;
                const double metric = std::bit_cast<double>(keys_[position].hash);
                range.base += std::fabs(metric);
                range.total += metric;
                range.whole.add(metric);
                if (findsCandidates && metric >= least)
                    range.candidates.push_back(static_cast<std::uint32_t>(position));
            }
        };
        std::vector<Range> ranges(partCount_);
        SheetTransformParts::forEachTask(partCount_, [&](std::size_t part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            addUp(begin, end, ranges[part], limit > 0);
        });
        SheetWholeSum whole;
        base = 0;
        total = 0;
        for (const Range& range : ranges) {
            whole.add(range.whole);
            base += range.base;
            total += range.total;
            candidates.insert(candidates.end(), range.candidates.begin(), range.candidates.end());
        }
        if (whole.exact()) return;
        Range inOrder;
        addUp(0, visibleCount_, inOrder, false);
        base = inOrder.base;
        total = inOrder.total;
    }

    // Whether a row after its group's first (linked as rankBuckets leaves them) holds another key than that first.
    bool sharedHash() const {
        std::atomic<bool> shared = false;
        SheetTransformParts::forEachTask(partCount_, [&](std::size_t part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            std::vector<std::uint32_t> later, first;  // where the rows are stored
            std::vector<SheetRowView> laterRows, firstRows;
            std::string laterScratch, firstScratch;
            const auto check = [&] {
                laterRows.resize(later.size());
                firstRows.resize(first.size());
                rows_.storage().rowsAt(later, laterRows);
                rows_.storage().rowsAt(first, firstRows);
                for (std::size_t i = 0; i < later.size(); ++i) {
                    // Texts alike hold one key; only texts that differ are made keys to be compared.
                    if (laterRows[i][groupIndex_] == firstRows[i][groupIndex_]) continue;
                    if (keyOf(laterRows[i], laterScratch).second != keyOf(firstRows[i], firstScratch).second)
                        shared = true;
                }
                later.clear();
                first.clear();
            };
            for (std::size_t position = begin; position < end && !shared && goesOnAt(position, cancel_); ++position) {
                const std::uint64_t link = keys_[position].word;
                if (link & firstRow) continue;
                later.push_back(rows_.storageIndex(position));
                first.push_back(rows_.storageIndex(static_cast<std::uint32_t>(link)));
                if (later.size() == blockRows) check();
            }
            if (!later.empty() && !shared) check();
        });
        return shared;
    }

    // Every row's key hashed again into `keys_`.
    void hashRows() {
        SheetTransformParts::forEachTask(partCount_, [&](std::size_t part) {
            const auto [begin, end] = SheetTransformParts::partRange(visibleCount_, part, partCount_);
            std::string scratch;
            rows_.forEachRow(begin, end, [&](std::size_t position, const SheetRowView& row) {
                keys_[position].hash = keyHash(keyOf(row, scratch).second);
                return goesOnAt(position, cancel_);
            });
        });
        throwIfCancelled(cancel_);
    }

    // Groups each bucket on its own by the keys' texts (a group keeps the text first seen, and its sum is taken in
    // row order). A bucket's best groups are kept with copies of their texts, and each group's metric at the row
    // where it first appears, so that the totals add up in that order, as one pass adds them; the bucket's table
    // then goes.
    void rankBucketsByText(std::size_t limit, SheetPivotResult& result) {
        const Buckets buckets = sortIntoBuckets();
        const auto firstOfGroup = std::make_unique<char[]>(visibleCount_);                 // zeroed
        const auto firstMetric = std::make_unique_for_overwrite<double[]>(visibleCount_);  // where firstOfGroup
        std::vector<std::vector<KeptGroup>> kept(buckets.count);  // per bucket, its best groups
        SheetTransformParts::forEachTask(buckets.count, [&](std::size_t bucket) {
            const std::size_t begin = buckets.begin(bucket), end = buckets.end(bucket);
            GroupTable groups;
            groups.reserve(end - begin);
            std::vector<std::uint32_t> firstAt;  // per group, the position it first appears at
            std::string scratch;
            visitRows(std::span<const std::uint32_t>(buckets.rows.get() + begin, end - begin),
                      [&](std::span<const std::uint32_t> positions, std::span<const SheetRowView> views) {
                          for (std::size_t i = 0; i < positions.size(); ++i) {
                              const auto [value, key] = keyOf(views[i], scratch);
                              if (add(groups, views[i], value, key, keys_[positions[i]].hash).isNew)
                                  firstAt.push_back(positions[i]);
                          }
                      });
            TopGroups<RankedGroup> top(limit);
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const RankedGroup group = ranked(groups.entries()[g]);
                firstOfGroup[firstAt[g]] = 1;
                firstMetric[firstAt[g]] = group.metric;
                top.offer(group);
            }
            for (const RankedGroup& group : top.ranked())
                kept[bucket].push_back({std::string(group.key), std::string(group.display), group.count, group.metric});
        });
        throwIfCancelled(cancel_);
        TopGroups<RankedGroup> top(limit);
        for (const auto& bucket : kept)
            for (const KeptGroup& group : bucket) top.offer({group.key, group.display, group.count, group.metric});
        double base = 0, total = 0;
        for (std::size_t position = 0; position < visibleCount_; ++position)
            if (firstOfGroup[position]) {
                base += std::fabs(firstMetric[position]);
                total += firstMetric[position];
            }
        writeEntries(top.ranked(), base, result);
        result.grandTotalValue = total;
    }

    const SheetOrderedRows rows_;
    const bool scattered_;  // whether rows are shown in another order than stored, or some hidden
    const std::size_t groupIndex_, valueIndex_;
    const SheetAggregateKind aggregate_;
    const bool readsNumbers_;  // a count needs no numbers
    const std::size_t visibleCount_, partCount_;
    const bool sums_;  // sums taken again in row order, the ranges' sums rounding otherwise
    const ZuvaCancellationToken* cancel_;
    Keys keys_;
    std::unique_ptr<std::uint32_t[]> rowGroups_;  // per row, its group's index in its range's table
    std::vector<GroupTable> ranges_;              // per range of rows, its groups
    // Read in storage order: per range of the storage, per group of its table, the position where the group first
    // appears in order and its trimmed text there.
    struct FirstSeen {
        std::uint32_t position;
        std::string_view display;
        std::uint32_t leastAt, greatestAt;  // where the group's least and greatest numbers are first met
    };
    std::vector<std::vector<FirstSeen>> firstSeen_;
    std::atomic<bool> manyGroups_ = false;
    std::atomic<bool> sumsInOrder_ = false;  // read in storage order, the sums are taken again in order
    // Whether two keys share a hash, where the rows' hashing could tell.
    std::optional<bool> hashesShared_;
};

// - Rewriting cells

// The rows with every cell (of the column `only` alone, when given) passed through `rewrite(cell, scratch)`, which
// returns the cell's new text (a view of the cell itself or of `scratch`). Chunks without a changed cell are
// shared with `rows`; a chunk with changes keeps its unchanged cells shared and holds only its changed ones anew. Once
// `cancel` is cancelled it stops and gives `rows` as they are: the caller throws.
template <typename Rewrite>
SheetRows rewriteCells(const SheetRows& rows, Rewrite&& rewrite, const ZuvaCancellationToken* cancel,
                       std::optional<std::size_t> only = std::nullopt) {
    const std::size_t columns = rows.columnCount();
    const std::size_t firstColumn = only.value_or(0), endColumn = only ? *only + 1 : columns;
    const std::vector<std::size_t>& starts = rows.chunkStarts();
    SheetRows result(columns);
    bool anyChanged = false;
    std::vector<std::string> scratch(columns);
    // Per column, its cells in the current chunk, kept from the column's first change in the chunk on.
    std::vector<std::shared_ptr<SheetColumnCells>> changedColumns(columns);
    std::shared_ptr<SheetRowSlab> slab;  // where finished columns are packed
    std::size_t chunk = 0;
    std::size_t chunkBegin = 0;

    const auto chunkEnd = [&] { return chunk + 1 < starts.size() ? starts[chunk + 1] : rows.rowCount(); };
    const auto finishChunk = [&] {
        std::vector<std::shared_ptr<const SheetColumnCells>> replaced(columns);
        for (std::size_t c = 0; c < columns; ++c)
            if (changedColumns[c]) {
                changedColumns[c]->pack(slab);
                replaced[c] = std::move(changedColumns[c]);
                changedColumns[c].reset();
            }
        result.appendChunkReplacingColumns(rows, chunk, std::move(replaced));
    };

    bool stopped = false;
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        if (!goesOnAt(index, cancel)) {
            stopped = true;
            return false;
        }
        while (index >= chunkEnd()) {
            finishChunk();
            ++chunk;
            chunkBegin = starts[chunk];
        }
        for (std::size_t c = firstColumn; c < endColumn; ++c) {
            const std::string_view cell = row[c];
            const std::string_view rewritten = rewrite(cell, scratch[c]);
            SheetColumnCells* cells = changedColumns[c].get();
            if (rewritten.data() == cell.data() && rewritten.size() == cell.size()) continue;
            if (!cells) {
                anyChanged = true;
                changedColumns[c] = SheetColumnCells::sparse(chunkEnd() - chunkBegin);
                cells = changedColumns[c].get();
            }
            cells->append(index - chunkBegin, rewritten);
        }
        return true;
    });
    if (!anyChanged || stopped) return rows;
    finishChunk();
    if (slab) slab->releaseUnused();
    return result;
}

// The same, with the rows split at chunk borders into ranges rewritten side by side; `rewriterFor(part)` gives
// each range a rewriter of its own (one may hold state, such as a regex matcher), so counts are kept per part.
// Throws SheetWorkCancelled once `cancel` is cancelled.
template <typename RewriterFor>
SheetRows rewriteCellsSideBySide(const SheetRows& rows, RewriterFor&& rewriterFor, const ZuvaCancellationToken* cancel,
                                 std::optional<std::size_t> only = std::nullopt) {
    const std::vector<std::size_t>& starts = rows.chunkStarts();
    if (starts.empty()) return rows;
    std::vector<SheetRows> parts(ZuvaParallel::threadCount());
    constexpr std::size_t chunksPerPart = 16;
    const std::size_t used = ZuvaParallel::forRanges(
        starts.size(), chunksPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            // The range shares the chunks, and so does its result where nothing changed; no list of its rows is
            // made (at 20M rows, 80 MB of fresh memory).
            SheetRows range(rows.columnCount());
            const std::vector<std::shared_ptr<const SheetColumnCells>> none(rows.columnCount());
            for (std::size_t chunk = begin; chunk < end; ++chunk) range.appendChunkReplacingColumns(rows, chunk, none);
            parts[part] = rewriteCells(range, rewriterFor(part), cancel, only);
        });
    throwIfCancelled(cancel);
    if (used == 1) return parts[0];
    SheetRows result(rows.columnCount());
    for (std::size_t part = 0; part < used; ++part) result.append(parts[part]);
    return result;
}

std::size_t sum(const std::vector<std::size_t>& counts) {
    return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

// A replacement template: literal text and capture-group references.
struct TemplatePiece {
    icu::UnicodeString literal;
    int group = -1;  // -1 for literal text
};

// "$n" is group n (further digits are taken while the number stays a group of the pattern), a backslash
// takes the next character literally, anything else is literal.
std::vector<TemplatePiece> parseTemplate(const icu::UnicodeString& text, int groupCount) {
    std::vector<TemplatePiece> pieces;
    icu::UnicodeString literal;
    const auto flush = [&] {
        if (!literal.isEmpty()) pieces.push_back({literal, -1});
        literal.remove();
    };
    const auto digit = [](UChar32 c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (c == '\\' && i < text.length()) {
            const UChar32 escaped = text.char32At(i);
            literal.append(escaped);
            i += U16_LENGTH(escaped);
        } else if (c == '$' && i < text.length() && digit(text.char32At(i)) >= 0) {
            int group = digit(text.char32At(i++));
            while (i < text.length() && digit(text.char32At(i)) >= 0 &&
                   group * 10 + digit(text.char32At(i)) <= groupCount)
                group = group * 10 + digit(text.char32At(i++));
            flush();
            pieces.push_back({{}, group});
        } else {
            literal.append(c);
        }
    }
    flush();
    return pieces;
}

// What every match of a pattern holds, read from its start: the characters before its first one with a meaning
// in the syntax (a leading "^" aside), less the last when a quantifier follows it. A cell without that text has no
// match and is passed over without the regex engine. None is known for a pattern with an alternative anywhere.
// `literal`: the pattern is that text alone, so a match is the text itself, found as bytes in well-formed UTF-8.
struct RequiredText {
    std::string text;  // UTF-8; empty: none known
    bool literal = false;
};

RequiredText requiredTextOf(const icu::UnicodeString& pattern) {
    const auto special = [](UChar32 c) { return c != 0 && c < 0x80 && std::strchr("\\^$.|?*+()[]{}", c) != nullptr; };
    const auto quantifier = [](UChar32 c) { return c == '?' || c == '*' || c == '+' || c == '{'; };
    RequiredText required;
    if (pattern.indexOf(u'|') >= 0) return required;
    const int32_t start = pattern.startsWith(u"^") ? 1 : 0;
    int32_t end = start;
    // U+FFFD also stands for every ill-formed byte of a cell, which holds no such bytes.
    while (end < pattern.length() && !special(pattern.char32At(end)) && pattern.char32At(end) != 0xFFFD)
        end += U16_LENGTH(pattern.char32At(end));
    int32_t kept = end;
    if (end < pattern.length() && quantifier(pattern.char32At(end)) && kept > start)
        kept = pattern.moveIndex32(kept, -1);
    pattern.tempSubStringBetween(start, kept).toUTF8String(required.text);
    required.literal = start == 0 && end == pattern.length() && kept == end && !required.text.empty();
    return required;
}

icu::UnicodeString utf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A pattern and its replacement template made ready for many cells: compiled once, each part of the rows matching
// with a matcher of its own (a matcher holds state; the compiled pattern is shared). A cell without the text every
// match holds is passed over; a literal pattern is replaced as bytes; any other match goes through the regex engine.
class RegexReplacement {
public:
    // What one part of the rows matches with, and how many matches it replaced.
    struct Part {
        std::unique_ptr<icu::RegexMatcher> matcher;
        icu::UnicodeString input, output;
        std::size_t replacements = 0;
    };

    // Throws SheetTransformError::invalidPattern for a pattern that does not compile.
    RegexReplacement(std::string_view pattern, std::string_view replacement) : pattern_(pattern) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        const icu::UnicodeString text = utf16(pattern);
        compiled_.reset(icu::RegexPattern::compile(text, 0, parseError, status));
        if (U_FAILURE(status) || !compiled_) throw SheetTransformError::invalidPattern(pattern);
        Part probe;
        prepare(probe);
        groupCount_ = probe.matcher->groupCount();
        pieces_ = parseTemplate(utf16(replacement), groupCount_);
        required_ = requiredTextOf(text);
        // A literal pattern has no groups: its replacement is the template with every "$0" the pattern itself.
        if (required_.literal)
            for (const auto& piece : pieces_) {
                if (piece.group < 0) piece.literal.toUTF8String(literalReplacement_);
                if (piece.group == 0) literalReplacement_ += required_.text;
            }
    }

    // Gives the part a matcher of its own. Throws as the constructor does.
    void prepare(Part& part) const {
        UErrorCode status = U_ZERO_ERROR;
        part.matcher.reset(compiled_->matcher(status));
        if (U_FAILURE(status) || !part.matcher) throw SheetTransformError::invalidPattern(pattern_);
    }

    // The cell with every match replaced (in `scratch`), or the cell itself when none matched; counts the matches.
    std::string_view replaceIn(std::string_view cell, Part& part, std::string& scratch) const {
        if (!required_.text.empty() && cell.find(required_.text) == std::string_view::npos) return cell;
        if (required_.literal && ZuvaUnicode::isValidUTF8(cell)) return replaceLiteral(cell, part, scratch);
        return replaceMatches(cell, part, scratch);
    }

private:
    // Matches of a literal pattern in well-formed text are its occurrences as bytes, leftmost first, none overlapping.
    std::string_view replaceLiteral(std::string_view cell, Part& part, std::string& scratch) const {
        scratch.clear();
        std::size_t from = 0;
        for (std::size_t at = cell.find(required_.text); at != std::string_view::npos;
             at = cell.find(required_.text, from)) {
            scratch.append(cell.substr(from, at - from)).append(literalReplacement_);
            from = at + required_.text.size();
            ++part.replacements;
        }
        scratch.append(cell.substr(from));
        return scratch;
    }

    // Every match the regex engine finds, replaced by the template with its groups filled in.
    std::string_view replaceMatches(std::string_view cell, Part& part, std::string& scratch) const {
        icu::UnicodeString& input = part.input;
        icu::UnicodeString& output = part.output;
        // Into the part's own buffer, as UnicodeString::fromUTF8 reads it, without a string made per cell.
        const auto length = static_cast<int32_t>(cell.size());
        UErrorCode convertStatus = U_ZERO_ERROR;
        int32_t converted = 0;
        u_strFromUTF8WithSub(input.getBuffer(length + 1), length + 1, &converted, cell.data(), length, 0xFFFD, nullptr,
                             &convertStatus);
        input.releaseBuffer(U_SUCCESS(convertStatus) ? converted : 0);
        if (U_FAILURE(convertStatus)) input = utf16(cell);
        icu::RegexMatcher& matcher = *part.matcher;
        matcher.reset(input);
        std::size_t matches = 0;
        int32_t copied = 0;
        output.remove();
        UErrorCode findStatus = U_ZERO_ERROR;
        while (matcher.find(findStatus) && U_SUCCESS(findStatus)) {
            UErrorCode groupStatus = U_ZERO_ERROR;
            const int32_t start = matcher.start(groupStatus);
            const int32_t end = matcher.end(groupStatus);
            output.append(input, copied, start - copied);
            for (const auto& piece : pieces_) {
                if (piece.group < 0) {
                    output.append(piece.literal);
                } else if (piece.group <= groupCount_) {
                    UErrorCode pieceStatus = U_ZERO_ERROR;
                    const int32_t from = matcher.start(piece.group, pieceStatus);
                    const int32_t to = matcher.end(piece.group, pieceStatus);
                    if (U_SUCCESS(pieceStatus) && from >= 0) output.append(input, from, to - from);
                }
            }
            copied = end;
            ++matches;
        }
        if (matches == 0) return cell;
        output.append(input, copied, input.length() - copied);
        part.replacements += matches;
        scratch.clear();
        output.toUTF8String(scratch);
        return scratch;
    }

    std::string pattern_;
    std::unique_ptr<icu::RegexPattern> compiled_;
    int groupCount_ = 0;
    std::vector<TemplatePiece> pieces_;
    RequiredText required_;
    std::string literalReplacement_;
};

}  // namespace

// - Analysis

SheetPivotResult SheetTransformEngine::computePivot(const std::vector<SheetColumnSchema>& columns,
                                                    const SheetRows& rows, const SheetPivotSpec& spec) {
    return computePivot(SheetStoreSnapshot{columns, rows, nullptr, 0}, spec);
}

SheetPivotResult SheetTransformEngine::computePivot(const SheetStoreSnapshot& snapshot, const SheetPivotSpec& spec,
                                                    const ZuvaCancellationToken* cancel) {
    const std::vector<SheetColumnSchema>& columns = snapshot.columns;
    SheetPivotResult result;
    result.aggregate = spec.aggregate;
    if (spec.groupByColumnIndex < 0 || static_cast<std::size_t>(spec.groupByColumnIndex) >= columns.size())
        return result;
    const auto groupIndex = static_cast<std::size_t>(spec.groupByColumnIndex);
    const auto valueIndex =
        static_cast<std::size_t>(std::clamp(spec.valueColumnIndex, 0, static_cast<int>(columns.size()) - 1));
    result.groupColumnName = columns[groupIndex].name;
    result.valueColumnName = columns[valueIndex].name;
    result.totalRowsProcessed = snapshot.visibleRowCount();
    PivotGrouping(snapshot, groupIndex, valueIndex, spec.aggregate, cancel)
        .rank(static_cast<std::size_t>(std::max(spec.topLimit, 0)), result);
    return result;
}

void SheetTransformEngine::narrowPivotHashesForTesting(unsigned bits) {
    pivotHashBits = bits;
}

// - Cleaning

SheetTransformEngine::TrimResult SheetTransformEngine::trimAllWhitespace(const SheetRows& rows,
                                                                         const ZuvaCancellationToken* cancel) {
    std::vector<std::size_t> changed(ZuvaParallel::threadCount());
    SheetRows trimmed = rewriteCellsSideBySide(
        rows,
        [&](std::size_t part) {
            return [&changed, part](std::string_view cell, std::string&) {
                const std::string_view result = ZuvaUnicode::trimmedView(cell);
                if (result.size() != cell.size()) ++changed[part];
                return result;
            };
        },
        cancel);
    return {std::move(trimmed), sum(changed)};
}

SheetTransformEngine::MojibakeRepairResult
SheetTransformEngine::repairTurkishMojibake(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                            const ZuvaCancellationToken* cancel) {
    // Every garbled text holds "Ã", "Ä" or "Å" (C3 83, C3 84, C3 85); the others are passed over unread.
    const auto mayBeGarbled = [](std::string_view text) {
        for (std::size_t at = text.find('\xC3'); at != std::string_view::npos; at = text.find('\xC3', at + 1))
            if (at + 1 < text.size() && text[at + 1] >= '\x83' && text[at + 1] <= '\x85') return true;
        return false;
    };
    std::size_t changed = 0;
    std::vector<SheetColumnSchema> repairedColumns = columns;
    for (auto& column : repairedColumns) {
        if (!mayBeGarbled(column.name)) continue;
        std::string repaired = DialectDetector::repairTurkishMojibake(column.name);
        if (repaired != column.name) {
            column.name = std::move(repaired);
            ++changed;
        }
    }
    std::vector<std::size_t> changedCells(ZuvaParallel::threadCount());
    SheetRows repairedRows = rewriteCellsSideBySide(
        rows,
        [&](std::size_t part) {
            return [&changedCells, &mayBeGarbled, part](std::string_view cell, std::string& scratch) {
                if (!mayBeGarbled(cell)) return cell;
                scratch = DialectDetector::repairTurkishMojibake(cell);
                if (scratch == cell) return cell;
                ++changedCells[part];
                return std::string_view(scratch);
            };
        },
        cancel);
    return {std::move(repairedColumns), std::move(repairedRows), changed + sum(changedCells)};
}

SheetTransformEngine::RowRemovalResult SheetTransformEngine::deduplicate(const SheetRows& rows,
                                                                         std::optional<int> byColumnIndex,
                                                                         const ZuvaCancellationToken* cancel) {
    const std::size_t columns = rows.columnCount();
    const bool byColumn = byColumnIndex && *byColumnIndex >= 0 && static_cast<std::size_t>(*byColumnIndex) < columns;
    const std::size_t keyColumn = byColumn ? static_cast<std::size_t>(*byColumnIndex) : 0;
    SheetTextTable<char> seen;
    std::vector<std::size_t> removed;
    std::string joined;
    std::string scratch;
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        std::string_view text;
        if (byColumn) {
            text = row[keyColumn];
        } else {
            // The cells joined by unit separators. Where a cell holds one itself, every unit separator in a cell is
            // doubled and the cells joined by a unit and a record separator: such a key holds more unit separators
            // than the plain keys, and no two rows that differ join alike (neither character takes part in
            // normalisation).
            joined.clear();
            for (std::size_t c = 0; c < columns; ++c) {
                if (c > 0) joined.push_back('\x1F');
                joined.append(row[c]);
            }
            const bool unitWithin = row.isOneText()
                                        ? row.text().find('\x1F') != std::string_view::npos
                                        : static_cast<std::size_t>(std::ranges::count(joined, '\x1F')) + 1 != columns;
            if (unitWithin) {
                joined.clear();
                for (std::size_t c = 0; c < columns; ++c) {
                    if (c > 0) joined.append("\x1F\x1E");
                    std::string_view cell = row[c];
                    for (std::size_t at; (at = cell.find('\x1F')) != std::string_view::npos; cell.remove_prefix(at + 1))
                        joined.append(cell.substr(0, at + 1)).push_back('\x1F');
                    joined.append(cell);
                }
            }
            text = joined;
        }
        const std::string_view key = SheetCellText::canonical(text, scratch);
        const std::uint64_t hash = SheetTextTable<char>::hashOf(key);
        if (seen.find(key, hash)) {
            removed.push_back(index);
        } else {
            const bool stable = byColumn && key.data() == text.data();
            seen.insert(key, stable, key, stable, hash);
        }
        return goesOnAt(index + 1, cancel);
    });
    throwIfCancelled(cancel);
    SheetRows kept = rows;
    kept.removeRows(removed);
    return {std::move(kept), std::move(removed)};
}

SheetTransformEngine::RowRemovalResult SheetTransformEngine::dropEmptyRows(const SheetRows& rows,
                                                                           const ZuvaCancellationToken* cancel) {
    std::vector<std::size_t> removed;
    rows.forEachRow([&](std::size_t index, const SheetRowView& row) {
        bool blank = true;
        for (std::size_t c = 0; c < row.size() && blank; ++c) blank = ZuvaUnicode::trimmedView(row[c]).empty();
        if (blank) removed.push_back(index);
        return goesOnAt(index + 1, cancel);
    });
    throwIfCancelled(cancel);
    SheetRows kept = rows;
    kept.removeRows(removed);
    return {std::move(kept), std::move(removed)};
}

SheetTransformEngine::RegexReplaceResult
SheetTransformEngine::regexReplace(const SheetRows& rows, std::string_view pattern, std::string_view replacement,
                                   std::optional<int> columnIndex, const ZuvaCancellationToken* cancel) {
    const RegexReplacement compiled(pattern, replacement);
    if (rows.empty()) return {rows, 0};
    const bool allColumns = !columnIndex.has_value();
    const bool oneColumn =
        columnIndex && *columnIndex >= 0 && static_cast<std::size_t>(*columnIndex) < rows.columnCount();
    if (!allColumns && !oneColumn) return {rows, 0};
    const auto only = oneColumn ? std::optional(static_cast<std::size_t>(*columnIndex)) : std::nullopt;

    std::vector<RegexReplacement::Part> parts(ZuvaParallel::threadCount());
    for (RegexReplacement::Part& part : parts) compiled.prepare(part);
    SheetRows replaced = rewriteCellsSideBySide(
        rows,
        [&](std::size_t part) {
            return [&, mine = &parts[part]](std::string_view cell, std::string& scratch) {
                return compiled.replaceIn(cell, *mine, scratch);
            };
        },
        cancel, only);
    std::size_t replacements = 0;
    for (const RegexReplacement::Part& part : parts) replacements += part.replacements;
    return {std::move(replaced), replacements};
}

}  // namespace zuva
