/*
 * Creates the feedback errors and words them in English or Turkish. The factories store a code
 * with at most one number or one text, and describe builds the sentence from these three values.
 * It runs once in the constructor for the base class's description, and again in errorDescription
 * whenever a caller wants a certain language.
 */
#include "kit/feedback/ZuvaFeedbackError.h"

#include "kit/feedback/ZuvaFeedbackService.h"

namespace zuva {

// The base class is initialised before the members, so describe has to be static and work on the
// parameters. Moving text into text_ is fine because describe has already used it by then.
ZuvaFeedbackError::ZuvaFeedbackError(ZuvaFeedbackErrorCode code, int number, std::string text)
    : ZuvaCodedError(code, describe(code, number, text, std::nullopt)), number_(number), text_(std::move(text)) {}

ZuvaFeedbackError ZuvaFeedbackError::tooManyScreenshots(int max) {
    return ZuvaFeedbackError(ZuvaFeedbackErrorCode::tooManyScreenshots, max);
}

ZuvaFeedbackError ZuvaFeedbackError::screenshotTooLarge(int maxMB) {
    return ZuvaFeedbackError(ZuvaFeedbackErrorCode::screenshotTooLarge, maxMB);
}

ZuvaFeedbackError ZuvaFeedbackError::serverRejected(std::string text) {
    return ZuvaFeedbackError(ZuvaFeedbackErrorCode::serverRejected, 0, std::move(text));
}

ZuvaFeedbackError ZuvaFeedbackError::networkFailure(std::string text) {
    return ZuvaFeedbackError(ZuvaFeedbackErrorCode::networkFailure, 0, std::move(text));
}

// Rebuilt from the stored parts on each call, so one error can be shown in a language other than
// the one used at construction.
std::string ZuvaFeedbackError::errorDescription(std::optional<ZuvaLanguage> language) const {
    return describe(code(), number_, text_, language);
}

std::string ZuvaFeedbackError::describe(ZuvaFeedbackErrorCode code, int number, const std::string& text,
                                        std::optional<ZuvaLanguage> language) {
    const std::string count = std::to_string(number);
    const std::string site(ZuvaFeedbackService::siteHostName);
    switch (code) {
        case ZuvaFeedbackErrorCode::tooManyScreenshots:
            return zuvaText("You can attach up to " + count + " screenshots.",
                            "En fazla " + count + " ekran görüntüsü ekleyebilirsiniz.", {}, language);
        case ZuvaFeedbackErrorCode::screenshotTooLarge:
            return zuvaText("Each screenshot must be smaller than " + count + " MB.",
                            "Her ekran görüntüsü en fazla " + count + " MB olabilir.", {}, language);
        // The text given to the factory is passed on as it is, so the language argument has no
        // effect here.
        case ZuvaFeedbackErrorCode::serverRejected: return text;
        case ZuvaFeedbackErrorCode::networkFailure:
            return zuvaText(
                "Could not reach " + site + " (" + text + "). You can open the feedback page in your browser instead.",
                site + " adresine ulaşılamadı (" + text + "). Dilerseniz tarayıcıdan göndermeyi deneyebilirsiniz.", {},
                language);
        case ZuvaFeedbackErrorCode::invalidEndpoint:
            return zuvaText("Feedback server address could not be resolved.",
                            "Geri bildirim sunucu adresi çözümlenemedi.", {}, language);
        case ZuvaFeedbackErrorCode::invalidEmail:
            return zuvaText("Please enter a valid email address.", "Lütfen geçerli bir e-posta adresi girin.", {},
                            language);
        // Leaves the switch for the return below, which gives the function a result on every path.
        // The 10 in that sentence is fixed text and must be kept in step with the length check in
        // ZuvaFeedbackService::submit.
        case ZuvaFeedbackErrorCode::messageTooShort: break;
    }
    return zuvaText("Please write a bit more detail (at least 10 characters).",
                    "Lütfen en az 10 karakterlik kısa bir açıklama yazın.", {}, language);
}

}  // namespace zuva
