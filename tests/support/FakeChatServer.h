#pragma once
// A chat-completions server on 127.0.0.1 for the AI client's, the studio assistant's and the agent's tests,
// over FakeHTTPServer: whole replies in the three providers' shapes, server-sent event streams built from a
// list of deltas (with the gateway's billing headers or chunks, with or without "[DONE]"), Ollama JSON-lines
// streams, pauses between pieces, a stall after some pieces, error replies, and the parsed JSON body of every
// request.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/FakeHTTPServer.h"

namespace zuva::test {

// How a streamed reply is sent.
struct FakeChatStreamOptions {
    std::vector<std::pair<std::string, std::string>> headers;  // e.g. the gateway's billing headers
    std::optional<nlohmann::json> lastChunkBilling;            // a "velquorix_billing" object carried by the last chunk
    bool done = true;                                          // end an event stream with "data: [DONE]"
    double pauseSeconds = 0;                                   // between pieces
    std::optional<std::size_t> stallAfter;                     // keep the connection open after this many pieces
};

class FakeChatServer {
public:
    using Reply = FakeHTTPServer::Reply;
    using Request = FakeHTTPServer::Request;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    using StreamOptions = FakeChatStreamOptions;

    explicit FakeChatServer(std::string path = "/v1/chat/completions");

    std::string baseURL() const { return server_.baseURL(); }
    // The address requests go to: the base address and the path.
    std::string endpoint() const { return server_.url(path_); }
    FakeHTTPServer& http() { return server_; }

    // Replies to POST requests on the path, in order; the last one repeats.
    void reply(Reply reply) { server_.reply("POST", path_, std::move(reply)); }
    void replies(std::vector<Reply> replies) { server_.replies("POST", path_, std::move(replies)); }

    std::vector<Request> requests() const { return server_.requests(); }
    std::size_t requestCount() const { return server_.requestCount(); }
    // The body of every request as JSON (null for a body that is not JSON), in arrival order.
    std::vector<nlohmann::json> requestBodies() const;
    bool waitForClientHangUp(double timeoutSeconds) const { return server_.waitForClientHangUps(1, timeoutSeconds); }

    // Whole replies.
    static Reply json(const nlohmann::json& body, int status = 200, Headers headers = {});
    // {"choices":[{"message":{"role":"assistant","content":text}}]}, with the gateway's billing object if given.
    static Reply openAIReply(std::string_view text, std::optional<nlohmann::json> billing = std::nullopt);
    // An OpenAI-style reply whose message asks for tools: {"choices":[{"message":{"role":"assistant",
    // "content":text,"tool_calls":toolCalls}}]}.
    static Reply toolCallsReply(const nlohmann::json& toolCalls, std::string_view text = "");
    // One entry of "tool_calls", its arguments written as JSON text as OpenAI does.
    static nlohmann::json toolCall(std::string_view id, std::string_view name, const nlohmann::json& arguments);
    // {"message":{"role":"assistant","content":text},"done":true}
    static Reply ollamaChatReply(std::string_view text);
    // {"response":text,"done":true}
    static Reply ollamaGenerateReply(std::string_view text);
    static Reply error(int status, std::string body, std::string contentType = "application/json");

    // Streams. An event-stream chunk carries {"choices":[{"delta":{"content":delta}}]}.
    static std::string eventChunk(std::string_view delta);
    static Reply eventStream(const std::vector<std::string>& deltas, const StreamOptions& options = {});
    // Raw event-stream lines, one piece each, every line ended by "\n".
    static Reply eventLines(const std::vector<std::string>& lines, const StreamOptions& options = {});
    // One JSON line per delta, then {"message":{"content":""},"done":true}.
    static Reply ollamaStream(const std::vector<std::string>& deltas, const StreamOptions& options = {});

private:
    static Reply streamed(std::vector<std::string> pieces, std::string contentType, const StreamOptions& options);

    FakeHTTPServer server_;
    std::string path_;
};

}  // namespace zuva::test
