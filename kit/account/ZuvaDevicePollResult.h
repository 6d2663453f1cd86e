#pragma once
// The answer to one poll of a device-code sign-in. On `approved` the token has already been stored.
#include <string>

namespace zuva {

struct ZuvaDevicePollResult {
    enum class Kind { approved, pending, slowDown, denied, expired };

    Kind kind = Kind::pending;
    std::string token;  // approved only

    static ZuvaDevicePollResult approved(std::string token) { return {Kind::approved, std::move(token)}; }
    static ZuvaDevicePollResult pending() { return {Kind::pending, {}}; }
    static ZuvaDevicePollResult slowDown() { return {Kind::slowDown, {}}; }
    static ZuvaDevicePollResult denied() { return {Kind::denied, {}}; }
    static ZuvaDevicePollResult expired() { return {Kind::expired, {}}; }

    bool operator==(const ZuvaDevicePollResult&) const = default;
};

}  // namespace zuva
