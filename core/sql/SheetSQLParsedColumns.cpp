/*
 * Packs one column's values in one chunk of rows into compact forms and keeps them in a
 * process-wide table for later queries. Numbers are squeezed into the narrowest integers that hold
 * them, and columns with few different values become one-byte codes into a list of those values.
 * Look-ups and insertions both derive a Key through sourcesOf before taking the mutex, then work
 * on State under it. State pairs a hash map with a usage list, one list node to each entry, and
 * weighs a running byte total against the caller's budget. Results go out as shared pointers, so a
 * query can go on using values the table has since dropped.
 */
#include "core/sql/SheetSQLParsedColumns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <list>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "core/model/SheetRowChunk.h"
#include "core/model/SheetScaledNumber.h"
#include "core/sql/SheetSQLGroupKeys.h"

namespace zuva {
namespace {

// What a column's cells in a chunk are read from, and how they are kept.
struct Key {
    const void* source = nullptr;  // the plain chunk
    // Null when the column's cells come from the plain chunk itself.
    const void* overlay = nullptr;
    // The row count is part of the key because a chunk can grow in place: an entry made at 100
    // rows is not found once the chunk has 101, and ages out instead.
    std::size_t rows = 0, column = 0;
    SheetColumnType type{};
    // Tells a Keys entry from a Numbers entry for the same cells. The stored pointer is untyped,
    // so this flag is what makes the cast in SheetSQLParsedColumns::find correct.
    bool keys = false;
    bool operator==(const Key&) const = default;
};

// Hashes the same fields that Key's equality compares, so equal keys get equal hashes; a field
// added to Key should be added here too, or keys differing only in it will collide.
struct KeyHash {
    std::size_t operator()(const Key& key) const {
        std::size_t hash = std::bit_cast<std::uintptr_t>(key.source);
        for (const std::size_t more : {std::bit_cast<std::uintptr_t>(key.overlay), key.rows, key.column,
                                       static_cast<std::size_t>(key.type), std::size_t{key.keys}})
            hash = (hash ^ more) * 0x100000001B3ULL;
        return hash;
    }
};

// The chunk and overlay the cells of `column` are read from, held weakly.
struct Sources {
    // Weak, so that an entry does not keep a chunk's memory alive after the sheet has let it go.
    std::weak_ptr<const SheetRowChunk> source;
    std::weak_ptr<const SheetColumnCells> overlay;
    Key key;
};

// The raw addresses go into the key for hashing, the weak pointers beside them to prove later that
// those addresses still mean the same objects.
Sources sourcesOf(const std::shared_ptr<const SheetRowChunk>& chunk, std::size_t column, SheetColumnType type,
                  bool keys) {
    Sources found;
    // Keyed by the base rather than the overlaid chunk, so a column without an overlay of its own
    // shares its entry with the base and with other chunks laid over that base.
    const std::shared_ptr<const SheetRowChunk>& plain = chunk->overlaid() ? chunk->base() : chunk;
    found.source = plain;
    found.key.source = plain.get();
    // The overlay list may be shorter than the columns or hold null for this one; either way the
    // cells are the base's.
    if (chunk->overlaid() && column < chunk->overlays().size() && chunk->overlays()[column]) {
        found.overlay = chunk->overlays()[column];
        found.key.overlay = chunk->overlays()[column].get();
    }
    found.key.rows = plain->rowCount();
    found.key.column = column;
    found.key.type = type;
    found.key.keys = keys;
    return found;
}

}  // namespace

// Replays the rows through Noted, so both ways of making Numbers end in the same form. `bits`
// needs a word for each element of `kinds`.
SheetSQLParsedColumns::Numbers SheetSQLParsedColumns::Numbers::of(std::span<const SQLiteTypedCell::Kind> kinds,
                                                                  std::vector<std::int64_t> bits) {
    Noted noted(kinds.size());
    for (std::size_t row = 0; row < kinds.size(); ++row) {
        SQLiteTypedCell value;
        value.kind = kinds[row];
        if (value.kind == SQLiteTypedCell::Kind::real)
            value.real = std::bit_cast<double>(bits[row]);
        else
            value.integer = bits[row];
        noted.note(row, value);
    }
    return noted.finish();
}

// Called by note() when a real does not fit the current divisor; kinds_ and bits_ of `row` must
// already be set. With 3.0 and 2.5 noted over 10 (30 and 25), a 0.25 moves the divisor to 100: the
// earlier rows become 300 and 250, and 25 is returned. The caller stores that result and widens
// the bounds with it.
std::int32_t SheetSQLParsedColumns::Numbers::Noted::rescaled(std::size_t row) {
    const double real = std::bit_cast<double>(bits_[row]);
    std::int32_t scaled = 0;
    for (++divisor_; divisor_ < divisors.size(); ++divisor_) {
        const double divisor = divisors[divisor_];
        if (!scaledExactly(real, divisor, scaled)) continue;
        // Bounds restart at 0, not at the first value, since rows of other kinds store 0 and must
        // fit the chosen width as well.
        scaledLeast_ = scaledMost_ = 0;
        bool exact = true;
        // Stops at the first earlier real that this divisor cannot hold. The half-rewritten scaled
        // forms do no harm: the next divisor writes them again, or none is left and they go
        // unread.
        for (std::size_t before = 0; before < row && exact; ++before) {
            if (kinds_[before] != SQLiteTypedCell::Kind::real) continue;
            exact = scaledExactly(std::bit_cast<double>(bits_[before]), divisor, scaled_[before]);
            scaledLeast_ = std::min<std::int64_t>(scaledLeast_, scaled_[before]);
            scaledMost_ = std::max<std::int64_t>(scaledMost_, scaled_[before]);
        }
        if (exact) return scaled;
    }
    // divisor_ now equals divisors.size(), which makes note() stop trying and finish() keep the
    // raw bits.
    return 0;
}

// Chooses the final form from what note() gathered. It may move bits_ away, so start() must come
// before the next note().
SheetSQLParsedColumns::Numbers SheetSQLParsedColumns::Numbers::Noted::finish() {
    using Kind = SQLiteTypedCell::Kind;
    Numbers numbers;
    // The last kind that was not NULL, or NULL when every row is; at() relies on it only when
    // `kinds` stays empty.
    numbers.kind = last_;
    if (!oneKind_) {
        numbers.kinds.assign(kinds_.begin(), kinds_.begin() + static_cast<std::ptrdiff_t>(rows_));
    } else if (nulls_) {
        // One bit a row, rounded up to whole words: 65 rows take 2 words, and row 70 is bit 6 of
        // word 1.
        numbers.nulls.resize((rows_ + 63) / 64);
        for (std::size_t row = 0; row < rows_; ++row)
            if (kinds_[row] == Kind::null) numbers.nulls[row / 64] |= std::uint64_t{1} << (row % 64);
    }
    // Reals (decimals of a few places) kept as integers they read back from exactly, over a divisor.
    const bool scaled = reals_ && !integers_ && divisor_ < divisors.size();
    bits_.resize(rows_);
    // Reals that no divisor holds, such as 1.0 / 3, or that share the column with integers. Each
    // word is then a real's bits or a plain integer, and the row's kind tells at() which.
    if (reals_ && !scaled) {
        numbers.wide = std::move(bits_);
        return numbers;
    }
    if (scaled) numbers.divisor = divisors[divisor_];
    const std::int64_t least = scaled ? scaledLeast_ : least_, most = scaled ? scaledMost_ : most_;
    const auto keep = [&](auto& into) {
        using Narrow = std::remove_reference_t<decltype(into[0])>;
        // The bounds settle the width before anything is written: a most of 120 fits one byte, 200
        // needs two, 40000 needs four.
        if (least < std::numeric_limits<Narrow>::min() || most > std::numeric_limits<Narrow>::max()) return false;
        into.resize(rows_);
        // The cast to 32 bits loses nothing, for the check above has already shown that every
        // number fits a type no wider than that.
        for (std::size_t row = 0; row < rows_; ++row)
            into[row] = static_cast<Narrow>(scaled ? scaled_[row] : static_cast<std::int32_t>(bits_[row]));
        return true;
    };
    // Tried narrowest first. Scaled reals are 32-bit, so narrow4 takes them at the latest and only
    // large integers reach `wide`; at() depends on this, as it divides by the divisor only when
    // `wide` is empty.
    if (!keep(numbers.narrow1) && !keep(numbers.narrow2) && !keep(numbers.narrow4)) numbers.wide = std::move(bits_);
    return numbers;
}

namespace {

// Keys of `values` (the `count` different ones, each once in the order first met) with their hashes, the texts held
// in the keys' own `texts`, which the values then point into; each vector made to its size at once, for a chunk's
// keys are many small blocks kept for long.
void holdValues(SheetSQLParsedColumns::Keys& keys, std::size_t count,
                const std::function<std::pair<SQLiteTypedCell, std::size_t>(std::size_t)>& valueOf) {
    // Until the last loop the values' texts still point into the caller's memory, which must
    // outlive this call.
    keys.values.reserve(count);
    keys.hashes.reserve(count);
    std::size_t textBytes = 0;
    for (std::size_t v = 0; v < count; ++v) {
        const auto [value, hash] = valueOf(v);
        keys.values.push_back(value);
        keys.hashes.push_back(hash);
        if (value.kind == SQLiteTypedCell::Kind::text) textBytes += value.text.size();
    }
    keys.texts.reserve(textBytes);
    for (const SQLiteTypedCell& value : keys.values)
        if (value.kind == SQLiteTypedCell::Kind::text) keys.texts += value.text;
    // Pointed into once every text is in, so that no append can move what they point at.
    std::size_t start = 0;
    for (SQLiteTypedCell& value : keys.values) {
        if (value.kind != SQLiteTypedCell::Kind::text) continue;
        // Only the length of the old view is used here. Texts "ab", "" and "cde" get the starts 0,
        // 2 and 2, in the order they were appended.
        value.text = std::string_view(keys.texts).substr(start, value.text.size());
        start += value.text.size();
    }
}

}  // namespace

std::shared_ptr<const SheetSQLParsedColumns::Keys>
SheetSQLParsedColumns::Keys::of(std::span<const SQLiteTypedCell> values) {
    // Each different value coded once, in the order first met: of one kind, the same bits, the same bytes.
    const auto made = std::make_shared<Keys>();
    Keys& keys = *made;
    keys.codes.resize(values.size());
    // Twice as many slots as values, so at least half stay free and the probing below must end.
    // The count has to be a power of two for the mask and the shift.
    constexpr std::size_t slots = 2 * mostValues, none = SIZE_MAX;
    std::array<std::size_t, slots> slot;
    slot.fill(none);
    std::array<std::size_t, mostValues> firstRow{}, hashOf{};
    std::size_t count = 0;
    for (std::size_t row = 0; row < values.size(); ++row) {
        const SQLiteTypedCell& value = values[row];
        const std::size_t hash = SheetSQLGroupKeys::valueHash(value);
        // Takes the top 9 bits of the mixed hash for the 512 slots.
        std::size_t at = SheetSQLGroupKeys::mixed(hash) >> (64 - std::countr_zero(slots));
        while (slot[at] != none &&
               !(hashOf[slot[at]] == hash && SQLiteTypedCell::identical(values[firstRow[slot[at]]], value)))
            at = (at + 1) & (slots - 1);
        if (slot[at] == none) {
            // A value past the 256th gives up on the whole chunk, since codes 0 to 255 are all a
            // byte can hold.
            if (count == mostValues) return nullptr;
            slot[at] = count;
            firstRow[count] = row;
            hashOf[count++] = hash;
        }
        // The slot holds the value's place, so rows a, b, a get the codes 0, 1, 0.
        keys.codes[row] = static_cast<std::uint8_t>(slot[at]);
    }
    holdValues(keys, count, [&](std::size_t v) { return std::pair(values[firstRow[v]], hashOf[v]); });
    return made;
}

// Compares numbers only and asks valueOf once for each different one, so two numbers standing for
// the same value would get two codes.
std::shared_ptr<const SheetSQLParsedColumns::Keys> SheetSQLParsedColumns::Keys::ofNumbered(
    std::span<const std::uint32_t> numbers,
    const std::function<std::pair<SQLiteTypedCell, std::size_t>(std::uint32_t)>& valueOf) {
    const auto made = std::make_shared<Keys>();
    Keys& keys = *made;
    keys.codes.resize(numbers.size());
    // Each number's code, found by the number (open addressing).
    constexpr std::size_t slots = 2 * mostValues;
    // Marks a free slot, so it cannot also serve as a row's number.
    constexpr std::uint32_t none = UINT32_MAX;
    std::array<std::uint32_t, slots> numberAt, codeAt;
    numberAt.fill(none);
    std::array<std::uint32_t, mostValues> numberOf;
    std::size_t count = 0;
    for (std::size_t row = 0; row < numbers.size(); ++row) {
        const std::uint32_t number = numbers[row];
        // The low 9 bits serve as the hash; numbers that run on from one another land in different
        // slots.
        std::size_t at = number & (slots - 1);
        while (numberAt[at] != none && numberAt[at] != number) at = (at + 1) & (slots - 1);
        if (numberAt[at] == none) {
            if (count == mostValues) return nullptr;
            numberAt[at] = number;
            codeAt[at] = static_cast<std::uint32_t>(count);
            numberOf[count++] = number;
        }
        keys.codes[row] = static_cast<std::uint8_t>(codeAt[at]);
    }
    holdValues(keys, count, [&](std::size_t v) { return valueOf(numberOf[v]); });
    return made;
}

// Its methods do not lock; the outer class holds `lock` around each call.
struct SheetSQLParsedColumns::State {
    struct Entry {
        std::weak_ptr<const SheetRowChunk> source;
        std::weak_ptr<const SheetColumnCells> overlay;
        std::shared_ptr<const void> values;
        std::size_t bytes = 0;
        std::list<Key>::iterator used;
    };

    // The entry of `key` when what it was made from still lives; dropped when not.
    std::shared_ptr<const void> find(const Sources& sources) {
        const auto found = entries.find(sources.key);
        if (found == entries.end()) return nullptr;
        const Entry& entry = found->second;
        // An address can be reused by a new chunk after the old one is freed, which would make the
        // keys equal. The old weak pointer has expired by then and yields null, so the stale entry
        // is not taken for the new chunk's.
        const bool alive = entry.source.lock().get() == sources.key.source &&
                           (!sources.key.overlay || entry.overlay.lock().get() == sources.key.overlay);
        if (!alive) {
            drop(found);
            return nullptr;
        }
        // Moves the list node to the most recent end without invalidating the iterator the entry
        // holds.
        usage.splice(usage.end(), usage, entry.used);
        return entry.values;
    }

    void keep(Sources sources, std::shared_ptr<const void> values, std::size_t valueBytes, std::size_t budget) {
        // An older entry under the same key goes first, so that its bytes are not counted twice.
        if (const auto old = entries.find(sources.key); old != entries.end()) drop(old);
        // Entries of chunks gone first (looked for once the entries have doubled since the last look), then the
        // least recently used.
        if (total + valueBytes > budget && entries.size() >= 2 * entriesAfterSweep) dropGone();
        while (total + valueBytes > budget && !usage.empty()) drop(entries.find(usage.front()));
        // The eviction loop also ends on an empty list, so values larger than the whole budget get
        // this far and are not stored.
        if (valueBytes > budget) return;
        usage.push_back(sources.key);
        try {
            entries.emplace(sources.key, Entry{std::move(sources.source), std::move(sources.overlay), std::move(values),
                                               valueBytes, std::prev(usage.end())});
        } catch (...) {
            // No use may outlive its entry: the eviction above would look the entry up.
            usage.pop_back();
            throw;
        }
        // Added only once the entry is in, so a throw above leaves the total as it was.
        total += valueBytes;
    }

    void dropGone() {
        for (auto at = entries.begin(); at != entries.end();)
            at = at->second.source.expired() || (at->first.overlay && at->second.overlay.expired()) ? drop(at)
                                                                                                    : std::next(at);
        // With 100 entries left, the next sweep within keep() waits for 200, which spreads the
        // cost of walking the whole map over many insertions.
        entriesAfterSweep = entries.size();
    }

    // Removes map entry, list node and byte count together. The list node goes first because its
    // iterator lives in the entry; the returned iterator lets dropGone() continue its walk.
    std::unordered_map<Key, Entry, KeyHash>::iterator drop(std::unordered_map<Key, Entry, KeyHash>::iterator at) {
        total -= at->second.bytes;
        usage.erase(at->second.used);
        return entries.erase(at);
    }

    mutable std::mutex lock;
    std::unordered_map<Key, Entry, KeyHash> entries;
    std::list<Key> usage;  // least recently used first
    std::size_t total = 0;
    std::size_t entriesAfterSweep = 0;
};

SheetSQLParsedColumns::SheetSQLParsedColumns() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, as the unique_ptr needs to delete it.
SheetSQLParsedColumns::~SheetSQLParsedColumns() = default;

SheetSQLParsedColumns& SheetSQLParsedColumns::shared() {
    // Never destroyed: work on other threads (the trim after a document is let go, a query) may still use it while
    // the program ends.
    static auto* table = new SheetSQLParsedColumns;
    return *table;
}

template <typename Values>
std::vector<std::shared_ptr<const Values>>
SheetSQLParsedColumns::find(std::span<const std::shared_ptr<const SheetRowChunk>> chunks, std::size_t column,
                            SheetColumnType type, bool keys) {
    // One lock for them all: the threads of a query look up a chunk's values each.
    std::vector<Sources> sources;
    sources.reserve(chunks.size());
    for (const auto& chunk : chunks) sources.push_back(sourcesOf(chunk, column, type, keys));
    std::vector<std::shared_ptr<const Values>> found(chunks.size());
    const std::lock_guard locked(state_->lock);
    for (std::size_t c = 0; c < chunks.size(); ++c)
        found[c] = std::static_pointer_cast<const Values>(state_->find(sources[c]));
    return found;
}

std::vector<std::shared_ptr<const SheetSQLParsedColumns::Numbers>>
SheetSQLParsedColumns::numbers(std::span<const std::shared_ptr<const SheetRowChunk>> chunks, std::size_t column,
                               SheetColumnType type) {
    return find<Numbers>(chunks, column, type, false);
}

std::vector<std::shared_ptr<const SheetSQLParsedColumns::Keys>>
SheetSQLParsedColumns::keys(std::span<const std::shared_ptr<const SheetRowChunk>> chunks, std::size_t column,
                            SheetColumnType type) {
    return find<Keys>(chunks, column, type, true);
}

// An element without numbers must have keys, for their size is read below; a chunk for which
// Keys::of gave null has to be left out. The budget is applied at each insertion, so later
// elements can push out earlier ones.
void SheetSQLParsedColumns::keep(std::span<const Made> made, std::size_t budgetBytes) {
    std::vector<Sources> sources;
    sources.reserve(made.size());
    for (const Made& values : made)
        sources.push_back(sourcesOf(values.chunk, values.column, values.type, !values.numbers));
    const std::lock_guard locked(state_->lock);
    for (std::size_t m = 0; m < made.size(); ++m) {
        if (made[m].numbers)
            state_->keep(std::move(sources[m]), made[m].numbers, made[m].numbers->bytes(), budgetBytes);
        else
            state_->keep(std::move(sources[m]), made[m].keys, made[m].keys->bytes(), budgetBytes);
    }
}

void SheetSQLParsedColumns::dropGone() {
    const std::lock_guard locked(state_->lock);
    state_->dropGone();
}

// Counts the values' contents as their own bytes() reports them, not the map's and list's
// overhead.
std::size_t SheetSQLParsedColumns::bytes() const {
    const std::lock_guard locked(state_->lock);
    return state_->total;
}

std::size_t SheetSQLParsedColumns::entryCount() const {
    const std::lock_guard locked(state_->lock);
    return state_->entries.size();
}

void SheetSQLParsedColumns::clear() {
    const std::lock_guard locked(state_->lock);
    // Map and list are emptied under the same lock, since eviction looks up each listed key in the
    // map.
    state_->entries.clear();
    state_->usage.clear();
    state_->total = state_->entriesAfterSweep = 0;
}

}  // namespace zuva
