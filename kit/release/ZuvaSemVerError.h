/*
 * Defines one error type for both parsing and transition failures, told apart by its code.
 * Instances come from the static factories, which fix which of the stored values are filled. A
 * caller should look at the code before reading them, because one field serves as rejected text or
 * as starting version.
 */
#pragma once
// Why a version text did not parse or a version step breaks the release policy. The descriptions are
// English only.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaError.h"
#include "kit/release/ZuvaVersionBumpKind.h"

namespace zuva {

enum class ZuvaSemVerErrorCode { invalidFormat, downgradeNotAllowed, multiStepJumpBlocked, unexpectedBumpKind };

template <>
struct ZuvaEnumCases<ZuvaSemVerErrorCode> {
    // Each enumerator above has a row with its own name as text; a new one needs a row here too.
    static constexpr std::array cases{
        std::pair{ZuvaSemVerErrorCode::invalidFormat, std::string_view{"invalidFormat"}},
        std::pair{ZuvaSemVerErrorCode::downgradeNotAllowed, std::string_view{"downgradeNotAllowed"}},
        std::pair{ZuvaSemVerErrorCode::multiStepJumpBlocked, std::string_view{"multiStepJumpBlocked"}},
        std::pair{ZuvaSemVerErrorCode::unexpectedBumpKind, std::string_view{"unexpectedBumpKind"}},
    };
};

class ZuvaSemVerError : public ZuvaCodedError<ZuvaSemVerErrorCode> {
public:
    static ZuvaSemVerError invalidFormat(std::string text);
    static ZuvaSemVerError downgradeNotAllowed(std::string from, std::string to);
    static ZuvaSemVerError multiStepJumpBlocked(std::string from, std::string to);
    static ZuvaSemVerError unexpectedBumpKind(ZuvaVersionBumpKind expected, std::string from, std::string to);

    // invalidFormat: the text as passed. The other cases: the two versions' descriptions.
    const std::string& text() const noexcept { return from_; }
    // Returns the same field as text(), so after invalidFormat it holds the rejected text, not a
    // version.
    const std::string& from() const noexcept { return from_; }
    const std::string& to() const noexcept { return to_; }
    // Has a value only for unexpectedBumpKind.
    std::optional<ZuvaVersionBumpKind> expected() const noexcept { return expected_; }

    std::string errorDescription() const { return localizedDescription(); }

    // The message is left out because the factories derive it from the fields compared here.
    bool operator==(const ZuvaSemVerError& other) const {
        return code() == other.code() && from_ == other.from_ && to_ == other.to_ && expected_ == other.expected_;
    }

private:
    // Private, so that outside code has to use a factory.
    ZuvaSemVerError(ZuvaSemVerErrorCode code, std::string message, std::string from, std::string to,
                    std::optional<ZuvaVersionBumpKind> expected);

    std::string from_;
    std::string to_;
    std::optional<ZuvaVersionBumpKind> expected_;
};

}  // namespace zuva
