#pragma once
// The producer side of a streamed completion: sends the request, reads the reply line by line as it arrives
// (server-sent events with OpenAI-style chunks, or Ollama's JSON lines) and feeds the stream's channel.
// Internal to the chat client.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ai/ZuvaAIClient.h"
#include "kit/ai/ZuvaAIStream.h"
#include "kit/ai/ZuvaBillingBalance.h"
#include "kit/ai/ZuvaLineSplitter.h"

namespace zuva {

class ZuvaAIStreamProducer {
public:
    ZuvaAIStreamProducer(ZuvaAIClient client, std::shared_ptr<ZuvaAIStream::Channel> channel, std::string systemPrompt,
                         std::string userPrompt, ZuvaAIConfig config, std::optional<std::string> apiKey);
    // Runs the whole reply; never throws: every outcome ends the channel.
    void run();

private:
    // The most of a failed reply's body that is read before it is parsed.
    static constexpr std::size_t kErrorBodyLimit = 8192;

    void produce();
    bool onChunk(const ZuvaHTTPResponse& head, std::string_view chunk);
    void takeHead(const ZuvaHTTPResponse& head);
    // False once the reply is complete or the stream was cancelled: the transfer then stops.
    bool onLine(std::string_view line);
    bool onOllamaLine(std::string_view line);
    bool onEventStreamLine(std::string_view line);
    void emit(const std::optional<std::string>& delta);

    static std::optional<std::string> extractOllamaStreamDelta(const nlohmann::json& object);
    static std::optional<std::string> extractOpenAIStreamDelta(const nlohmann::json& object);

    ZuvaAIClient client_;
    std::shared_ptr<ZuvaAIStream::Channel> channel_;
    std::string systemPrompt_;
    std::string userPrompt_;
    ZuvaAIConfig config_;
    std::optional<std::string> apiKey_;

    bool headSeen_ = false;
    int status_ = 0;
    bool stoppedTransfer_ = false;
    std::string errorBody_;
    ZuvaLineSplitter lines_;
    ZuvaBillingBalance balance_;
};

}  // namespace zuva
