#pragma once
// Transport failures of the HTTP client: no reply could be had. Replies with any status are not errors.
#include <string>

#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class ZuvaHTTPErrorCode {
    cancelled,
    timedOut,
    unsupportedURL,
    cannotFindHost,
    cannotConnectToHost,
    networkConnectionLost,
    secureConnectionFailed,
    tooManyRedirects,
    badServerResponse,
    failed,
};

class ZuvaHTTPError : public ZuvaCodedError<ZuvaHTTPErrorCode> {
public:
    explicit ZuvaHTTPError(ZuvaHTTPErrorCode code);
    // The short readable text of a code, in the current language.
    static std::string description(ZuvaHTTPErrorCode code);
};

}  // namespace zuva
