/*
 * Builds the four kinds of version error, each through its own factory, which composes the English
 * message and keeps the values it mentions as separate fields. The factories then call the private
 * constructor, so code, message and fields agree.
 */
#include "kit/release/ZuvaSemVerError.h"

namespace zuva {

ZuvaSemVerError::ZuvaSemVerError(ZuvaSemVerErrorCode code, std::string message, std::string from, std::string to,
                                 std::optional<ZuvaVersionBumpKind> expected)
    : ZuvaCodedError(code, std::move(message)), from_(std::move(from)), to_(std::move(to)), expected_(expected) {}

ZuvaSemVerError ZuvaSemVerError::invalidFormat(std::string text) {
    // The message is composed first, because the next statement moves `text` away; the other
    // factories keep the same order.
    std::string message = "Invalid SemVer 2.0.0 string: '" + text + "' (expected MAJOR.MINOR.PATCH).";
    // The rejected text goes into the `from` slot and `to` stays empty, since there is no second
    // version.
    return ZuvaSemVerError(ZuvaSemVerErrorCode::invalidFormat, std::move(message), std::move(text), {}, std::nullopt);
}

ZuvaSemVerError ZuvaSemVerError::downgradeNotAllowed(std::string from, std::string to) {
    std::string message = "Version downgrade blocked: " + from + " -> " + to + ".";
    return ZuvaSemVerError(ZuvaSemVerErrorCode::downgradeNotAllowed, std::move(message), std::move(from), std::move(to),
                           std::nullopt);
}

ZuvaSemVerError ZuvaSemVerError::multiStepJumpBlocked(std::string from, std::string to) {
    std::string message = "Multi-step version jump blocked by Velquorix policy: " + from + " -> " + to +
                          ". Only +1 increments are permitted.";
    return ZuvaSemVerError(ZuvaSemVerErrorCode::multiStepJumpBlocked, std::move(message), std::move(from),
                           std::move(to), std::nullopt);
}

ZuvaSemVerError ZuvaSemVerError::unexpectedBumpKind(ZuvaVersionBumpKind expected, std::string from, std::string to) {
    std::string message = "Transition " + from + " -> " + to + " does not match requested '" +
                          std::string(rawValue(expected)) + "' bump.";
    // The only factory that fills `expected`; the others pass nullopt.
    return ZuvaSemVerError(ZuvaSemVerErrorCode::unexpectedBumpKind, std::move(message), std::move(from), std::move(to),
                           expected);
}

}  // namespace zuva
