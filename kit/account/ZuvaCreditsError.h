/*
 * Defines an error that can be built only through named factories, because its constructor is
 * private. Each factory fills the details its code needs and leaves the rest at their defaults, so
 * readers should look at the code before using a detail.
 */
#pragma once
// The error of the account subsystem. The message (what()) is the description in the language current when
// the error was made; errorDescription gives it in any language.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/platform/ZuvaError.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

enum class ZuvaCreditsErrorCode {
    insufficientCredits,
    serverError,
    signInFailed,
    invalidGatewayURL,
    notSignedIn,
    unauthorized,
    signInTimedOut,
    signInCancelled,
};

class ZuvaCreditsError : public ZuvaCodedError<ZuvaCreditsErrorCode> {
public:
    // Pass nullopt when the remaining balance is unknown; the accessor then returns nullopt too.
    static ZuvaCreditsError insufficientCredits(std::optional<std::int64_t> availableMicros);
    static ZuvaCreditsError serverError(int status, std::string message);
    static ZuvaCreditsError signInFailed(std::string message);
    static ZuvaCreditsError invalidGatewayURL() { return ZuvaCreditsError(ZuvaCreditsErrorCode::invalidGatewayURL); }
    static ZuvaCreditsError notSignedIn() { return ZuvaCreditsError(ZuvaCreditsErrorCode::notSignedIn); }
    static ZuvaCreditsError unauthorized() { return ZuvaCreditsError(ZuvaCreditsErrorCode::unauthorized); }
    static ZuvaCreditsError signInTimedOut() { return ZuvaCreditsError(ZuvaCreditsErrorCode::signInTimedOut); }
    static ZuvaCreditsError signInCancelled() { return ZuvaCreditsError(ZuvaCreditsErrorCode::signInCancelled); }

    std::optional<std::int64_t> availableMicros() const { return availableMicros_; }
    // Set by serverError; the other factories leave it at 0.
    int status() const { return status_; }
    // The payload text of serverError and signInFailed.
    const std::string& payload() const { return payload_; }

    std::string errorDescription(std::optional<ZuvaLanguage> language = std::nullopt) const;

    // Compares the code and details but not the composed message, so two notSignedIn errors made
    // under different languages are equal. Two signInFailed errors with differently worded
    // payloads are not.
    bool operator==(const ZuvaCreditsError& other) const {
        return code() == other.code() && availableMicros_ == other.availableMicros_ && status_ == other.status_ &&
               payload_ == other.payload_;
    }

private:
    explicit ZuvaCreditsError(ZuvaCreditsErrorCode code, std::optional<std::int64_t> availableMicros = std::nullopt,
                              int status = 0, std::string payload = {});
    // Static because the constructor calls it while preparing the base class, before this object's
    // own members exist. It must therefore get all it needs as arguments.
    static std::string describe(ZuvaCreditsErrorCode code, int status, const std::string& payload,
                                std::optional<ZuvaLanguage> language);

    std::optional<std::int64_t> availableMicros_;
    int status_ = 0;
    std::string payload_;
};

}  // namespace zuva
