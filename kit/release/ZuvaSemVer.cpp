/*
 * Parses, prints, bumps and compares three-part versions, and checks that one version follows
 * another by the requested step. Text goes through parsing(), which returns none on failure;
 * parse() wraps it and throws instead. validateTransition() relies on bumped() for the one
 * permitted result and otherwise only decides which error describes the mismatch. Since JSON
 * decoding can store numbers that parsing would refuse, the arithmetic here copes with negative
 * and extreme components.
 */
#include "kit/release/ZuvaSemVer.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/release/ZuvaSemVerError.h"

namespace zuva {

namespace {

// Decimal digits with at most one leading sign, fitting a signed 64-bit integer, 0 or more.
std::optional<std::int64_t> component(std::string_view piece) {
    // The sign is taken off first because from_chars does not accept a sign for an unsigned
    // number.
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    // A sign alone or an empty piece, as in "1..2", is refused here.
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    // Too many digits for 64 unsigned bits, such as 99999999999999999999, are reported as an error
    // rather than wrapped.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    if (negative) {
        // "-0" is accepted as 0, while "-1" is refused.
        if (magnitude != 0) return std::nullopt;
        return 0;
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// Components can only be at the limit after decoding; stay there instead of overflowing.
std::int64_t plusOne(std::int64_t value) {
    return value == std::numeric_limits<std::int64_t>::max() ? value : value + 1;
}

// Decoded components may span the whole signed 64-bit range, so their difference can need more
// than 64 bits.
__int128 difference(std::int64_t to, std::int64_t from) {
    return static_cast<__int128>(to) - static_cast<__int128>(from);
}

}  // namespace

ZuvaSemVer::ZuvaSemVer(std::int64_t major, std::int64_t minor, std::int64_t patch)
    : major(std::max<std::int64_t>(major, 0)), minor(std::max<std::int64_t>(minor, 0)),
      patch(std::max<std::int64_t>(patch, 0)) {}

std::optional<ZuvaSemVer> ZuvaSemVer::parsing(std::string_view text) {
    std::string_view rest = ZuvaUnicode::trimmedView(text);
    if (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) rest.remove_prefix(1);
    std::int64_t parts[3];
    for (int index = 0; index < 3; ++index) {
        auto dot = rest.find('.');
        if ((index < 2) != (dot != std::string_view::npos)) return std::nullopt;
        auto value = component(rest.substr(0, dot));
        if (!value) return std::nullopt;
        parts[index] = *value;
        if (dot != std::string_view::npos) rest.remove_prefix(dot + 1);
    }
    return ZuvaSemVer(parts[0], parts[1], parts[2]);
}

ZuvaSemVer ZuvaSemVer::parse(std::string_view text) {
    if (auto version = parsing(text)) return *version;
    throw ZuvaSemVerError::invalidFormat(std::string(text));
}

std::string ZuvaSemVer::description() const {
    return ZuvaNumbers::integer(major) + "." + ZuvaNumbers::integer(minor) + "." + ZuvaNumbers::integer(patch);
}

ZuvaSemVer ZuvaSemVer::bumped(ZuvaVersionBumpKind kind) const {
    switch (kind) {
        case ZuvaVersionBumpKind::build: return *this;
        case ZuvaVersionBumpKind::patch: return ZuvaSemVer(major, minor, plusOne(patch));
        case ZuvaVersionBumpKind::minor: return ZuvaSemVer(major, plusOne(minor), 0);
        case ZuvaVersionBumpKind::major: return ZuvaSemVer(plusOne(major), 0, 0);
    }
    return *this;
}

// The order of the checks decides the error. From 1.4.2, 1.4.1 is a downgrade and 1.6.0 a
// multi-step jump. Both 1.5.1 and 2.5.0 reach the last throw, because no component moves by 2
// while those before it are equal. An unchanged version passes for a build bump.
void ZuvaSemVer::validateTransition(const ZuvaSemVer& from, const ZuvaSemVer& to, ZuvaVersionBumpKind kind) {
    if (to < from) throw ZuvaSemVerError::downgradeNotAllowed(from.description(), to.description());
    if (to == from.bumped(kind)) return;
    if (difference(to.major, from.major) >= 2 || (to.major == from.major && difference(to.minor, from.minor) >= 2) ||
        (to.major == from.major && to.minor == from.minor && difference(to.patch, from.patch) >= 2))
        throw ZuvaSemVerError::multiStepJumpBlocked(from.description(), to.description());
    throw ZuvaSemVerError::unexpectedBumpKind(kind, from.description(), to.description());
}

void to_json(nlohmann::json& json, const ZuvaSemVer& version) {
    json = nlohmann::json{{"major", version.major}, {"minor", version.minor}, {"patch", version.patch}};
}

void from_json(const nlohmann::json& json, ZuvaSemVer& version) {
    auto read = [&](const char* key) {
        const auto& value = json.at(key);
        // A float such as 1.0 is refused here, unlike build numbers in release records; a missing
        // key already throws in at().
        if (!value.is_number_integer())
            throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" is not an integer", &json);
        return value.get<std::int64_t>();
    };
    version.major = read("major");
    version.minor = read("minor");
    version.patch = read("patch");
}

}  // namespace zuva
