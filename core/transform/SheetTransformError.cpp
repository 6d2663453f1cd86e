/*
 * Puts the rejected pattern, quoted, into an English and a Turkish sentence for the error's
 * message.
 */
#include "core/transform/SheetTransformError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {

SheetTransformError SheetTransformError::invalidPattern(std::string_view pattern) {
    // Copies the view, so the error keeps no reference to the caller's text.
    const std::string quoted = "“" + std::string(pattern) + "”";
    return SheetTransformError(
        SheetTransformErrorCode::invalidPattern,
        zuvaText("The regular expression " + quoted + " is not valid.", quoted + " geçerli bir düzenli ifade değil."));
}

}  // namespace zuva
