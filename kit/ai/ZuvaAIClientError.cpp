/*
 * Builds the chat client's errors and words them in English or Turkish. The factories fill in just
 * the fields their case uses, and all wording goes through describe, once at construction and
 * again whenever a text is asked for. Because the fields are kept beside the finished message, an
 * error can be worded anew in another language later.
 */
#include "kit/ai/ZuvaAIClientError.h"

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

// A value counts when it is not blank; it is shown trimmed.
std::optional<std::string> shown(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    auto trimmed = ZuvaUnicode::trimmed(*value);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// Adds the detail in parentheses after the text: "Top up" with " no funds " becomes "Top up (no
// funds)". An absent or blank detail leaves the text as it is, without empty parentheses.
std::string withDetail(std::string text, const std::optional<std::string>& detail) {
    if (auto suffix = shown(detail)) text += " (" + *suffix + ")";
    return text;
}

}  // namespace

// The base class is initialised before the members, so describe still reads the arguments intact;
// the moves into the fields come afterwards. Having no language here selects the current one.
ZuvaAIClientError::ZuvaAIClientError(ZuvaAIClientErrorCode code, std::optional<std::string> app,
                                     std::optional<std::string> detail, int statusCode, std::string message)
    : ZuvaCodedError(code, describe(code, app, detail, statusCode, message, std::nullopt)), app_(std::move(app)),
      detail_(std::move(detail)), statusCode_(statusCode), message_(std::move(message)) {}

// Both values are stored as given, blank or not. Trimming happens only when the text is built, so
// comparisons between errors see the original strings.
ZuvaAIClientError ZuvaAIClientError::appBudgetExceeded(std::optional<std::string> app,
                                                       std::optional<std::string> detail) {
    return ZuvaAIClientError(ZuvaAIClientErrorCode::appBudgetExceeded, std::move(app), std::move(detail));
}

ZuvaAIClientError ZuvaAIClientError::insufficientCredits(std::optional<std::string> detail) {
    return ZuvaAIClientError(ZuvaAIClientErrorCode::insufficientCredits, std::nullopt, std::move(detail));
}

// The message is kept apart from the status, and the "HTTP" prefix is added only in the
// description. A caller should therefore pass the bare text, or the prefix would appear twice.
ZuvaAIClientError ZuvaAIClientError::httpError(int statusCode, std::string message) {
    return ZuvaAIClientError(ZuvaAIClientErrorCode::httpError, std::nullopt, std::nullopt, statusCode,
                             std::move(message));
}

std::string ZuvaAIClientError::localizedDescription(ZuvaLanguage language) const {
    return describe(code(), app_, detail_, statusCode_, message_, language);
}

// Words the error afresh on each call, so it can differ from what() if the language has changed
// since the error was made.
std::string ZuvaAIClientError::errorDescription() const {
    return describe(code(), app_, detail_, statusCode_, message_, std::nullopt);
}

// Static and fed by parameters because the constructor needs it before the fields exist. Values
// that a case does not use are ignored.
std::string ZuvaAIClientError::describe(ZuvaAIClientErrorCode code, const std::optional<std::string>& app,
                                        const std::optional<std::string>& detail, int statusCode,
                                        const std::string& message, std::optional<ZuvaLanguage> language) {
    const std::string host(ZuvaCreditsAccountManager::portalHostName);
    switch (code) {
        case ZuvaAIClientErrorCode::appBudgetExceeded: {
            // A blank app name is treated like an absent one, so the sentence begins with "This
            // app" or its Turkish counterpart and not with a gap. A given name is put in
            // untranslated.
            const auto name = shown(app);
            const std::string who = name ? *name : zuvaText("This app", "Bu uygulama", {}, language);
            return withDetail(
                zuvaText(who +
                             " reached its Velquorix credit spending limit. Increase or remove the limit from the "
                             "Credits menu or " +
                             host + "/en/usage, or switch to your own API key / local Ollama.",
                         who +
                             " için belirlediğiniz Velquorix kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi "
                             "menüsünden veya " +
                             host +
                             "/kullanim sayfasından limiti artırabilir ya da kendi API anahtarınıza / yerel Ollama'ya "
                             "geçebilirsiniz.",
                         {}, language),
                detail);
        }
        // The two languages link to different portal pages, so a change of path has to be made in
        // each text. The detail is appended untranslated.
        case ZuvaAIClientErrorCode::insufficientCredits:
            return withDetail(zuvaText("Insufficient Velquorix Credits. Top up at " + host +
                                           "/en/credits or switch to your own API key / local Ollama.",
                                       "Velquorix Krediniz yetersiz. " + host +
                                           "/kredi üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel "
                                           "Ollama'ya geçebilirsiniz.",
                                       {}, language),
                              detail);
        // With status 500 and message "Busy" the text is "HTTP 500: Busy"; an empty message leaves
        // the colon and space at the end.
        case ZuvaAIClientErrorCode::httpError:
            // The same in every language: it names the server's own words.
            return "HTTP " + std::to_string(statusCode) + ": " + message;
        case ZuvaAIClientErrorCode::invalidEndpoint:
            return zuvaText("Invalid AI endpoint URL.", "Geçersiz AI uç noktası adresi.", {}, language);
        case ZuvaAIClientErrorCode::missingAPIKey:
            return zuvaText("API key or Velquorix credit token is required for this provider.",
                            "Bu sağlayıcı için API anahtarı veya Velquorix kredi jetonu gereklidir.", {}, language);
        // Leaves the switch for the return below, which also gives the function a result on every
        // path. Without a default label, compilers can warn when a new code is not handled here.
        case ZuvaAIClientErrorCode::emptyResponse: break;
    }
    return zuvaText("Provider returned an empty response.", "Sağlayıcı boş yanıt döndürdü.", {}, language);
}

}  // namespace zuva
