/*
 * Drives one streamed completion from the request to the billing update. The first chunk fixes the
 * status; from then on chunks go either into the error body or through the line splitter to the
 * provider's line parser, which sends text to the channel. A false from a line handler travels
 * back up to the transfer and stops it, and `stoppedTransfer_` tells that stop from a cancellation
 * by the consumer. What is left over, the billing and the end of the channel are settled after the
 * transfer has returned.
 */
#include "kit/ai/ZuvaAIStreamProducer.h"

#include <nlohmann/json.hpp>

#include "kit/ai/ZuvaAIReplyJSON.h"
#include "kit/net/ZuvaHTTPError.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

namespace {

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

}  // namespace

ZuvaAIStreamProducer::ZuvaAIStreamProducer(ZuvaAIClient client, std::shared_ptr<ZuvaAIStream::Channel> channel,
                                           std::string systemPrompt, std::string userPrompt, ZuvaAIConfig config,
                                           std::optional<std::string> apiKey)
    : client_(std::move(client)), channel_(std::move(channel)), systemPrompt_(std::move(systemPrompt)),
      userPrompt_(std::move(userPrompt)), config_(std::move(config)), apiKey_(std::move(apiKey)) {}

void ZuvaAIStreamProducer::run() {
    try {
        produce();
    } catch (const ZuvaHTTPError& error) {
        // The consumer went away: that ends the stream normally.
        if (error.code() == ZuvaHTTPErrorCode::cancelled) {
            channel_->finish();
        } else {
            channel_->fail(std::current_exception());
        }
    } catch (...) {
        // An exception leaving a thread's function terminates the program, so anything else thrown
        // is handed to the consumer too.
        channel_->fail(std::current_exception());
    }
}

void ZuvaAIStreamProducer::produce() {
    auto request = client_.buildRequest(systemPrompt_, userPrompt_, config_, apiKey_, true);
    // Sharing the channel's token is what lets a cancelled stream abort this request.
    request.cancellation = channel_->cancellation();
    request.onBodyChunk = [this](const ZuvaHTTPResponse& head, std::string_view chunk) { return onChunk(head, chunk); };
    try {
        const auto response = client_.session().send(request);
        // A reply without any body bytes never reached the chunk handler.
        if (!headSeen_) takeHead(response);
    } catch (const ZuvaHTTPError& error) {
        // Stopping the transfer ourselves (reply complete, error body read) is no failure.
        if (error.code() != ZuvaHTTPErrorCode::cancelled || !stoppedTransfer_ || channel_->isCancelled()) throw;
    }
    // Must come before the leftover line: a failed reply's bytes went to `errorBody_` and never to
    // the splitter. Without a body, `errorBody_` is simply empty.
    if (!isSuccess(status_)) throw ZuvaAIClient::parseHTTPError(status_, errorBody_);
    // A reply may end without a final line break, and its last line can still hold text. After a
    // stop of our own the reply is over, so nothing more is read.
    if (!stoppedTransfer_) lines_.finish([this](std::string_view line) { return onLine(line); });
    // The cancellation may have come during the last lines, after which no balance may be
    // reported.
    if (channel_->isCancelled()) {
        channel_->finish();
        return;
    }
    // Runs before the channel ends, so the consumer sees a normal end only once this call has
    // returned.
    if (config_.provider == ZuvaAIProvider::velquorixCredits && balance_.hasValue())
        client_.notifyBillingUpdate(balance_, channel_->cancellation());
    channel_->finish();
}

void ZuvaAIStreamProducer::takeHead(const ZuvaHTTPResponse& head) {
    headSeen_ = true;
    status_ = head.status;
    if (isSuccess(status_) && config_.provider == ZuvaAIProvider::velquorixCredits)
        balance_ = ZuvaAIClient::extractBillingBalance(&head, nullptr);
}

bool ZuvaAIStreamProducer::onChunk(const ZuvaHTTPResponse& head, std::string_view chunk) {
    if (!headSeen_) takeHead(head);
    if (!isSuccess(status_)) {
        // Never grows past the limit: with 8000 bytes kept, a chunk of 500 adds 192 and stops the
        // transfer. As the size stays at or below the limit, the subtraction cannot wrap.
        errorBody_.append(chunk.substr(0, kErrorBodyLimit - errorBody_.size()));
        stoppedTransfer_ = errorBody_.size() >= kErrorBodyLimit;
        return !stoppedTransfer_;
    }
    stoppedTransfer_ = !lines_.feed(chunk, [this](std::string_view line) { return onLine(line); });
    return !stoppedTransfer_;
}

bool ZuvaAIStreamProducer::onLine(std::string_view line) {
    // Checked for each line, so a large chunk holding many lines is left midway.
    if (channel_->isCancelled()) return false;
    const auto trimmed = ZuvaUnicode::trimmedView(line);
    if (trimmed.empty()) return true;
    return config_.provider == ZuvaAIProvider::ollamaLocal ? onOllamaLine(trimmed) : onEventStreamLine(trimmed);
}

bool ZuvaAIStreamProducer::onOllamaLine(std::string_view line) {
    const auto object = parseJSONObject(line);
    if (!object) return true;
    // Sent before "done" is looked at, so text in the closing line is not lost.
    emit(extractOllamaStreamDelta(*object));
    // Only a JSON true ends the reply; the server may keep the connection open after it.
    const auto done = object->find("done");
    return !(done != object->end() && done->is_boolean() && done->get<bool>());
}

bool ZuvaAIStreamProducer::onEventStreamLine(std::string_view line) {
    // A leading colon marks a comment in an event stream, often sent just to keep the connection
    // open.
    for (std::string_view field : {":", "event:", "id:", "retry:"})
        if (line.starts_with(field)) return true;
    std::string_view payload;
    if (line.starts_with("data:")) {
        payload = ZuvaUnicode::trimmedView(line.substr(5));
    } else if (line.starts_with("{")) {
        payload = line;  // a bare JSON chunk without the event-stream framing
    } else {
        return true;
    }
    // Has to be tested before parsing: it is not a JSON object, so it would be skipped like any
    // unreadable line and reading would go on.
    if (payload == "[DONE]") return false;
    const auto object = parseJSONObject(payload);
    if (!object) return true;
    if (config_.provider == ZuvaAIProvider::velquorixCredits) {
        // Each value a chunk carries replaces the one kept; values it leaves out stay.
        const auto chunkBalance = ZuvaAIClient::extractBillingBalance(nullptr, &*object);
        // With 5 from the head as `availableUSD` and a chunk that carries only `creditsAvailable`
        // 120, the balance ends as 5 and 120.
        if (chunkBalance.availableUSD) balance_.availableUSD = chunkBalance.availableUSD;
        if (chunkBalance.creditsAvailable) balance_.creditsAvailable = chunkBalance.creditsAvailable;
    }
    emit(extractOpenAIStreamDelta(*object));
    // A chunk never ends the reply by its content, so a balance that arrives after the last text
    // is still read.
    return true;
}

void ZuvaAIStreamProducer::emit(const std::optional<std::string>& delta) {
    if (delta && !delta->empty()) channel_->send(*delta);
}

// A string "content" wins even when it is empty; "response" is then not looked at, and emit drops
// the empty text.
std::optional<std::string> ZuvaAIStreamProducer::extractOllamaStreamDelta(const nlohmann::json& object) {
    if (const auto* message = objectMember(object, "message"))
        if (const auto* content = stringMember(*message, "content")) return *content;
    if (const auto* response = stringMember(object, "response")) return *response;
    return std::nullopt;
}

// Tries the shapes in a fixed order: the delta's content as a string, then as parts, then a whole
// message, then a plain "text". A delta with only a role, or with a null content, falls through to
// the later shapes and gives none if they are missing too.
std::optional<std::string> ZuvaAIStreamProducer::extractOpenAIStreamDelta(const nlohmann::json& object) {
    const auto* choice = firstChoice(object);
    if (!choice) return std::nullopt;
    if (const auto* delta = objectMember(*choice, "delta")) {
        if (const auto* content = stringMember(*delta, "content")) return *content;
        if (const auto content = delta->find("content"); content != delta->end()) {
            // Parts of a streamed delta are concatenated directly; an empty result is no delta at all.
            if (auto parts = joinedTextParts(*content, "")) {
                if (parts->empty()) return std::nullopt;
                return parts;
            }
        }
    }
    if (const auto* message = objectMember(*choice, "message"))
        if (const auto* content = stringMember(*message, "content")) return *content;
    if (const auto text = choice->find("text"); text != choice->end()) {
        if (text->is_string()) return text->get<std::string>();
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zuva
