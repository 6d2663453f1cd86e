#pragma once
// A column's identity: given once, when the column comes into a sheet, and kept through renames, repairs, moves,
// undo and redo. Filter rules, the sort and every choice of a column follow it from one set of columns to the
// next. Never written to a file or sent anywhere: a column's place there is its position. Zero is no identity.
#include <cstdint>

namespace zuva {

struct SheetColumnId {
    std::uint64_t value = 0;

    SheetColumnId() = default;
    // Explicit, so that no number in a list of a rule's or a sort's fields is taken for an identity.
    explicit SheetColumnId(std::uint64_t given) : value(given) {}

    // A new identity, never given before in this process. Safe on any thread.
    static SheetColumnId fresh();

    explicit operator bool() const { return value != 0; }
    bool operator==(const SheetColumnId&) const = default;
};

}  // namespace zuva
