/*
 * Builds the errors for external programs: each factory fills the payload of its case, and the
 * constructor passes it through describe to give the base class its message. errorDescription runs
 * describe again on the stored payload, so both texts follow the same rules.
 */
#include "kit/process/ZuvaProcessError.h"

#include <utility>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

// The base class is initialised before the members, so describe reads name and stderrText before
// they are moved from.
ZuvaProcessError::ZuvaProcessError(ZuvaProcessErrorCode code, std::string name, std::int32_t exitCode,
                                   std::string stderrText)
    : ZuvaCodedError(code, describe(code, name, exitCode, stderrText)), name_(std::move(name)), exitCode_(exitCode),
      stderr_(std::move(stderrText)) {}

ZuvaProcessError ZuvaProcessError::binaryNotFound(std::string name) {
    return ZuvaProcessError(ZuvaProcessErrorCode::binaryNotFound, std::move(name), 0, {});
}

ZuvaProcessError ZuvaProcessError::nonZeroExit(std::int32_t code, std::string stderrText) {
    // Fields that a case does not use get fixed values, since operator== compares them all.
    return ZuvaProcessError(ZuvaProcessErrorCode::nonZeroExit, {}, code, std::move(stderrText));
}

ZuvaProcessError ZuvaProcessError::cancelled() {
    return ZuvaProcessError(ZuvaProcessErrorCode::cancelled, {}, 0, {});
}

std::string ZuvaProcessError::errorDescription() const {
    return describe(code(), name_, exitCode_, stderr_);
}

std::string ZuvaProcessError::describe(ZuvaProcessErrorCode code, const std::string& name, std::int32_t exitCode,
                                       const std::string& stderrText) {
    switch (code) {
        case ZuvaProcessErrorCode::binaryNotFound:
            return zuvaText("Required executable '" + name + "' was not found.",
                            "Gerekli '" + name + "' aracı bulunamadı.");
        case ZuvaProcessErrorCode::nonZeroExit: {
            // The program's own error text is preferred; nonZeroExit(2, "") has none and falls
            // back to "Process exited with code 2."
            std::string trimmed = ZuvaUnicode::trimmed(stderrText);
            if (!trimmed.empty()) return trimmed;
            return "Process exited with code " + ZuvaNumbers::integer(exitCode) + ".";
        }
        case ZuvaProcessErrorCode::cancelled: return zuvaText("Operation cancelled.", "İşlem iptal edildi.");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

}  // namespace zuva
