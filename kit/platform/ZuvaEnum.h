#pragma once
// One pattern for enumerations with raw values: specialise ZuvaEnumCases<E> with a constexpr array `cases`
// of {case, raw value} pairs in declaration order; allCases, rawValue and enumFromRaw work from it.
//
//   template <> struct ZuvaEnumCases<SheetFormatKind> {
//       static constexpr std::array cases{std::pair{SheetFormatKind::csv, std::string_view{"csv"}}, ...};
//   };
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace zuva {

template <typename E>
struct ZuvaEnumCases;

template <typename E>
constexpr auto allCases() {
    constexpr auto& table = ZuvaEnumCases<E>::cases;
    std::array<E, table.size()> result{};
    for (std::size_t i = 0; i < table.size(); ++i) result[i] = table[i].first;
    return result;
}

template <typename E>
constexpr auto rawValue(E value) {
    for (const auto& [item, raw] : ZuvaEnumCases<E>::cases)
        if (item == value) return raw;
    return ZuvaEnumCases<E>::cases[0].second;  // unreachable for a complete table
}

template <typename E, typename Raw>
constexpr std::optional<E> enumFromRaw(const Raw& raw) {
    for (const auto& [item, candidate] : ZuvaEnumCases<E>::cases)
        if (candidate == raw) return item;
    return std::nullopt;
}

// Position of a case in declaration order.
template <typename E>
constexpr std::size_t caseIndex(E value) {
    const auto& table = ZuvaEnumCases<E>::cases;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].first == value) return i;
    return table.size();
}

}  // namespace zuva
