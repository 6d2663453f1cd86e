/*
 * Builds chat replies in the OpenAI and Ollama shapes and hands them to the HTTP server
 * underneath. The whole replies go through json, which turns a JSON value into a Reply. The
 * streams are first cut into pieces, one per line, and go through streamed, which copies the
 * timing, stall and header options. The static builders touch no server; a reply takes effect once
 * a test passes it to reply or replies.
 */
#include "support/FakeChatServer.h"

namespace zuva::test {

namespace {

nlohmann::json assistantMessage(std::string_view text) {
    return {{"role", "assistant"}, {"content", std::string(text)}};
}

}  // namespace

FakeChatServer::FakeChatServer(std::string path) : path_(std::move(path)) {}

std::vector<nlohmann::json> FakeChatServer::requestBodies() const {
    std::vector<nlohmann::json> bodies;
    for (const auto& request : server_.requests()) {
        // Parses without exceptions: a bad or empty body comes back as discarded and is stored as
        // null, so the indexes here still match those of requests().
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        bodies.push_back(body.is_discarded() ? nlohmann::json() : std::move(body));
    }
    return bodies;
}

FakeChatServer::Reply FakeChatServer::json(const nlohmann::json& body, int status, Headers headers) {
    Reply reply = Reply::json(status, body.dump());
    reply.headers = std::move(headers);
    return reply;
}

FakeChatServer::Reply FakeChatServer::openAIReply(std::string_view text, std::optional<nlohmann::json> billing) {
    // The explicit array() matters: a braced list made of key and value pairs would otherwise
    // become an object, and "choices" must be a list holding one object.
    nlohmann::json body = {{"choices", nlohmann::json::array({{{"index", 0}, {"message", assistantMessage(text)}}})}};
    if (billing) body["velquorix_billing"] = std::move(*billing);
    return json(body);
}

FakeChatServer::Reply FakeChatServer::toolCallsReply(const nlohmann::json& toolCalls, std::string_view text) {
    auto message = assistantMessage(text);
    // The message always has "content", an empty string when no text is given.
    message["tool_calls"] = toolCalls;
    return json({{"choices", nlohmann::json::array({{{"index", 0}, {"message", message}}})}});
}

// The arguments are dumped to a string inside the JSON, so {"a":1} is sent as "{\"a\":1}" and the
// receiver has to parse it a second time.
nlohmann::json FakeChatServer::toolCall(std::string_view id, std::string_view name, const nlohmann::json& arguments) {
    return {{"id", std::string(id)},
            {"type", "function"},
            {"function", {{"name", std::string(name)}, {"arguments", arguments.dump()}}}};
}

FakeChatServer::Reply FakeChatServer::ollamaChatReply(std::string_view text) {
    return json({{"message", assistantMessage(text)}, {"done", true}});
}

FakeChatServer::Reply FakeChatServer::ollamaGenerateReply(std::string_view text) {
    return json({{"response", std::string(text)}, {"done", true}});
}

// The body is sent as given and needn't be JSON, so a plain-text or HTML error page can be played
// too.
FakeChatServer::Reply FakeChatServer::error(int status, std::string body, std::string contentType) {
    Reply reply = Reply::json(status, std::move(body));
    reply.contentType = std::move(contentType);
    return reply;
}

std::string FakeChatServer::eventChunk(std::string_view delta) {
    return nlohmann::json{
        {"choices", nlohmann::json::array({{{"index", 0}, {"delta", {{"content", std::string(delta)}}}}})}}
        .dump();
}

FakeChatServer::Reply FakeChatServer::eventStream(const std::vector<std::string>& deltas,
                                                  const StreamOptions& options) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        // The chunk is parsed back from its text so that billing can be added to the last one.
        // Without deltas there is no last chunk, and the billing is not sent.
        auto chunk = nlohmann::json::parse(eventChunk(deltas[i]));
        if (i + 1 == deltas.size() && options.lastChunkBilling) chunk["velquorix_billing"] = *options.lastChunkBilling;
        lines.push_back("data: " + chunk.dump());
        // The empty line ends the event. Lines are the pieces that pauses and stallAfter count, so
        // a delta takes two: stallAfter = 2 sends the first event whole, and 3 stops before the
        // second event's empty line.
        lines.push_back("");
    }
    if (options.done) lines.push_back("data: [DONE]");
    return eventLines(lines, options);
}

FakeChatServer::Reply FakeChatServer::eventLines(const std::vector<std::string>& lines, const StreamOptions& options) {
    std::vector<std::string> pieces;
    for (const auto& line : lines) pieces.push_back(line + "\n");
    return streamed(std::move(pieces), "text/event-stream", options);
}

FakeChatServer::Reply FakeChatServer::ollamaStream(const std::vector<std::string>& deltas,
                                                   const StreamOptions& options) {
    std::vector<std::string> pieces;
    for (const auto& delta : deltas)
        pieces.push_back(nlohmann::json{{"message", assistantMessage(delta)}, {"done", false}}.dump() + "\n");
    // The closing line comes on top of the deltas, so two deltas make three pieces, and stallAfter
    // = 2 holds back just the "done" line.
    pieces.push_back(nlohmann::json{{"message", assistantMessage("")}, {"done", true}}.dump() + "\n");
    return streamed(std::move(pieces), "application/x-ndjson", options);
}

FakeChatServer::Reply FakeChatServer::streamed(std::vector<std::string> pieces, std::string contentType,
                                               const StreamOptions& options) {
    Reply reply;
    reply.contentType = std::move(contentType);
    reply.headers = options.headers;
    // With no pieces at all the server takes the reply for a whole one and sends its body, so the
    // pause and the stall then have no effect.
    reply.chunks = std::move(pieces);
    reply.chunkDelaySeconds = options.pauseSeconds;
    reply.stallAfterChunks = options.stallAfter;
    return reply;
}

}  // namespace zuva::test
