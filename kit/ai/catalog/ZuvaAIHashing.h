#pragma once
// Hashing of the catalog's records over all their fields in declaration order, consistent with their
// equality: numbers hash by value (0 and -0 alike), an absent optional differs from every present value.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zuva::ZuvaAIHashing {

inline void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline std::size_t hashOf(double value) {
    return std::hash<double>{}(value == 0 ? 0.0 : value);
}
inline std::size_t hashOf(bool value) {
    return value ? 1231 : 1237;
}
inline std::size_t hashOf(std::int64_t value) {
    return std::hash<std::int64_t>{}(value);
}
inline std::size_t hashOf(const std::string& value) {
    return std::hash<std::string>{}(value);
}
template <typename T>
std::size_t hashOf(const std::vector<T>& values);
template <typename T>
std::size_t hashOf(const std::optional<T>& value);
// A nested record: its own std::hash.
template <typename T>
std::size_t hashOf(const T& record) {
    return std::hash<T>{}(record);
}

template <typename T>
std::size_t hashOf(const std::vector<T>& values) {
    std::size_t seed = values.size();
    for (const auto& value : values) mix(seed, hashOf(value));
    return seed;
}

template <typename T>
std::size_t hashOf(const std::optional<T>& value) {
    if (!value) return 0x5bd1e995;
    std::size_t seed = 1;
    mix(seed, hashOf(*value));
    return seed;
}

template <typename... Fields>
std::size_t fields(const Fields&... values) {
    std::size_t seed = 0;
    (mix(seed, hashOf(values)), ...);
    return seed;
}

}  // namespace zuva::ZuvaAIHashing
