/*
 * Gives each transport error code a short sentence in English and Turkish. The constructor and
 * outside callers get the text from the same function, so an error and a bare code read alike.
 */
#include "kit/net/ZuvaHTTPError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {

// description() is static, so it can be called here before the base class is built.
ZuvaHTTPError::ZuvaHTTPError(ZuvaHTTPErrorCode code) : ZuvaCodedError(code, description(code)) {}

std::string ZuvaHTTPError::description(ZuvaHTTPErrorCode code) {
    switch (code) {
        case ZuvaHTTPErrorCode::cancelled: return zuvaText("The request was cancelled.", "İstek iptal edildi.");
        case ZuvaHTTPErrorCode::timedOut: return zuvaText("The request timed out.", "İstek zaman aşımına uğradı.");
        case ZuvaHTTPErrorCode::unsupportedURL: return zuvaText("Unsupported URL.", "Desteklenmeyen adres.");
        case ZuvaHTTPErrorCode::cannotFindHost:
            return zuvaText("A server with the specified hostname could not be found.",
                            "Belirtilen ada sahip bir sunucu bulunamadı.");
        case ZuvaHTTPErrorCode::cannotConnectToHost:
            return zuvaText("Could not connect to the server.", "Sunucuya bağlanılamadı.");
        case ZuvaHTTPErrorCode::networkConnectionLost:
            return zuvaText("The network connection was lost.", "Ağ bağlantısı koptu.");
        case ZuvaHTTPErrorCode::secureConnectionFailed:
            return zuvaText("A secure connection to the server could not be made.",
                            "Sunucuyla güvenli bağlantı kurulamadı.");
        case ZuvaHTTPErrorCode::tooManyRedirects:
            return zuvaText("Too many HTTP redirects.", "Çok fazla HTTP yönlendirmesi.");
        case ZuvaHTTPErrorCode::badServerResponse:
            return zuvaText("The server sent a reply that could not be read.", "Sunucunun yanıtı okunamadı.");
        // Leaves the switch instead of returning, so a value outside the enumerators gets the
        // general text too. Without a default label, compilers can warn when a new code has no
        // case.
        case ZuvaHTTPErrorCode::failed: break;
    }
    return zuvaText("The request failed.", "İstek başarısız oldu.");
}

}  // namespace zuva
