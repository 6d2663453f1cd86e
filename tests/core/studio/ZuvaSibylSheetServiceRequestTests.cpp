#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include "core/studio/ZuvaSibylSheetService.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/ai/ZuvaAIClientError.h"
#include "kit/keychain/ZuvaKeychainError.h"
#include "kit/keychain/ZuvaKeychainStore.h"
#include "kit/net/ZuvaHTTPClient.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/process/ZuvaBinaryLocator.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/FakeChatServer.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using Service = ZuvaSibylSheetService;

// Every test starts without stored keys: the keyring is the test session's own, the service name is the app's.
class ZuvaSibylSheetServiceRequestTests : public ::testing::Test {
protected:
    // The test session's keyring starts and ends without the app's keys; a probe without a keyring has none.
    void SetUp() override {
        if (std::getenv("ZUVA_TEST_NO_KEYRING_PROBE")) return;
        for (const auto provider : allCases<ZuvaAIProvider>())
            ZuvaKeychainStore::remove(Service::keychainService, rawValue(provider));
    }
    void TearDown() override { SetUp(); }

    ZuvaTableSettings settings(ZuvaAIProvider provider, std::string endpoint, std::string model = "m") const {
        ZuvaTableSettings s;
        s.aiProvider = provider;
        s.aiEndpointURL = std::move(endpoint);
        s.aiModel = std::move(model);
        return s;
    }
    std::string ask(const ZuvaTableSettings& s) {
        const std::vector<SheetColumnSchema> columns{{0, "city", SheetColumnType::text}};
        return service.generateSQL("q", columns, SheetRows::fromVectors({{"Izmir"}}, 1), s);
    }
    static std::string messageContent(const nlohmann::json& body, std::size_t index) {
        return body.at("messages").at(index).at("content").get<std::string>();
    }

    test::ScopedHome home;
    test::FakeChatServer chat;                                           // an OpenAI-compatible endpoint
    test::FakeChatServer gateway{"/gateway-11439/v1/chat/completions"};  // stands for the local gateway app's port
    test::FakeChatServer ollama{"/api/chat"};                            // the fall-back's local Ollama server
    Service service{ZuvaAIClient(ZuvaHTTPClient::shared(), ZuvaCreditsAccountManager::shared()), ollama.endpoint()};
};

TEST_F(ZuvaSibylSheetServiceRequestTests, SQLMessagesReachTheServerByteForByte) {
    chat.reply(test::FakeChatServer::openAIReply("Sure:\n```sqlite\nSELECT city FROM sheet;\n```"));
    service.saveAPIKey("sk-local", ZuvaAIProvider::openAI, chat.endpoint());
    const std::vector<SheetColumnSchema> columns{{0, "city", SheetColumnType::text},
                                                 {1, "revenue", SheetColumnType::decimal}};
    const SheetRows rows = SheetRows::fromVectors({{"Izmir", "12.5"}, {"Ankara", "7"}}, 2);
    const std::string sql =
        service.generateSQL("top cities?", columns, rows, settings(ZuvaAIProvider::openAI, chat.endpoint()));
    EXPECT_EQ(sql, "SELECT city FROM sheet;");

    const auto bodies = chat.requestBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(messageContent(bodies[0], 0), Service::sqlSystemPrompt());
    EXPECT_EQ(messageContent(bodies[0], 0).size(), 308u);
    EXPECT_EQ(messageContent(bodies[0], 1),
              "Table: sheet\nColumns: \"city\" (TEXT), \"revenue\" (REAL)\nSample rows:\nIzmir | 12.5\nAnkara | 7\n\n"
              "Question:\ntop cities?");
    EXPECT_EQ(bodies[0].at("model"), "m");
}

TEST_F(ZuvaSibylSheetServiceRequestTests, InsightsAreSentAndTheReplyReturnedAsTheClientGivesIt) {
    ollama.reply(test::FakeChatServer::ollamaChatReply("  - one\n- two\n"));
    SheetColumnProfile profile;
    profile.columnName = "city";
    profile.totalRows = 2;
    profile.uniqueCount = 2;
    const std::string reply = service.summarizeInsights(
        {}, {profile}, 2, settings(ZuvaAIProvider::ollamaLocal, ollama.endpoint()), ZuvaLanguage::tr);
    EXPECT_EQ(reply, "- one\n- two");  // the client trims the model's text; nothing more is cut here
    const auto bodies = ollama.requestBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(messageContent(bodies[0], 0), Service::insightsSystemPrompt(ZuvaLanguage::tr));
    EXPECT_EQ(messageContent(bodies[0], 1), Service::insightsUserPrompt({profile}, 2));
    EXPECT_FALSE(ollama.requests()[0].header("Authorization"));
}

TEST_F(ZuvaSibylSheetServiceRequestTests, OneFallBackOnlyForTheLocalGatewayPort) {
    gateway.reply(test::FakeChatServer::error(503, R"({"error":{"message":"down"}})"));
    chat.reply(test::FakeChatServer::error(503, R"({"error":{"message":"down"}})"));
    ollama.reply(test::FakeChatServer::ollamaChatReply("SELECT 1"));
    const struct {
        const char* name;
        ZuvaTableSettings settings;
        std::size_t gatewayRequests, chatRequests, ollamaRequests;
        const char* retryModel;
    } cases[] = {
        {"local, gateway port", settings(ZuvaAIProvider::ollamaLocal, gateway.endpoint(), " qwen "), 1, 0, 1, " qwen "},
        {"local, gateway port, no model", settings(ZuvaAIProvider::ollamaLocal, gateway.endpoint(), ""), 1, 0, 1,
         "llama3.2"},
        {"local, another port", settings(ZuvaAIProvider::ollamaLocal, chat.endpoint()), 0, 1, 0, nullptr},
        {"own key, gateway port", settings(ZuvaAIProvider::openAI, gateway.endpoint()), 1, 0, 0, nullptr},
        // No signed-in account: the credits provider sends nothing and does not fall back either.
        {"credits, gateway port", settings(ZuvaAIProvider::velquorixCredits, gateway.endpoint()), 0, 0, 0, nullptr},
    };
    service.saveAPIKey("sk-x", ZuvaAIProvider::openAI, gateway.endpoint());
    std::size_t gatewaySeen = 0, chatSeen = 0, ollamaSeen = 0;
    for (const auto& c : cases) {
        std::string result;
        bool failed = false;
        try {
            result = ask(c.settings);
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_EQ(gateway.requestCount() - gatewaySeen, c.gatewayRequests) << c.name;
        EXPECT_EQ(chat.requestCount() - chatSeen, c.chatRequests) << c.name;
        EXPECT_EQ(ollama.requestCount() - ollamaSeen, c.ollamaRequests) << c.name;
        if (c.retryModel) {
            EXPECT_FALSE(failed) << c.name;
            EXPECT_EQ(result, "SELECT 1");
            EXPECT_EQ(ollama.requestBodies().back().at("model"), c.retryModel) << c.name;
            EXPECT_FALSE(ollama.requests().back().header("Authorization")) << c.name;
        } else {
            EXPECT_TRUE(failed) << c.name;
        }
        gatewaySeen = gateway.requestCount();
        chatSeen = chat.requestCount();
        ollamaSeen = ollama.requestCount();
    }
}

// A cancelled request (the studio quitting) ends while the server still holds its reply, and no fall-back
// request follows it, also from the local gateway's port.
TEST_F(ZuvaSibylSheetServiceRequestTests, ACancelledRequestEndsWithoutItsReplyAndWithoutAFallBack) {
    test::FakeChatServer::Reply never;
    never.stall = true;
    gateway.reply(never);
    ollama.reply(test::FakeChatServer::ollamaChatReply("SELECT 1"));
    const std::vector<SheetColumnSchema> columns{{0, "city", SheetColumnType::text}};
    auto token = ZuvaCancellationToken::make();
    std::thread canceller([&] {
        while (gateway.requestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        token->cancel();
    });
    try {
        service.generateSQL("q", columns, SheetRows::fromVectors({{"Izmir"}}, 1),
                            settings(ZuvaAIProvider::ollamaLocal, gateway.endpoint()), token);
        ADD_FAILURE() << "the request was answered";
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.code(), ZuvaHTTPErrorCode::cancelled);
    }
    canceller.join();
    EXPECT_EQ(gateway.requestCount(), 1u);
    EXPECT_EQ(ollama.requestCount(), 0u);
}

TEST_F(ZuvaSibylSheetServiceRequestTests, AFailedFallBackReportsItsOwnFailure) {
    gateway.reply(test::FakeChatServer::error(503, R"({"error":{"message":"gateway down"}})"));
    ollama.reply(test::FakeChatServer::error(404, R"({"error":{"message":"model not found"}})"));
    try {
        ask(settings(ZuvaAIProvider::ollamaLocal, gateway.endpoint()));
        FAIL() << "no failure";
    } catch (const ZuvaAIClientError& error) {
        EXPECT_EQ(error.code(), ZuvaAIClientErrorCode::httpError);
        EXPECT_EQ(error.statusCode(), 404);
        EXPECT_EQ(error.message(), "model not found");
    }
}

TEST_F(ZuvaSibylSheetServiceRequestTests, AnOwnKeyGoesOnlyToItsHostAndOnlyForTheOwnKeyProvider) {
    chat.reply(test::FakeChatServer::openAIReply("SELECT 1"));
    const struct {
        const char* name;
        std::function<void()> store;
        ZuvaAIProvider provider;
        std::optional<std::string> authorization;  // none: nothing may be sent at all
    } cases[] = {
        {"saved for this host", [&] { service.saveAPIKey(" sk-1\n", ZuvaAIProvider::openAI, chat.endpoint()); },
         ZuvaAIProvider::openAI, "Bearer sk-1"},
        {"saved for another host",
         [&] { service.saveAPIKey("sk-2", ZuvaAIProvider::openAI, "https://api.openai.com/v1/chat/completions"); },
         ZuvaAIProvider::openAI, std::nullopt},
        {"saved without a record belongs to the default host",
         [&] { ZuvaKeychainStore::save("sk-3", Service::keychainService, "openAI"); }, ZuvaAIProvider::openAI,
         std::nullopt},
        {"stored for the credits provider",
         [&] { service.saveAPIKey("sk-4", ZuvaAIProvider::velquorixCredits, chat.endpoint()); },
         ZuvaAIProvider::velquorixCredits, std::nullopt},
    };
    for (const auto& c : cases) {
        SetUp();
        ZuvaUserDefaults::standard().remove(std::string(Service::apiKeyHostDefaultsPrefix) + "openAI");
        c.store();
        const std::size_t before = chat.requestCount();
        try {
            ask(settings(c.provider, chat.endpoint()));
        } catch (const ZuvaAIClientError& error) {
            EXPECT_EQ(error.code(), ZuvaAIClientErrorCode::missingAPIKey) << c.name;
        }
        if (!c.authorization) {
            EXPECT_EQ(chat.requestCount(), before) << c.name;
            continue;
        }
        ASSERT_EQ(chat.requestCount(), before + 1) << c.name;
        EXPECT_EQ(chat.requests().back().header("Authorization"), c.authorization) << c.name;
    }

    // A key stored for the local provider never goes to the local server.
    ollama.reply(test::FakeChatServer::ollamaChatReply("SELECT 2"));
    service.saveAPIKey("sk-5", ZuvaAIProvider::ollamaLocal, ollama.endpoint());
    EXPECT_EQ(ask(settings(ZuvaAIProvider::ollamaLocal, ollama.endpoint())), "SELECT 2");
    EXPECT_FALSE(ollama.requests().back().header("Authorization"));
}

// A request racing a save sends the key saved before to its host, or the new key to the new host; never one key
// to the other's host. The save is held after it recorded the new host, before it stores the new key.
TEST_F(ZuvaSibylSheetServiceRequestTests, ARequestRacingASaveNeverPairsAKeyWithAnotherHost) {
    chat.reply(test::FakeChatServer::openAIReply("SELECT 1"));
    // The same server under a second host name.
    std::string otherHostEndpoint = chat.endpoint();
    otherHostEndpoint.replace(otherHostEndpoint.find("127.0.0.1"), 9, "localhost");
    ASSERT_FALSE(service.saveAPIKey("sk-old", ZuvaAIProvider::openAI, chat.endpoint()));

    std::promise<void> held;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Service::onHostRecordedForTesting([&held, released] {
        held.set_value();
        released.wait();
    });
    std::thread saving([&] { (void)Service::saveAPIKey("sk-new", ZuvaAIProvider::openAI, otherHostEndpoint); });
    held.get_future().wait();
    auto asked = std::async(std::launch::async, [&] {
        try {
            (void)ask(settings(ZuvaAIProvider::openAI, otherHostEndpoint));
        } catch (const std::exception&) {}
    });
    // Room for a request that overtakes the save to be sent before the save goes on.
    (void)asked.wait_for(std::chrono::seconds(1));
    release.set_value();
    saving.join();
    asked.get();
    Service::onHostRecordedForTesting(nullptr);

    ASSERT_EQ(chat.requestCount(), 1u);
    EXPECT_EQ(chat.requests().back().header("Authorization"), "Bearer sk-new");
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::openAI), "sk-new");
}

// A save cut off between its two writes (the studio quit while the keyring's unlock prompt held it, and the
// process ended) leaves the key saved before bound to no host it was not saved for: no request carries it.
TEST_F(ZuvaSibylSheetServiceRequestTests, ASaveCutOffBetweenItsWritesSendsNoKeyToAnotherHost) {
    std::string otherHostEndpoint = chat.endpoint();
    otherHostEndpoint.replace(otherHostEndpoint.find("127.0.0.1"), 9, "localhost");
    ASSERT_FALSE(service.saveAPIKey("sk-old", ZuvaAIProvider::openAI, chat.endpoint()));

    struct CutOff {};
    Service::onHostRecordedForTesting([] { throw CutOff{}; });
    EXPECT_THROW((void)Service::saveAPIKey("sk-new", ZuvaAIProvider::openAI, otherHostEndpoint), CutOff);
    Service::onHostRecordedForTesting(nullptr);

    for (const std::string& endpoint : {otherHostEndpoint, chat.endpoint()}) {
        chat.reply(test::FakeChatServer::openAIReply("SELECT 1"));
        try {
            (void)ask(settings(ZuvaAIProvider::openAI, endpoint));
        } catch (const std::exception&) {}
    }
    for (const auto& request : chat.requests())
        EXPECT_FALSE(request.header("Authorization")) << *request.header("Authorization");
    // A save that completes binds the key again.
    ASSERT_FALSE(service.saveAPIKey("sk-new", ZuvaAIProvider::openAI, otherHostEndpoint));
    chat.reply(test::FakeChatServer::openAIReply("SELECT 1"));
    (void)ask(settings(ZuvaAIProvider::openAI, otherHostEndpoint));
    EXPECT_EQ(chat.requests().back().header("Authorization"), "Bearer sk-new");
}

TEST_F(ZuvaSibylSheetServiceRequestTests, KeysInTheKeyring) {
    service.saveAPIKey("  sk-abc \n", ZuvaAIProvider::openAI, "https://API.example.com:8443/v1/chat");
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::openAI), "sk-abc");
    EXPECT_TRUE(service.hasSavedAPIKey(ZuvaAIProvider::openAI));
    EXPECT_FALSE(service.hasSavedAPIKey(ZuvaAIProvider::velquorixCredits));
    EXPECT_EQ(service.savedAPIKeyHost(ZuvaAIProvider::openAI), "api.example.com");

    // The item as other keyring clients see it: service and account attributes.
    const auto secretTool = ZuvaBinaryLocator::locate("secret-tool");
    ASSERT_TRUE(secretTool);
    const auto lookup =
        ZuvaProcessRunner::run(*secretTool, {"lookup", "service", "com.velquorix.zuvatable", "account", "openAI"});
    EXPECT_EQ(lookup.exitCode, 0);
    EXPECT_EQ(lookup.stdout, "sk-abc");

    // A stored value with blanks reads trimmed; a blank one reads as none.
    ZuvaKeychainStore::save(" sk-def\t", Service::keychainService, "velquorixCredits");
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::velquorixCredits), "sk-def");
    ZuvaKeychainStore::save(" \n", Service::keychainService, "velquorixCredits");
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::velquorixCredits), std::nullopt);

    service.saveAPIKey(" \n\t", ZuvaAIProvider::openAI, "https://api.example.com");
    EXPECT_FALSE(service.hasSavedAPIKey(ZuvaAIProvider::openAI));
    EXPECT_EQ(ZuvaKeychainStore::load(Service::keychainService, "openAI"), std::nullopt);
    EXPECT_EQ(service.savedAPIKeyHost(ZuvaAIProvider::openAI), std::nullopt);
}

// Run in a child whose session bus is gone: saving fails with the keyring's text and leaves no trace; a host
// recorded for a key saved before is put back.
TEST_F(ZuvaSibylSheetServiceRequestTests, WithoutAKeyringSavingFails) {
    if (const char* probe = std::getenv("ZUVA_TEST_NO_KEYRING_PROBE"); probe && *probe) {
        const auto failure = service.saveAPIKey("sk-lost", ZuvaAIProvider::openAI, chat.endpoint());
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find("keyring"), std::string::npos) << *failure;
        EXPECT_EQ(service.savedAPIKeyHost(ZuvaAIProvider::openAI), std::nullopt);
        const std::string record = std::string(Service::apiKeyHostDefaultsPrefix) + "openAI";
        ZuvaUserDefaults::standard().setString(record, "api.example.com");
        EXPECT_TRUE(service.saveAPIKey("sk-lost", ZuvaAIProvider::openAI, chat.endpoint()).has_value());
        EXPECT_EQ(service.savedAPIKeyHost(ZuvaAIProvider::openAI), "api.example.com");
        return;
    }
    test::TemporaryFolder folder;
    const auto child = ZuvaProcessRunner::run(
        "/proc/self/exe", {"--gtest_filter=ZuvaSibylSheetServiceRequestTests.WithoutAKeyringSavingFails"}, std::nullopt,
        std::map<std::string, std::string>{{"ZUVA_TEST_NO_KEYRING_PROBE", "1"},
                                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string()}});
    EXPECT_EQ(child.exitCode, 0) << child.stdout;
    EXPECT_NE(child.stdout.find("[  PASSED  ] 1 test"), std::string::npos) << child.stdout;
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::openAI), std::nullopt);
}

// When the host cannot be recorded (a file stands where the settings folder goes), the key is not saved: the
// keyring holds no new key, and the one saved before stays.
TEST_F(ZuvaSibylSheetServiceRequestTests, AKeyWhoseHostCannotBeRecordedIsNotKept) {
    ASSERT_FALSE(service.saveAPIKey("sk-before", ZuvaAIProvider::openAI, "https://api.example.com/v1/chat"));
    const auto folder = ZuvaUserDefaults::standard().filePath().parent_path();
    std::filesystem::remove_all(folder);
    test::writeFile(folder, "");
    for (const auto provider : {ZuvaAIProvider::openAI, ZuvaAIProvider::velquorixCredits}) {
        SCOPED_TRACE(std::string(rawValue(provider)));
        const auto failure = service.saveAPIKey("sk-new", provider, chat.endpoint());
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find("not saved"), std::string::npos) << *failure;
    }
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::openAI), "sk-before");
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::velquorixCredits), std::nullopt);
    // Clearing needs no record: the key goes all the same.
    EXPECT_EQ(service.deleteAPIKey(ZuvaAIProvider::openAI), std::nullopt);
    EXPECT_EQ(service.loadAPIKey(ZuvaAIProvider::openAI), std::nullopt);
}

}  // namespace
}  // namespace zuva
