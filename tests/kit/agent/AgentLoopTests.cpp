/*
 * Drives the agent loop against a fake chat server and reads back what each request carried. A
 * turn sends the system text, recent history and the question; tool calls in a reply run through
 * the fixture's executor, and their results go into the next request, until a reply has no call, a
 * tool needs a human, the step budget is spent or cancellation comes. The fixture gathers runs and
 * steps in shared vectors and the server counts requests across runs, so looping tests clear or
 * subtract. Fallback parsing, call summaries and error texts are static functions checked by
 * tables.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AgentTestSupport.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "support/FakeChatServer.h"

namespace zuva {
namespace {

using nlohmann::json;
using test::FakeChatServer;
using V = AnySendableValue;

const std::string kStepLimit = "Reached maximum tool steps for this turn. Ask a follow-up to continue.";

class AgentLoop : public test::AgentEngineTest {
protected:
    static FakeChatServer::Reply callClock(std::string_view id = "c1") {
        return FakeChatServer::toolCallsReply(json::array({FakeChatServer::toolCall(id, "clock", json::object())}));
    }
    static ZuvaAgentChatMessage message(ZuvaAgentChatRole role, std::string text, bool isError = false) {
        return {ZuvaIdentifiers::uuidString(), role, std::move(text), {}, isError, ZuvaClock::now()};
    }
    // The conversation of the request with this index.
    json sentMessages(std::size_t request) const { return chat.requestBodies().at(request)["messages"]; }
};

TEST_F(AgentLoop, StepBudgetIsOneToFourteen) {
    chat.reply(callClock());  // asks for the tool on every request
    // The budget is clamped to 1 through 14: 0 and -3 still get one request, 40 is held to 14, and
    // 3 passes unchanged.
    for (const auto& [maxSteps, budget] : std::vector<std::pair<int, std::size_t>>{{0, 1}, {-3, 1}, {3, 3}, {40, 14}}) {
        const auto before = chat.requestCount();
        executed.clear();
        EXPECT_EQ(run({}, maxSteps), kStepLimit) << maxSteps;
        // The last reply's tools still run; no request follows them.
        EXPECT_EQ(chat.requestCount() - before, budget) << maxSteps;
        EXPECT_EQ(executed.size(), budget) << maxSteps;
    }
}

TEST_F(AgentLoop, NativeCallsAndTheirResultsGoBackInTheNativeForm) {
    chat.replies(
        {FakeChatServer::toolCallsReply(
             json::array({FakeChatServer::toolCall("c1", "clock", json::parse(R"({"zone":"UTC"})"))}), "Checking."),
         FakeChatServer::openAIReply("It is noon.")});
    EXPECT_EQ(run(), "It is noon.");
    EXPECT_EQ(events, (std::vector<std::string>{"run clock", "step clock"}));
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0], (ZuvaAgentToolCall{"c1", "clock", {{"zone", V::string("UTC")}}}));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].summary, "clock(zone=UTC)");
    EXPECT_TRUE(steps[0].ok);
    EXPECT_TRUE(ZuvaIdentifiers::isUUID(steps[0].id));

    // Places in the second request: 0 system text, 1 question, 2 the assistant turn that made the
    // call, 3 the tool result. The result is matched to its call by id, so turn 2 has to repeat
    // the call with the same c1.
    const auto second = sentMessages(1);
    ASSERT_EQ(second.size(), 4u);
    const auto echoed = json::array({FakeChatServer::toolCall("c1", "clock", json::parse(R"({"zone":"UTC"})"))});
    EXPECT_EQ(second[2], (json{{"role", "assistant"}, {"content", "Checking."}, {"tool_calls", echoed}}));
    EXPECT_EQ(second[3], (json{{"role", "tool"}, {"tool_call_id", "c1"}, {"name", "clock"}, {"content", "out:clock"}}));
}

TEST_F(AgentLoop, AnEmptyReplyTextLeavesContentOutOfTheNativeTurn) {
    chat.replies({callClock(), FakeChatServer::openAIReply("done")});
    run();
    // The key is absent, not null or empty text.
    EXPECT_FALSE(sentMessages(1)[2].contains("content"));
}

TEST_F(AgentLoop, HistoryWindow) {
    std::vector<ZuvaAgentChatMessage> history;
    for (int i = 0; i < 12; ++i)
        history.push_back(
            message(i % 2 ? ZuvaAgentChatRole::assistant : ZuvaAgentChatRole::user, "m" + std::to_string(i)));
    // The last ten of the twelve entries are taken first, m2 to m11, and only then are the error
    // at 6 and the blank at 8 dropped. Eight remain; m0 and m1 are not drawn in to refill the
    // window.
    history[6].isError = true;
    history[8].text = " \n\t ";
    history[9].text = " " + std::string(2999, 'x');  // untrimmed, cut to 2400 characters
    chat.reply(FakeChatServer::openAIReply("ok"));
    run(history);
    const auto sent = sentMessages(0);
    json expected = json::array({{{"role", "system"}, {"content", "sys"}}});
    for (int i : {2, 3, 4, 5, 7, 9, 10, 11}) {
        // The leading space counts as one of the 2400 characters, so 2399 x's follow it.
        const std::string text = i == 9 ? " " + std::string(2399, 'x') : "m" + std::to_string(i);
        expected.push_back({{"role", i % 2 ? "assistant" : "user"}, {"content", text}});
    }
    expected.push_back({{"role", "user"}, {"content", "question"}});
    EXPECT_EQ(sent, expected);
}

TEST_F(AgentLoop, HistoryEntriesCountUserPerceivedCharacters) {
    std::string long_;
    for (int i = 0; i < 2401; ++i) long_ += "é";  // two bytes each
    chat.reply(FakeChatServer::openAIReply("ok"));
    run({message(ZuvaAgentChatRole::user, long_)});
    // 2400 characters at two bytes each is 4800 bytes; a cut at 2400 bytes would have kept only
    // 1200 of them.
    EXPECT_EQ(sentMessages(0)[1]["content"], long_.substr(0, 4800));
}

TEST_F(AgentLoop, PlainAnswersAreTrimmedAndBlankOnesAreDone) {
    chat.reply(FakeChatServer::openAIReply("  answer \n"));
    EXPECT_EQ(run(), "answer");
    chat.reply(FakeChatServer::openAIReply(" \n"));
    EXPECT_EQ(run(), "Done.");
    // The server gives its last reply again, so the same blank text now yields the Turkish
    // wording.
    ZuvaLanguages::setCurrent(ZuvaLanguage::tr);
    EXPECT_EQ(run(), "Tamamlandı.");
    chat.reply(callClock());
    EXPECT_EQ(run({}, 1),
              "Bu tur için maksimum araç adımına ulaşıldı. Devam etmek için yeni bir talimat verebilirsiniz.");
}

TEST_F(AgentLoop, ToolOutputsAreCutAt6000Characters) {
    std::string exactly;
    for (int i = 0; i < 6000; ++i) exactly += "ç";
    // The limit is inclusive: 6000 characters go out as they are, and one more cuts the text to
    // 6000 with the marker added on top, so the sent text is then longer than the limit.
    for (const auto& [output, sent] : std::vector<std::pair<std::string, std::string>>{
             {exactly, exactly}, {exactly + "!", exactly + "\n…[truncated]"}}) {
        // The copy is needed because a C++17 lambda cannot capture a structured binding itself.
        answer = [&, output = output](const ZuvaAgentToolCall&) { return ZuvaAgentToolResult{true, output, false}; };
        chat.replies({callClock(), FakeChatServer::openAIReply("ok")});
        const auto before = chat.requestCount();
        run();
        EXPECT_EQ(sentMessages(before + 1)[3]["content"], sent);
    }
}

TEST_F(AgentLoop, AToolNeedingAHumanEndsTheTurnAfterItsStep) {
    const std::string login = std::string(6001, 'L');  // answered whole, not cut
    answer = [&](const ZuvaAgentToolCall& call) {
        return call.id == "c1" ? ZuvaAgentToolResult{false, login, true} : ZuvaAgentToolResult{true, "typed", false};
    };
    // Both calls come in one reply. The second still runs and is recorded after the first asks for
    // a human; what stops is the next request, and the first call's output becomes the answer.
    chat.reply(FakeChatServer::toolCallsReply(json::array({FakeChatServer::toolCall("c1", "login", json::object()),
                                                           FakeChatServer::toolCall("c2", "type", json::object())})));
    EXPECT_EQ(run(), login);
    EXPECT_EQ(events, (std::vector<std::string>{"run login", "step login", "run type", "step type"}));
    EXPECT_FALSE(steps[0].ok);
    EXPECT_EQ(chat.requestCount(), 1u);
}

TEST_F(AgentLoop, FallbackCallInTheReplyText) {
    const std::string text = "I will check.\n```json\n{\"tool\": \"clock\", \"arguments\": {\"zone\": \"CET\"}}\n```";
    chat.replies({FakeChatServer::openAIReply(text), FakeChatServer::openAIReply("Noon.")});
    EXPECT_EQ(run(), "Noon.");
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].name, "clock");
    EXPECT_EQ(executed[0].arguments, (V::Object{{"zone", V::string("CET")}}));
    // A call found in the text has no id that the provider knows. So the reply is echoed whole as
    // plain text, prose and fence included, and the result follows as a user message.
    const auto second = sentMessages(1);
    EXPECT_EQ(second[2], (json{{"role", "assistant"}, {"content", text}}));
    EXPECT_EQ(second[3], (json{{"role", "user"}, {"content", "[Tool result for clock]:\nout:clock"}}));
}

// A reply whose tool-call list holds no usable entry: the fallback call runs and is answered in the fallback
// forms, since a "tool" message would answer a call id the list never made.
TEST_F(AgentLoop, AnUnusableNativeListWithAFallbackCallUsesTheFallbackForms) {
    const std::string text = "{\"tool\":\"clock\"}";
    // The entry has an id but no function name, so nothing in it can be run.
    chat.replies({FakeChatServer::toolCallsReply(
                      json::array({json::parse(R"({"id":"x","type":"function","function":{}})")}), text),
                  FakeChatServer::openAIReply("ok")});
    EXPECT_EQ(run(), "ok");
    ASSERT_EQ(executed.size(), 1u);
    const auto second = sentMessages(1);
    EXPECT_EQ(second[2], (json{{"role", "assistant"}, {"content", text}}));
    EXPECT_EQ(second[3], (json{{"role", "user"}, {"content", "[Tool result for clock]:\nout:clock"}}));
}

TEST_F(AgentLoop, ParseFallbackJSONToolCallTable) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::pair<std::string, V::Object>> call;
    };
    const V::Object zone{{"zone", V::string("UTC")}, {"n", V::number(2)}};
    const std::string object = R"({"tool":" clock ","arguments":{"zone":"UTC","n":2}})";
    // A fence must carry the json tag and be closed; otherwise the whole trimmed text has to be
    // the object, so prose around an unfenced one refuses it. Arguments that are missing or not an
    // object become an empty object, while a blank or non-text tool name refuses the call. For
    // depth, 510 lists inside the two enclosing objects make 512 levels, which is accepted.
    const std::vector<Case> cases{
        {"json fence", "Sure.\n```json\n" + object + "\n```\nDone", std::pair{"clock", zone}},
        {"bare object", "  " + object + "\n", std::pair{"clock", zone}},
        {"fence without the json tag", "```\n" + object + "\n```", std::nullopt},
        {"fence with another tag", "```js\n" + object + "\n```", std::nullopt},
        {"an opening fence without a closing one, braced text", R"({"tool":"clock","note":"```json"})",
         std::pair{"clock", V::Object{}}},
        {"blank tool", R"({"tool":"  ","arguments":{}})", std::nullopt},
        {"tool that is no string", R"({"tool":1})", std::nullopt},
        {"no quoted tool word", R"({"name":"clock","tool_name":"x"})", std::nullopt},
        {"arguments that are no object", R"({"tool":"clock","arguments":[1]})", std::pair{"clock", V::Object{}}},
        {"no arguments", R"({"tool":"clock"})", std::pair{"clock", V::Object{}}},
        {"not JSON", R"({"tool": clock})", std::nullopt},
        {"text around a bare object", "Use " + object, std::nullopt},
        // Nested deeper than the bound: refused as a whole, like text that is not JSON.
        {"arguments nested 50,000 deep",
         R"({"tool":"clock","arguments":{"a":)" + std::string(50000, '[') + std::string(50000, ']') + "}}",
         std::nullopt},
        {"arguments at the bound",
         R"({"tool":"clock","arguments":{"a":)" + std::string(510, '[') + std::string(510, ']') + "}}",
         std::pair{"clock", V::Object{{"a", V::fromFoundation(nlohmann::json::parse(std::string(510, '[') +
                                                                                    std::string(510, ']')))}}}},
    };
    for (const auto& c : cases) {
        const auto call = ZuvaAgentChatEngine::parseFallbackJSONToolCall(c.text);
        ASSERT_EQ(call.has_value(), c.call.has_value()) << c.name;
        if (!call) continue;
        EXPECT_EQ(call->name, c.call->first) << c.name;
        EXPECT_EQ(call->arguments, c.call->second) << c.name;
        // The text gives no id, so one is made for the call.
        EXPECT_TRUE(ZuvaIdentifiers::isUUID(call->id)) << c.name;
    }
}

TEST_F(AgentLoop, SummarizeCallTable) {
    // Arguments are sorted by name in byte order, capitals first, and only the first two are
    // shown: B, a and b give B=2, a=3. Values under names such as api_token, Password and
    // MY_SECRET are masked, text over 36 characters is cut with an ellipsis, and lists and null
    // show as an ellipsis alone.
    const std::vector<std::pair<ZuvaAgentToolCall, std::string>> cases{
        {{"i", "clock", {}}, "clock"},
        {{"i", "fill", {{"value", V::string("v")}, {"selector", V::string("#q")}, {"api_token", V::string("t")}}},
         "fill(api_token=••••, selector=#q)"},
        {{"i", "login", {{"Password", V::string("hunter2")}, {"MY_SECRET", V::string("s")}}},
         "login(MY_SECRET=••••, Password=••••)"},
        {{"i", "type", {{"text", V::string(std::string(50, 'a'))}}}, "type(text=" + std::string(36, 'a') + "…)"},
        {{"i", "type", {{"text", V::string(std::string(36, 'a'))}}}, "type(text=" + std::string(36, 'a') + ")"},
        {{"i", "mix", {{"a", V::number(2)}, {"b", V::boolean(true)}}}, "mix(a=2, b=true)"},
        {{"i", "mix", {{"a", V::array({})}, {"b", V::null()}}}, "mix(a=…, b=…)"},
        {{"i", "keys", {{"b", V::number(1)}, {"B", V::number(2)}, {"a", V::number(3)}}}, "keys(B=2, a=3)"},
    };
    for (const auto& [call, summary] : cases) EXPECT_EQ(ZuvaAgentChatEngine::summarizeCall(call), summary);
}

TEST_F(AgentLoop, FriendlyErrorMessages) {
    const std::string local = "Could not reach your local AI server (Ollama / LM Studio). Start it or switch to "
                              "Velquorix Credits in AI Settings.";
    const std::string auth =
        "Authentication failed. Check your Velquorix sign-in or API key in Settings → AI Assistant.";
    // Held by shared pointers so that each error keeps its own type; friendlyErrorMessage receives
    // a std::exception reference and must tell them apart itself. The type counts before the
    // wording: the client's HTTP 401 keeps its own text, while a plain error saying 401 gets the
    // sign-in advice. Wording is matched whatever its case, as REFUSED shows.
    const std::vector<std::pair<std::shared_ptr<std::exception>, std::string>> cases{
        {std::make_shared<ZuvaAIClientError>(ZuvaAIClientError::invalidEndpoint()), "Invalid AI endpoint URL."},
        {std::make_shared<ZuvaAIClientError>(ZuvaAIClientError::httpError(401, "x")), "HTTP 401: x"},
        {std::make_shared<ZuvaHTTPError>(ZuvaHTTPErrorCode::cannotConnectToHost), local},
        {std::make_shared<std::runtime_error>("Connection REFUSED by peer"), local},
        {std::make_shared<std::runtime_error>("127.0.0.1:11434 is down"), local},
        {std::make_shared<std::runtime_error>("port 1234"), local},
        {std::make_shared<std::runtime_error>("status 401"), auth},
        {std::make_shared<std::runtime_error>("Unauthorized"), auth},
        {std::make_shared<std::runtime_error>("code invalid_api_key"), auth},
        {std::make_shared<ZuvaHTTPError>(ZuvaHTTPErrorCode::timedOut), "The request timed out."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(ZuvaAgentChatEngine::friendlyErrorMessage(*error, ZuvaLanguage::en), text) << error->what();
    EXPECT_EQ(ZuvaAgentChatEngine::friendlyErrorMessage(ZuvaAIClientError::emptyResponse(), ZuvaLanguage::tr),
              "Sağlayıcı boş yanıt döndürdü.");
    EXPECT_EQ(ZuvaAgentChatEngine::friendlyErrorMessage(std::runtime_error("connection refused"), ZuvaLanguage::tr),
              "Yerel AI motoruna (Ollama / LM Studio) ulaşılamadı. Uygulamanın açık olduğundan emin olun veya AI "
              "Ayarları'ndan Velquorix Kredisi seçin.");
}

TEST_F(AgentLoop, ANonListeningLocalServerGivesTheLocalServerText) {
    std::string endpoint;
    {
        // Leaving this scope destroys the server, so the address kept outside it is well formed
        // but nobody listens there.
        FakeChatServer gone;
        endpoint = gone.endpoint();
    }
    try {
        run({}, 5, ZuvaAIConfig::make(ZuvaAIProvider::ollamaLocal, endpoint, "m"));
        // FAIL returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL() << "answered";
    } catch (const std::exception& error) {
        EXPECT_EQ(ZuvaAgentChatEngine::friendlyErrorMessage(error, ZuvaLanguage::en),
                  "Could not reach your local AI server (Ollama / LM Studio). Start it or switch to Velquorix "
                  "Credits in AI Settings.");
    }
}

TEST_F(AgentLoop, CancellationDuringAToolLetsItFinishAndSendsNothingMore) {
    auto cancellation = ZuvaCancellationToken::make();
    answer = [&](const ZuvaAgentToolCall&) {
        // The token is cancelled from inside the first tool. That tool still returns and its step
        // is recorded, but the loop then stops before c2, even though both calls came in one
        // reply.
        cancellation->cancel();
        return ZuvaAgentToolResult{true, "finished", false};
    };
    chat.reply(FakeChatServer::toolCallsReply(json::array({FakeChatServer::toolCall("c1", "one", json::object()),
                                                           FakeChatServer::toolCall("c2", "two", json::object())})));
    try {
        run({}, 5, std::nullopt, "k", cancellation);
        FAIL() << "not cancelled";
    } catch (const ZuvaHTTPError& error) {
        EXPECT_EQ(error.code(), ZuvaHTTPErrorCode::cancelled);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"run one", "step one"}));
    EXPECT_EQ(chat.requestCount(), 1u);

    // Cancelled before the start: nothing is sent.
    EXPECT_THROW(run({}, 5, std::nullopt, "k", cancellation), ZuvaHTTPError);
    // The token stays cancelled after the first run, so the count from that run still stands.
    EXPECT_EQ(chat.requestCount(), 1u);
}

TEST_F(AgentLoop, CancellationAbortsARequestInFlight) {
    // A request broken off on purpose must come out of the loop as cancelled, not as a connection
    // or timeout error.
    EXPECT_EQ(cancelledInFlight([&](auto cancellation) { run({}, 5, std::nullopt, "k", cancellation); }),
              ZuvaHTTPErrorCode::cancelled);
}

}  // namespace
}  // namespace zuva
