#pragma once
// An insert-only hash table from text keys to values, for counting and grouping cells. Keys are views: a
// key that lives as long as the table (a view into the rows being read) is kept as a view, any other key is
// copied into the table's own storage. Entries stay in insertion order. Each slot keeps the low half of its key's
// hash beside the entry's index: a probe compares a key's text (which lies wherever its row does) only when those
// bits agree, and a growing table places its entries again without reading a key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/model/SheetTextHash.h"

namespace zuva {

template <typename Value>
class SheetTextTable {
public:
    struct Entry {
        std::string_view key;
        std::string_view display;  // the text first seen under this key
        Value value{};
    };

    static std::uint64_t hashOf(std::string_view text) { return sheetTextHash(text); }

    std::size_t size() const { return entries_.size(); }
    std::vector<Entry>& entries() { return entries_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // Room for `count` entries without moving them; memory is only touched as entries are added.
    void reserve(std::size_t count) { entries_.reserve(count); }

    // `hash` is hashOf(key).
    Value* find(std::string_view key, std::uint64_t hash) {
        const std::size_t index = indexOf(key, hash);
        return index == notFound ? nullptr : &entries_[index].value;
    }
    // The index of the key's entry, or notFound. Only reads: threads may look up at once.
    static constexpr std::size_t notFound = SIZE_MAX;
    std::size_t indexOf(std::string_view key, std::uint64_t hash) const {
        if (slots_.empty()) return notFound;
        const auto tag = static_cast<std::uint32_t>(hash);
        for (std::size_t slot = tag & mask_;; slot = (slot + 1) & mask_) {
            const std::uint64_t held = slots_[slot];
            if (held == 0) return notFound;
            const auto index = static_cast<std::uint32_t>(held);
            if (static_cast<std::uint32_t>(held >> 32) == tag && entries_[index - 1].key == key) return index - 1;
        }
    }

    // Ask for what a lookup of a key of hash `hash` reads to be brought into the cache ahead of it, for a reader of
    // many keys whose table does not fit in the cache: the slot it probes first; the entry that slot names (read
    // once the slot is in); the key of that entry (once the entry is in).
    void prefetchSlot(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::uint32_t>(hash) & mask_]);
    }
    void prefetchEntry(std::uint64_t hash) const {
        if (const Entry* entry = firstCandidate(hash)) __builtin_prefetch(entry);
    }
    void prefetchKey(std::uint64_t hash) const {
        if (const Entry* entry = firstCandidate(hash)) __builtin_prefetch(entry->key.data());
    }

    // Adds a key that find() did not find. Keys and displays that are not `stable` are copied.
    Value& insert(std::string_view key, bool keyStable, std::string_view display, bool displayStable,
                  std::uint64_t hash) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::string_view storedKey = keyStable ? key : store(key);
        const std::string_view storedDisplay = display.data() == key.data() && display.size() == key.size()
                                                   ? storedKey
                                                   : (displayStable ? display : store(display));
        entries_.push_back(Entry{storedKey, storedDisplay, Value{}});
        place(std::uint64_t{static_cast<std::uint32_t>(hash)} << 32 | entries_.size());
        return entries_.back().value;
    }

private:
    // The entry in the slot a lookup of `hash` probes first, if its hash agrees.
    const Entry* firstCandidate(std::uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        const auto tag = static_cast<std::uint32_t>(hash);
        const std::uint64_t held = slots_[tag & mask_];
        if (held == 0 || static_cast<std::uint32_t>(held >> 32) != tag) return nullptr;
        return &entries_[static_cast<std::uint32_t>(held) - 1];
    }

    // `held`: the hash's low half above, the entry's index + 1 below; the low half picks the slot.
    void place(std::uint64_t held) {
        std::size_t slot = (held >> 32) & mask_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        slots_[slot] = held;
    }

    void grow() {
        std::vector<std::uint64_t> old(slots_.empty() ? 64 : slots_.size() * 2, 0);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const std::uint64_t held : old)
            if (held != 0) place(held);
    }

    std::string_view store(std::string_view text) {
        static constexpr std::size_t blockBytes = std::size_t{1} << 20;
        if (text.size() > blockBytes / 4) {
            large_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(large_.back().get(), text.data(), text.size());
            return {large_.back().get(), text.size()};
        }
        if (blocks_.empty() || blockUsed_ + text.size() > blockBytes) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockBytes));
            blockUsed_ = 0;
        }
        char* target = blocks_.back().get() + blockUsed_;
        if (!text.empty()) std::memcpy(target, text.data(), text.size());
        blockUsed_ += text.size();
        return {target, text.size()};
    }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;  // small texts, packed
    std::vector<std::unique_ptr<char[]>> large_;   // one allocation each
    std::size_t blockUsed_ = 0;
};

}  // namespace zuva
