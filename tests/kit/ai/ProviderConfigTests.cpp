/*
 * Pins the provider enum's raw strings, JSON form, defaults and display names, and how a
 * ZuvaAIConfig is made and decoded. The raw strings double as the JSON values, so a config's
 * provider field goes through the same case-sensitive match as the enum alone. Making a config
 * fills absent values from the provider's defaults, whereas decoding takes no defaults and throws
 * instead. Tests that read the gateway address or the current language open a ScopedHome first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/ai/ZuvaAIConfig.h"
#include "kit/net/ZuvaDecodingError.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using nlohmann::json;

TEST(AIProvider, RawValuesAreTheCaseNamesExactly) {
    // Compares the order as well as the content, so adding, dropping or moving a case fails here.
    EXPECT_EQ(allCases<ZuvaAIProvider>(),
              (std::array{ZuvaAIProvider::ollamaLocal, ZuvaAIProvider::openAI, ZuvaAIProvider::velquorixCredits}));
    const std::vector<std::pair<std::string, std::optional<ZuvaAIProvider>>> cases{
        {"ollamaLocal", ZuvaAIProvider::ollamaLocal},
        {"openAI", ZuvaAIProvider::openAI},
        {"velquorixCredits", ZuvaAIProvider::velquorixCredits},
        {"OpenAI", std::nullopt},  // case-sensitive
        {"ollama", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [raw, expected] : cases) EXPECT_EQ(enumFromRaw<ZuvaAIProvider>(raw), expected) << raw;
}

TEST(AIProvider, CodesAsOneJSONString) {
    EXPECT_EQ(json(ZuvaAIProvider::velquorixCredits).dump(), R"("velquorixCredits")");
    EXPECT_EQ(json("openAI").get<ZuvaAIProvider>(), ZuvaAIProvider::openAI);
    // A wrong letter case, a number, an object and null must all surface as ZuvaDecodingError, not
    // as one of the JSON library's own exceptions.
    for (const auto& bad : {json("OpenAI"), json(1), json::object(), json()}) {
        EXPECT_THROW(bad.get<ZuvaAIProvider>(), ZuvaDecodingError) << bad.dump();
    }
}

TEST(AIProvider, DefaultsPerProvider) {
    test::ScopedHome home;
    // A value in the environment would change the credits endpoint checked below, so the variable
    // is held without one.
    test::ScopedEnvironment apiURL{"VELQUORIX_API_URL", std::nullopt};
    EXPECT_EQ(defaultModel(ZuvaAIProvider::ollamaLocal), "llama3.2");
    EXPECT_EQ(defaultModel(ZuvaAIProvider::openAI), "gpt-4o-mini");
    EXPECT_EQ(defaultModel(ZuvaAIProvider::velquorixCredits), "velquorix-compass");
    EXPECT_EQ(defaultEndpoint(ZuvaAIProvider::ollamaLocal), "http://127.0.0.1:11434/api/chat");
    EXPECT_EQ(defaultEndpoint(ZuvaAIProvider::openAI), "https://api.openai.com/v1/chat/completions");
    EXPECT_EQ(defaultEndpoint(ZuvaAIProvider::velquorixCredits),
              std::string(ZuvaCreditsAccountManager::defaultGatewayURL) + "/v1/ai/chat/completions");
}

TEST(AIProvider, CreditsEndpointFollowsTheGatewayOverridesOnEveryRead) {
    test::ScopedHome home;
    {
        // The value ends in a slash and the path begins with one; the joined endpoint must contain
        // only a single slash there.
        test::ScopedEnvironment apiURL{"VELQUORIX_API_URL", "https://gw.example.test/"};
        EXPECT_EQ(defaultEndpoint(ZuvaAIProvider::velquorixCredits), "https://gw.example.test/v1/ai/chat/completions");
    }
    // The override above ended with its block. Keeping the variable without a value lets the user
    // default set below decide the address.
    test::ScopedEnvironment apiURL{"VELQUORIX_API_URL", std::nullopt};
    auto& defaults = ZuvaUserDefaults::standard();
    defaults.setString(ZuvaCreditsAccountManager::gatewayURLDefaultsKey, "http://127.0.0.1:9/");
    EXPECT_EQ(defaultEndpoint(ZuvaAIProvider::velquorixCredits), "http://127.0.0.1:9/v1/ai/chat/completions");
    // Takes the override out again, so that it does not stay behind in the shared defaults object.
    defaults.remove(ZuvaCreditsAccountManager::gatewayURLDefaultsKey);
}

TEST(AIProvider, DisplayNamesInBothLanguages) {
    const std::string host(ZuvaCreditsAccountManager::portalHostName);
    const std::vector<std::tuple<ZuvaAIProvider, std::string, std::string>> cases{
        {ZuvaAIProvider::ollamaLocal, "Local Ollama (100% Offline)", "Yerel Ollama (%100 Çevrimdışı)"},
        {ZuvaAIProvider::openAI, "OpenAI-Compatible (BYO Key)", "OpenAI Uyumlu (Kendi Anahtarın)"},
        {ZuvaAIProvider::velquorixCredits, "Velquorix Credits (" + host + ")", "Velquorix Kredisi (" + host + ")"},
    };
    for (const auto& [provider, en, tr] : cases) {
        EXPECT_EQ(displayName(provider, ZuvaLanguage::en), en);
        EXPECT_EQ(displayName(provider, ZuvaLanguage::tr), tr);
    }
}

TEST(AIProvider, DisplayNameFollowsTheCurrentLanguageAtOnce) {
    test::ScopedHome home;
    // The overload without a language looks up the current one on each call, so a switch shows in
    // the very next name. The test ends on English.
    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    EXPECT_EQ(displayName(ZuvaAIProvider::openAI), "OpenAI Uyumlu (Kendi Anahtarın)");
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
    EXPECT_EQ(displayName(ZuvaAIProvider::openAI), "OpenAI-Compatible (BYO Key)");
}

TEST(AIConfig, AbsentValuesTakeDefaultsGivenOnesStayAsTheyAre) {
    const auto defaults = ZuvaAIConfig::make(ZuvaAIProvider::openAI);
    EXPECT_EQ(defaults.endpointURL, "https://api.openai.com/v1/chat/completions");
    EXPECT_EQ(defaults.model, "gpt-4o-mini");
    // Only nullopt counts as absent. The empty endpoint and the blank model are values the caller
    // gave, so they are neither replaced nor trimmed.
    const auto given = ZuvaAIConfig::make(ZuvaAIProvider::openAI, "", "  ");
    EXPECT_EQ(given.endpointURL, "");
    EXPECT_EQ(given.model, "  ");
    EXPECT_EQ(ZuvaAIConfig::make(ZuvaAIProvider::ollamaLocal, std::nullopt, "qwen").endpointURL,
              "http://127.0.0.1:11434/api/chat");
}

TEST(AIConfig, JSONHasExactlyTheThreeKeys) {
    const ZuvaAIConfig config{ZuvaAIProvider::velquorixCredits, "https://x.test/c", "m"};
    EXPECT_EQ(json(config),
              json::parse(R"({"provider":"velquorixCredits","endpointURL":"https://x.test/c","model":"m"})"));
    // Encoding and decoding must be inverse to each other; the empty endpoint in the next check
    // shows that decoding does not reject or fill it either.
    EXPECT_EQ(json(config).get<ZuvaAIConfig>(), config);
    EXPECT_EQ(json::parse(R"({"provider":"openAI","endpointURL":"","model":"g"})").get<ZuvaAIConfig>(),
              (ZuvaAIConfig{ZuvaAIProvider::openAI, "", "g"}));
}

TEST(AIConfig, DecodingNeedsEveryKeyWithItsType) {
    // Covers each key missing in turn, a provider in the wrong case, a number and a null in place
    // of strings, and an array in place of the object.
    const std::vector<std::string> bad{
        R"({"provider":"openAI","endpointURL":"e"})",  // no model: no default is taken
        R"({"endpointURL":"e","model":"m"})",
        R"({"provider":"openAI","model":"m"})",
        R"({"provider":"OpenAI","endpointURL":"e","model":"m"})",
        R"({"provider":"openAI","endpointURL":3,"model":"m"})",
        R"({"provider":"openAI","endpointURL":"e","model":null})",
        R"(["openAI","e","m"])",
    };
    for (const auto& text : bad) EXPECT_THROW(json::parse(text).get<ZuvaAIConfig>(), ZuvaDecodingError) << text;
}

}  // namespace
}  // namespace zuva
