/*
 * Pairs an encoding error code with one fixed message in English or Turkish and keeps the debug
 * text apart from it.
 */
#include "kit/net/ZuvaEncodingError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {

ZuvaEncodingError::ZuvaEncodingError(ZuvaEncodingErrorCode code, std::string debugDescription)
    : ZuvaCodedError(code, zuvaText("The data couldn’t be written because it isn’t in the correct format.",
                                    "Veriler doğru biçimde olmadığı için yazılamadı.")),
      debugDescription_(std::move(debugDescription)) {}

}  // namespace zuva
