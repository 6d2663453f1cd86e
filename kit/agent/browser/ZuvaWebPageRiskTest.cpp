// Which agent actions a person must confirm first: sending, paying, buying, deleting, blocking, reporting
// and the like, in English and Turkish.
#include <array>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::ZuvaWebPageAgentBridge {
namespace {

// Markers of a send control in a target selector or an element's attributes; risky wherever they occur.
constexpr std::array<std::string_view, 6> sendMarkers{
    R"(data-testid="send")",  R"(data-icon="send")", R"(aria-label="send")",
    R"(aria-label="gönder")", "send-button",         "message-send",
};

constexpr std::array<std::string_view, 27> riskyButtonPatterns{
    "send",    "gönder",   "gonder",  "reply",    "yanıtla",         "pay",           "öde",
    "ode",     "checkout", "buy",     "satın al", "satin al",        "purchase",      "order",
    "sipariş", "delete",   "sil",     "remove",   "kaldır",          "kaldir",        "block",
    "engelle", "report",   "şikayet", "transfer", "confirm payment", "onayla ve öde",
};

// The pattern as a word or phrase of its own: the whole text, between spaces, at the start or end next
// to a space, right after "=" (a selector's attribute value) or in double quotes. Inside a longer word
// ("sender", "ödeme") it does not count.
bool matchesAsWord(std::string_view text, std::string_view pattern) {
    const std::string spaced = " " + std::string(pattern);
    return text == pattern || text.find(spaced + " ") != std::string_view::npos ||
           (text.starts_with(pattern) && text.substr(pattern.size()).starts_with(' ')) || text.ends_with(spaced) ||
           text.find("=" + std::string(pattern)) != std::string_view::npos ||
           text.find("\"" + std::string(pattern) + "\"") != std::string_view::npos;
}

}  // namespace

bool isRiskyAction(std::string_view target, std::optional<std::string_view> label,
                   std::optional<std::string_view> resolvedElementText) {
    std::string joined(target);
    joined += ' ';
    joined += label.value_or("");
    joined += ' ';
    joined += resolvedElementText.value_or("");
    const std::string text = ZuvaUnicode::trimmed(ZuvaUnicode::nfc(ZuvaUnicode::lowercased(joined)));
    if (text.empty()) return false;
    for (const std::string_view marker : sendMarkers)
        if (text.find(marker) != std::string::npos) return true;
    for (const std::string_view pattern : riskyButtonPatterns)
        if (matchesAsWord(text, pattern)) return true;
    return false;
}

}  // namespace zuva::ZuvaWebPageAgentBridge
