/*
 * Builds account errors and words them in English or Turkish. The factory functions pass a code
 * and its details to one constructor, which has describe compose the base class message at once.
 * The details are kept as well, so errorDescription can run describe again later for another
 * language.
 */
#include "kit/account/ZuvaCreditsError.h"

#include "kit/account/ZuvaCreditsAccountManager.h"

namespace zuva {

// The base class is initialised before the members, so describe reads payload before it is moved
// into payload_. Passing nullopt as the language leaves the choice to zuvaText.
ZuvaCreditsError::ZuvaCreditsError(ZuvaCreditsErrorCode code, std::optional<std::int64_t> availableMicros, int status,
                                   std::string payload)
    : ZuvaCodedError(code, describe(code, status, payload, std::nullopt)), availableMicros_(availableMicros),
      status_(status), payload_(std::move(payload)) {}

// The amount is only carried for callers to read; describe doesn't receive it, so it never shows
// in the text.
ZuvaCreditsError ZuvaCreditsError::insufficientCredits(std::optional<std::int64_t> availableMicros) {
    return ZuvaCreditsError(ZuvaCreditsErrorCode::insufficientCredits, availableMicros);
}

ZuvaCreditsError ZuvaCreditsError::serverError(int status, std::string message) {
    return ZuvaCreditsError(ZuvaCreditsErrorCode::serverError, std::nullopt, status, std::move(message));
}

// The message is shown as given, so the caller must pass it already worded for the user. Asking
// errorDescription for another language returns the same text.
ZuvaCreditsError ZuvaCreditsError::signInFailed(std::string message) {
    return ZuvaCreditsError(ZuvaCreditsErrorCode::signInFailed, std::nullopt, 0, std::move(message));
}

std::string ZuvaCreditsError::errorDescription(std::optional<ZuvaLanguage> language) const {
    return describe(code(), status_, payload_, language);
}

std::string ZuvaCreditsError::describe(ZuvaCreditsErrorCode code, int status, const std::string& payload,
                                       std::optional<ZuvaLanguage> language) {
    const std::string site(ZuvaCreditsAccountManager::portalHostName);
    switch (code) {
        case ZuvaCreditsErrorCode::insufficientCredits:
            return zuvaText("Insufficient Velquorix Credits. Top up at " + site +
                                " or switch to your own API key / local Ollama.",
                            "Velquorix Krediniz yetersiz. " + site +
                                " üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel Ollama'ya "
                                "geçebilirsiniz.",
                            {}, language);
        // The status leads and the server's text follows untranslated: status 503 with payload
        // "busy" gives "HTTP 503: busy".
        case ZuvaCreditsErrorCode::serverError: return "HTTP " + std::to_string(status) + ": " + payload;
        case ZuvaCreditsErrorCode::signInFailed: return payload;
        case ZuvaCreditsErrorCode::invalidGatewayURL:
            return zuvaText("Invalid Velquorix API gateway URL.", "Geçersiz Velquorix API geçit adresi.", {}, language);
        case ZuvaCreditsErrorCode::notSignedIn:
            return zuvaText("Connect your " + site + " account first to use Velquorix Credits.",
                            "Velquorix Kredisi kullanmak için önce " + site + " hesabınızı bağlayın.", {}, language);
        case ZuvaCreditsErrorCode::unauthorized:
            return zuvaText("Your Velquorix session expired. Please reconnect your " + site + " account.",
                            "Velquorix oturumunuzun süresi doldu. Lütfen " + site + " hesabınızı yeniden bağlayın.", {},
                            language);
        case ZuvaCreditsErrorCode::signInTimedOut:
            return zuvaText("Browser sign-in timed out. Please try connecting again.",
                            "Tarayıcı bağlantısı zaman aşımına uğradı. Lütfen yeniden bağlanmayı deneyin.", {},
                            language);
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enumeration. There is no default case, so compilers that check enum
        // switches can point out a code added without a text.
        case ZuvaCreditsErrorCode::signInCancelled: break;
    }
    return zuvaText("Sign-in was cancelled.", "Hesap bağlantısı iptal edildi.", {}, language);
}

}  // namespace zuva
