#pragma once
// SQLite's order of two stored values under the BINARY collation, as its sorter and its comparisons see them:
// NULL first, then numbers by value (an integer and a real compared exactly), then text byte by byte, a
// shorter text before a longer one that begins with it.
#include <cstdint>
#include <cstring>

#include "core/sqlite/SQLiteTypedCell.h"

namespace zuva::SheetSQLValueOrder {

// Negative, zero or positive as `a` sorts before, with or after `b`.
inline int compare(const SQLiteTypedCell& a, const SQLiteTypedCell& b) {
    using Kind = SQLiteTypedCell::Kind;
    const auto rank = [](Kind kind) { return kind == Kind::null ? 0 : kind == Kind::text ? 2 : 1; };
    if (rank(a.kind) != rank(b.kind)) return rank(a.kind) - rank(b.kind);
    switch (a.kind) {
        case Kind::null: return 0;
        case Kind::text: {
            const std::size_t common = std::min(a.text.size(), b.text.size());
            if (const int bytes = common ? std::memcmp(a.text.data(), b.text.data(), common) : 0) return bytes;
            return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
        }
        case Kind::integer:
        case Kind::real: {
            // A long double holds every 64-bit integer exactly, as in SQLite's own comparison.
            const long double x = a.kind == Kind::integer ? static_cast<long double>(a.integer) : a.real;
            const long double y = b.kind == Kind::integer ? static_cast<long double>(b.integer) : b.real;
            if (a.kind == Kind::integer && b.kind == Kind::integer)
                return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
    return 0;
}

}  // namespace zuva::SheetSQLValueOrder
