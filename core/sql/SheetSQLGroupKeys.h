#pragma once
// Keys of groups as SQLite's GROUP BY compares them (1 equals 1.0; NULL equals NULL), their hashes, and an index
// that finds a group's number by its key.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetTextHash.h"
#include "core/sql/SheetSQLValueOrder.h"
#include "core/sqlite/SQLiteTypedCell.h"

namespace zuva::SheetSQLGroupKeys {

using Key = std::span<const SQLiteTypedCell>;

// One value's part of a key's hash: a real equal to an integer hashes as that integer.
inline std::size_t valueHash(const SQLiteTypedCell& value) {
    if (value.kind == SQLiteTypedCell::Kind::integer) return std::hash<std::int64_t>()(value.integer);
    if (value.kind == SQLiteTypedCell::Kind::real) {
        // [-2^63, 2^63): -2^63 is an integer too.
        const bool whole = value.real == std::trunc(value.real) && value.real >= -0x1p63 && value.real < 0x1p63;
        return whole ? std::hash<std::int64_t>()(static_cast<std::int64_t>(value.real))
                     : std::hash<double>()(value.real);
    }
    if (value.kind == SQLiteTypedCell::Kind::text) return sheetTextHash(value.text);
    return 0x9E3779B9;  // NULL
}

// A key's hash from its values' ones, one after the other from 0.
inline std::size_t nextHash(std::size_t hash, std::size_t valueHash) {
    return hash * 0x100000001B3ULL ^ valueHash;
}

// Equal keys hash alike.
inline std::size_t hashOf(Key key) {
    std::size_t hash = 0;
    for (const SQLiteTypedCell& value : key) hash = nextHash(hash, valueHash(value));
    return hash;
}

// The hash spread over all its bits: an integer's hash is the integer itself.
inline std::size_t mixed(std::size_t hash) {
    return hash * 0x9E3779B97F4A7C15ULL;
}

inline bool sameKey(Key a, Key b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (SheetSQLValueOrder::compare(a[k], b[k]) != 0) return false;
    return true;
}

// Whether two keys that are the same hold the very same values: of one kind, and reals of the same bits (text or
// integers the same by value are).
inline bool identicalKey(Key a, Key b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].kind != b[k].kind) return false;
        if (a[k].kind == SQLiteTypedCell::Kind::real &&
            std::bit_cast<std::uint64_t>(a[k].real) != std::bit_cast<std::uint64_t>(b[k].real))
            return false;
    }
    return true;
}

// Group numbers found by their keys' hashes (open addressing); the caller holds the keys and says which group's
// key is the one looked for. A slot holds 32 bits of the hash, spread apart from mixed(): a caller that shares keys
// out by mixed()'s high bits (mergeGroups) gives one index keys whose mixed() high bits agree, which would all fall
// in one stretch of its slots.
class GroupIndex {
public:
    template <typename Matches>
    std::optional<std::uint32_t> find(std::size_t hash, Matches&& matches) const {
        if (slots_.empty()) return std::nullopt;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t slot = home(tag);; slot = (slot + 1) & (slots_.size() - 1)) {
            const Slot& at = slots_[slot];
            if (at.group == empty) return std::nullopt;
            if (at.tag == tag && matches(at.group)) return at.group;
        }
    }

    // Asks memory for where find(hash) looks first: a caller that knows the hashes it looks up next calls it some
    // lookups ahead, for the slots of many groups lie far beyond the caches.
    void prefetch(std::size_t hash) const {
        if (const Slot* table = slots_.data()) __builtin_prefetch(table + home(tagOf(hash)));
    }

    void add(std::size_t hash, std::uint32_t group) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place({tagOf(hash), group});
        ++used_;
    }

private:
    static constexpr std::uint32_t empty = UINT32_MAX;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t group = empty;
    };

    // Spread by another multiplier than mixed()'s.
    static std::uint32_t tagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(hash * 0xBF58476D1CE4E5B9ULL >> 32);
    }
    // The tag's high bits: fewer than 2^32 slots.
    std::size_t home(std::uint32_t tag) const { return tag >> shift_; }
    void place(const Slot& slot) {
        std::size_t at = home(slot.tag);
        while (slots_[at].group != empty) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
    }
    void grow() {
        std::vector<Slot, LargeBufferAllocator<Slot>> old(slots_.empty() ? 16 : slots_.size() * 2);
        old.swap(slots_);
        shift_ = 32 - std::countr_zero(slots_.size());
        constexpr std::size_t ahead = 16;
        for (std::size_t at = 0; at < old.size(); ++at) {
            if (at + ahead < old.size()) __builtin_prefetch(slots_.data() + home(old[at + ahead].tag), 1);
            if (old[at].group != empty) place(old[at]);
        }
    }

    std::vector<Slot, LargeBufferAllocator<Slot>> slots_;
    std::size_t used_ = 0;
    int shift_ = 32;
};

}  // namespace zuva::SheetSQLGroupKeys
