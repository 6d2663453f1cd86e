#pragma once
// A strict MAJOR.MINOR.PATCH version (no pre-release or build part) with bumping and the release policy
// that allows only single +1 steps and never a downgrade.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kit/release/ZuvaVersionBumpKind.h"

namespace zuva {

struct ZuvaSemVer {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    ZuvaSemVer() = default;
    // Components below 0 are stored as 0.
    ZuvaSemVer(std::int64_t major, std::int64_t minor, std::int64_t patch);

    // Surrounding white space and one leading "v"/"V" are allowed; none when the text is not three
    // non-negative decimal numbers joined by ".".
    static std::optional<ZuvaSemVer> parsing(std::string_view text);
    // The same, throwing ZuvaSemVerError::invalidFormat with the text unchanged.
    static ZuvaSemVer parse(std::string_view text);

    std::string description() const;  // "1.4.2"
    ZuvaSemVer bumped(ZuvaVersionBumpKind kind) const;
    // Throws ZuvaSemVerError when going from `from` to `to` is not the one step `kind` asks for.
    static void validateTransition(const ZuvaSemVer& from, const ZuvaSemVer& to, ZuvaVersionBumpKind kind);

    friend bool operator==(const ZuvaSemVer&, const ZuvaSemVer&) = default;
    friend std::strong_ordering operator<=>(const ZuvaSemVer&, const ZuvaSemVer&) = default;
};

// JSON {"major":…,"minor":…,"patch":…}; decoding keeps the numbers as they stand (no clamping).
void to_json(nlohmann::json& json, const ZuvaSemVer& version);
void from_json(const nlohmann::json& json, ZuvaSemVer& version);

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaSemVer> {
    std::size_t operator()(const zuva::ZuvaSemVer& version) const noexcept {
        std::size_t seed = 0;
        for (std::int64_t part : {version.major, version.minor, version.patch})
            seed ^= std::hash<std::int64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
