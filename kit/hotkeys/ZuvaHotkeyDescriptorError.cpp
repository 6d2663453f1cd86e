/*
 * Pairs each decoding error code with a localized message and hands both to the base class; the
 * key is kept for the caller and doesn't appear in the text.
 */
#include "kit/hotkeys/ZuvaHotkeyDescriptorError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

std::string describe(ZuvaHotkeyDescriptorErrorCode code) {
    switch (code) {
        case ZuvaHotkeyDescriptorErrorCode::keyNotFound:
            return zuvaText("The data couldn’t be read because it is missing.", "Veri eksik olduğundan okunamadı.");
        // Leaves the switch for the final return, which also answers for a value outside the
        // enumeration.
        case ZuvaHotkeyDescriptorErrorCode::typeMismatch: break;
    }
    return zuvaText("The data couldn’t be read because it isn’t in the correct format.",
                    "Veri doğru biçimde olmadığından okunamadı.");
}

}  // namespace

ZuvaHotkeyDescriptorError::ZuvaHotkeyDescriptorError(ZuvaHotkeyDescriptorErrorCode code, std::string key)
    : ZuvaCodedError<ZuvaHotkeyDescriptorErrorCode>(code, describe(code)), key_(std::move(key)) {}

}  // namespace zuva
