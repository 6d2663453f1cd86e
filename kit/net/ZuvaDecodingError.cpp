/*
 * Builds decoding errors whose code selects one of two localized messages, while the path and
 * debug description are stored separately and stay out of that text.
 */
#include "kit/net/ZuvaDecodingError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {
std::string message(ZuvaDecodingErrorCode code) {
    switch (code) {
        case ZuvaDecodingErrorCode::keyNotFound:
        case ZuvaDecodingErrorCode::valueNotFound:
            return zuvaText("The data couldn’t be read because it is missing.", "Veriler eksik olduğu için okunamadı.");
        case ZuvaDecodingErrorCode::typeMismatch:
        // Leaves the switch for the format message below, which also serves a code value that
        // matches no case.
        case ZuvaDecodingErrorCode::dataCorrupted: break;
    }
    return zuvaText("The data couldn’t be read because it isn’t in the correct format.",
                    "Veriler doğru biçimde olmadığı için okunamadı.");
}
}  // namespace

ZuvaDecodingError::ZuvaDecodingError(ZuvaDecodingErrorCode code, std::string path, std::string debugDescription)
    : ZuvaCodedError(code, message(code)), path_(std::move(path)), debugDescription_(std::move(debugDescription)) {}

}  // namespace zuva
