/*
 * Checks how failed AI requests become typed errors, how those errors read in English and Turkish,
 * and how a credit balance is taken from a reply. Most tests are tables: each row names its case,
 * and that name is printed when a comparison fails. The parsing tables compare whole error or
 * balance values, so they depend on equality looking at the contents, which a separate test covers
 * for errors. No network is involved, since the parsing functions are called directly on the
 * client class.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/ai/ZuvaAIClient.h"
#include "kit/platform/ZuvaUnicode.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using E = ZuvaAIClientError;
// Expected texts are built from the same constant as the account manager's portal host, so a
// changed host name needs no edit here.
const std::string host(ZuvaCreditsAccountManager::portalHostName);

TEST(AIClientError, TextsInEnglishAndTurkish) {
    // Starts with a space because the app's name, or "This app" when there is none, goes in front.
    // A detail follows in brackets after the final full stop.
    const std::string budgetEn = " reached its Velquorix credit spending limit. Increase or remove the limit from the "
                                 "Credits menu or " +
                                 host + "/en/usage, or switch to your own API key / local Ollama.";
    const std::string budgetTr = " için belirlediğiniz Velquorix kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi "
                                 "menüsünden veya " +
                                 host +
                                 "/kullanim sayfasından limiti artırabilir ya da kendi API "
                                 "anahtarınıza / yerel Ollama'ya geçebilirsiniz.";
    const std::string creditsEn = "Insufficient Velquorix Credits. Top up at " + host +
                                  "/en/credits or switch to your own API key / local Ollama.";
    const std::string creditsTr = "Velquorix Krediniz yetersiz. " + host +
                                  "/kredi üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel Ollama'ya "
                                  "geçebilirsiniz.";
    struct Case {
        const char* name;
        E error;
        std::string en;
        std::string tr;
    };
    // Both values are trimmed before use: "  Sheets \n" with " daily cap " gives "Sheets" in front
    // and " (daily cap)" at the end. The blank rows must read exactly like the rows with no value,
    // without empty brackets.
    const std::vector<Case> cases{
        {"budget, app trimmed, detail", E::appBudgetExceeded("  Sheets \n", " daily cap "),
         "Sheets" + budgetEn + " (daily cap)", "Sheets" + budgetTr + " (daily cap)"},
        // A blank app name counts as none; a blank detail adds nothing.
        {"budget, blank app and detail", E::appBudgetExceeded("   ", "  "), "This app" + budgetEn,
         "Bu uygulama" + budgetTr},
        {"budget, nothing", E::appBudgetExceeded(std::nullopt, std::nullopt), "This app" + budgetEn,
         "Bu uygulama" + budgetTr},
        {"credits, detail", E::insufficientCredits("need 3"), creditsEn + " (need 3)", creditsTr + " (need 3)"},
        {"credits, no detail", E::insufficientCredits(std::nullopt), creditsEn, creditsTr},
        // The server's own words, in every language.
        {"http", E::httpError(500, "server_error"), "HTTP 500: server_error", "HTTP 500: server_error"},
        {"http, empty message", E::httpError(418, ""), "HTTP 418: ", "HTTP 418: "},
        {"missing key", E::missingAPIKey(), "API key or Velquorix credit token is required for this provider.",
         "Bu sağlayıcı için API anahtarı veya Velquorix kredi jetonu gereklidir."},
        {"invalid endpoint", E::invalidEndpoint(), "Invalid AI endpoint URL.", "Geçersiz AI uç noktası adresi."},
        {"empty response", E::emptyResponse(), "Provider returned an empty response.", "Sağlayıcı boş yanıt döndürdü."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.localizedDescription(ZuvaLanguage::en), c.en) << c.name;
        EXPECT_EQ(c.error.localizedDescription(ZuvaLanguage::tr), c.tr) << c.name;
    }
}

TEST(AIClientError, EqualityComparesCaseAndValues) {
    EXPECT_EQ(E::appBudgetExceeded(std::nullopt, std::nullopt), E::appBudgetExceeded(std::nullopt, std::nullopt));
    EXPECT_NE(E::appBudgetExceeded("a", std::nullopt), E::appBudgetExceeded(std::nullopt, std::nullopt));
    // The same detail text under two different kinds of error must not compare equal.
    EXPECT_NE(E::appBudgetExceeded(std::nullopt, "d"), E::insufficientCredits("d"));
    EXPECT_EQ(E::httpError(400, "x"), E::httpError(400, "x"));
    EXPECT_NE(E::httpError(400, "x"), E::httpError(401, "x"));
    EXPECT_NE(E::httpError(400, "x"), E::httpError(400, "y"));
    EXPECT_NE(E::missingAPIKey(), E::emptyResponse());
}

TEST(AIClientError, ParseHTTPErrorTable) {
    // The page is 6 + 994 + 7 = 1007 characters long, so the cut at 300 keeps the opening tag and
    // 294 letters.
    const std::string html = "<html>" + std::string(994, 'p') + "</html>";
    struct Case {
        const char* name;
        int status;
        std::string body;
        E expected;
    };
    // Status 402 always ends in one of the two credit errors: the budget error when its code
    // appears in the JSON or the plain text, otherwise insufficient credits. For other statuses
    // the message is the first usable string among message, code and type, and the raw body is the
    // last resort. Empty strings and values of another type are passed over, so
    // {"message":"","code":"bad_model"} gives "bad_model".
    const std::vector<Case> cases{
        {"402 budget code in any case", 402,
         R"({"error":{"code":"APP_BUDGET_EXCEEDED","message":" over the limit ","app":" Sheets "}})",
         E::appBudgetExceeded(" Sheets ", " over the limit ")},
        {"402 budget named only in plain text", 402, "Denied: app_budget_exceeded for today",
         E::appBudgetExceeded(std::nullopt, std::nullopt)},
        {"402 budget as the error string, top-level message and app", 402,
         R"({"error":"app_budget_exceeded","message":"m","app":"a"})", E::appBudgetExceeded("a", "m")},
        {"402 other error string", 402, R"({"error":"insufficient_credits","message":"top up"})",
         E::insufficientCredits("top up")},
        {"402 empty body", 402, "", E::insufficientCredits(std::nullopt)},
        {"500 only a type", 500, R"({"error":{"type":"server_error"}})", E::httpError(500, "server_error")},
        {"400 empty message gives the code", 400, R"({"message":"","code":"bad_model"})",
         E::httpError(400, "bad_model")},
        {"code beats type", 400, R"({"error":{"code":"c","type":"t"}})", E::httpError(400, "c")},
        {"error of another form is ignored", 400, R"({"error":[1],"code":"top"})", E::httpError(400, "top")},
        {"non-string values do not count", 400, R"({"message":5,"error":{"message":"inner"}})",
         E::httpError(400, "inner")},
        {"plain text trimmed", 503, "  busy \n", E::httpError(503, "busy")},
        {"404 long page cut to 300 characters", 404, html, E::httpError(404, html.substr(0, 300))},
        {"invalid UTF-8 gives no raw text", 500, "\xff\xfe oops", E::httpError(500, "")},
        {"JSON without error fields falls back to the raw text", 401, R"({"detail":"x"})",
         E::httpError(401, R"({"detail":"x"})")},
    };
    // The comparison covers the kind of error, its status and its texts, so a right message under
    // a wrong status still fails.
    for (const auto& c : cases) EXPECT_EQ(ZuvaAIClient::parseHTTPError(c.status, c.body), c.expected) << c.name;
}

TEST(AIClientError, HTTPErrorMessageCountsUserPerceivedCharacters) {
    // 299 letters and then a flag: one character of 8 bytes, still inside the limit; the next one is cut.
    const std::string flag = "\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7";
    // The text has 301 visible characters but 308 bytes. A limit of 300 bytes would keep one byte
    // of the flag and leave invalid UTF-8; a limit of 300 code points would keep half of the pair.
    const std::string text = std::string(299, 'a') + flag + "b";
    const auto error = ZuvaAIClient::parseHTTPError(500, text);
    EXPECT_EQ(error.message(), std::string(299, 'a') + flag);
    // The kept message is 300 characters in 307 bytes, so size() would be the wrong measure here.
    EXPECT_EQ(ZuvaUnicode::graphemeCount(error.message()), 300u);
}

TEST(AIClientError, ExtractBillingBalanceTable) {
    using nlohmann::json;
    struct Case {
        const char* name;
        // No value stands for a reply without a JSON body and is passed on as a null pointer,
        // unlike an empty object, which is a body without billing data.
        std::optional<json> body;
        std::vector<std::pair<std::string, std::string>> headers;
        ZuvaBillingBalance expected;
    };
    // Dollars and credits are resolved separately, each from the JSON first and then from its
    // header, so one reply can mix both sources. Micros are millionths of a dollar and count only
    // when the dollar field gives no number: 2500000 becomes 2.5. Text must be a number as a whole
    // once trimmed, so "12abc" gives nothing instead of 12. A value that parses to infinity or NaN
    // is treated as absent, which lets the header's 7 take its place.
    const std::vector<Case> cases{
        {"micros and a credits header",
         json::parse(R"({"velquorix_billing":{"available_micros":2500000}})"),
         {{"X-Velquor-Credits-Available", "12"}},
         {2.5, 12.0}},
        {"dollars beat micros",
         json::parse(R"({"velquorix_billing":{"available_usd":1.25,"available_micros":9}})"),
         {},
         {1.25, std::nullopt}},
        {"a padded text number",
         json::parse(R"({"velquorix_billing":{"available_usd":" 3.5 \n"}})"),
         {},
         {3.5, std::nullopt}},
        {"text that is no number falls back to micros",
         json::parse(R"({"velquorix_billing":{"available_usd":"n/a","available_micros":"1000000"}})"),
         {},
         {1.0, std::nullopt}},
        {"booleans are no numbers",
         json::parse(R"({"velquorix_billing":{"available_usd":true,"credits_available":false}})"),
         {},
         {}},
        {"non-finite values are absent",
         json::parse(R"({"velquorix_billing":{"available_usd":"inf","credits_available":"nan"}})"),
         {{"X-Velquor-Credits-Available", "7"}},
         {std::nullopt, 7.0}},
        {"JSON values beat headers, each on its own",
         json::parse(R"({"velquorix_billing":{"credits_available":9}})"),
         {{"X-Velquor-Credits-Available", "10"}, {"X-Velquor-Available-Usd", "4"}},
         {4.0, 9.0}},
        {"headers in any case, trimmed", std::nullopt, {{"x-velquor-available-usd", " 0.75 "}}, {0.75, std::nullopt}},
        {"a header that is no number", std::nullopt, {{"X-Velquor-Available-Usd", "12abc"}}, {}},
        {"billing that is not an object", json::parse(R"({"velquorix_billing":"5"})"), {}, {}},
        {"nothing", json::object(), {}, {}},
    };
    for (const auto& c : cases) {
        ZuvaHTTPResponse response;
        response.status = 200;
        response.headers = c.headers;
        // The pointer refers to the row's own body, which outlives the call.
        const auto balance = ZuvaAIClient::extractBillingBalance(&response, c.body ? &*c.body : nullptr);
        EXPECT_EQ(balance, c.expected) << c.name;
    }
    // Neither a response nor a body is required; with both missing, the balance has no values.
    EXPECT_EQ(ZuvaAIClient::extractBillingBalance(nullptr, nullptr), ZuvaBillingBalance{});
}

TEST(AIClientError, BillingTextNumbersIgnoreTheProcessLocale) {
    // Two spellings of one locale, since systems name their UTF-8 locales differently. German
    // writes the decimal separator as a comma.
    test::ScopedLocale comma({"de_DE.UTF-8", "de_DE.utf8"});
    const auto body = nlohmann::json::parse(R"({"velquorix_billing":{"available_usd":"2.5"}})");
    // A parser that followed the process locale would stop at the point in "2.5" and see 2, or
    // reject the text because of what remains.
    EXPECT_EQ(ZuvaAIClient::extractBillingBalance(nullptr, &body).availableUSD, 2.5);
}

}  // namespace
}  // namespace zuva
