#pragma once
// The text pieces of one streamed completion, in arrival order. A producer thread owned by the stream feeds an
// unbounded queue; the consumer takes pieces with `next()`. Destroying or cancelling the stream aborts the
// network read at once; the stream then ends normally and reports no billing.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class ZuvaAIStream {
public:
    // The queue between the producer and the consumer.
    class Channel {
    public:
        void send(std::string delta);
        void finish();
        void fail(std::exception_ptr error);
        void cancel() { cancellation_->cancel(); }
        bool isCancelled() const { return cancellation_->isCancelled(); }
        const std::shared_ptr<ZuvaCancellationToken>& cancellation() const { return cancellation_; }
        std::optional<std::string> next();

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        std::deque<std::string> deltas_;
        bool ended_ = false;
        std::exception_ptr error_;
        std::shared_ptr<ZuvaCancellationToken> cancellation_ = ZuvaCancellationToken::make();
    };

    // Starts `produce` on a thread of its own; it must end the channel, however it stops.
    ZuvaAIStream(std::shared_ptr<Channel> channel, std::function<void()> produce);
    ZuvaAIStream(ZuvaAIStream&&) noexcept = default;
    ZuvaAIStream& operator=(ZuvaAIStream&& other) noexcept;
    ~ZuvaAIStream();

    // Blocks until the next piece is there (never empty); none once the reply has ended normally or the stream
    // was cancelled; throws the error that ended the reply (pieces before it are delivered first).
    std::optional<std::string> next();
    // Ends the stream from the consumer's side; safe from any thread.
    void cancel();

private:
    void stop();

    std::shared_ptr<Channel> channel_;
    std::thread producer_;
};

}  // namespace zuva
