/*
 * Defines the error a feedback submission throws, as a code plus the number or text its sentence
 * needs. The constructor is private, so new errors come from the factories, which keep each code
 * together with its own detail. Callers branch on the code and show errorDescription.
 */
#pragma once
#include <optional>
#include <string>

#include "kit/platform/ZuvaError.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

// The first two codes carry a number, the next two a text, and the last three nothing.
enum class ZuvaFeedbackErrorCode {
    tooManyScreenshots,
    screenshotTooLarge,
    serverRejected,
    networkFailure,
    invalidEndpoint,
    invalidEmail,
    messageTooShort,
};

class ZuvaFeedbackError : public ZuvaCodedError<ZuvaFeedbackErrorCode> {
public:
    static ZuvaFeedbackError tooManyScreenshots(int max);
    static ZuvaFeedbackError screenshotTooLarge(int maxMB);
    static ZuvaFeedbackError serverRejected(std::string text);
    static ZuvaFeedbackError networkFailure(std::string text);
    static ZuvaFeedbackError invalidEndpoint() { return ZuvaFeedbackError(ZuvaFeedbackErrorCode::invalidEndpoint); }
    static ZuvaFeedbackError invalidEmail() { return ZuvaFeedbackError(ZuvaFeedbackErrorCode::invalidEmail); }
    static ZuvaFeedbackError messageTooShort() { return ZuvaFeedbackError(ZuvaFeedbackErrorCode::messageTooShort); }

    int number() const { return number_; }             // max or maxMB
    const std::string& text() const { return text_; }  // serverRejected and networkFailure
    std::string errorDescription(std::optional<ZuvaLanguage> language = std::nullopt) const;

    // The detail counts too: tooManyScreenshots(3) and tooManyScreenshots(5) differ. The base
    // class's description is not compared.
    bool operator==(const ZuvaFeedbackError& other) const {
        return code() == other.code() && number_ == other.number_ && text_ == other.text_;
    }

private:
    // The defaults leave 0 and an empty text for codes without a detail, which keeps two such
    // errors with the same code equal.
    explicit ZuvaFeedbackError(ZuvaFeedbackErrorCode code, int number = 0, std::string text = {});
    static std::string describe(ZuvaFeedbackErrorCode code, int number, const std::string& text,
                                std::optional<ZuvaLanguage> language);

    int number_ = 0;
    std::string text_;
};

}  // namespace zuva
