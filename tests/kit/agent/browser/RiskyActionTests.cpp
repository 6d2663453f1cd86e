#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"

namespace zuva {
namespace {

using ZuvaWebPageAgentBridge::isRiskyAction;

TEST(RiskyAction, Table) {
    struct Case {
        std::string target;
        std::optional<std::string> label, resolved;
        bool risky;
    };
    const Case cases[] = {
        {"", "Send", std::nullopt, true},
        {"", "Sender settings", std::nullopt, false},             // "send" only inside a longer word
        {"text=send message", std::nullopt, std::nullopt, true},  // right after "="
        {"", std::nullopt, "Satın Al", true},
        {"", std::nullopt, "SATIN AL", true},  // root lower-casing gives "satin al"
        {R"(button[data-testid="send"])", std::nullopt, std::nullopt, true},
        {R"([aria-label="Gönder"])", std::nullopt, std::nullopt, true},
        {"#composer .send-button", std::nullopt, std::nullopt, true},
        {"div.message-send-icon", std::nullopt, std::nullopt, true},
        {"", "Ödeme yöntemleri", std::nullopt, false},
        {"", "Öde", std::nullopt, true},
        {"", "O\u0308de", std::nullopt, true},  // decomposed, NFC makes it "öde"
        {"", "", "", false},
        {"  ", std::nullopt, "\n\t", false},
        {"", std::nullopt, std::nullopt, false},
        {"@e4", "Pay now", std::nullopt, true},
        {"@e4", "Payment history", std::nullopt, false},
        {"@e9", std::nullopt, "Place your order", true},
        {"", "Orderly list", std::nullopt, false},
        {"", "Reply all", std::nullopt, true},
        {"", "Confirm payment", std::nullopt, true},
        {"", "Onayla ve öde", std::nullopt, true},
        {"", "Sipariş ver", std::nullopt, true},
        {"", "Sil", std::nullopt, true},
        {"", "Silver plan", std::nullopt, false},
        {"", R"(Click "Delete" to finish)", std::nullopt, true},
        {"", "Deleted items", std::nullopt, false},
        {"", "Block user", std::nullopt, true},
        {"", "Blockquote", std::nullopt, false},
        {"", "Report", std::nullopt, true},
        {"", "Reporting", std::nullopt, false},
        {"", "Şikayet et", std::nullopt, true},
        {"", "Transfer files", std::nullopt, true},
        {"", "Kaldır", std::nullopt, true},
        {"", "Buy", std::nullopt, true},
        {"", "Buyer guide", std::nullopt, false},
        {"", "Open settings", "Settings", false},
        {"a[href=checkout]", std::nullopt, std::nullopt, true},
    };
    for (const auto& [target, label, resolved, risky] : cases) {
        EXPECT_EQ(isRiskyAction(target, label, resolved), risky)
            << "target=" << target << " label=" << label.value_or("(none)") << " text=" << resolved.value_or("(none)");
    }
}

}  // namespace
}  // namespace zuva
