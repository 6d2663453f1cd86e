/*
 * Passes text from a producer thread to a blocking consumer through a mutex-guarded queue. The
 * first ending counts: pieces and failures that come after it are dropped. The consumer drains the
 * queue before it sees the end or the error, except after a cancellation.
 */
#include "kit/ai/ZuvaAIStream.h"

namespace zuva {

void ZuvaAIStream::Channel::send(std::string delta) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        deltas_.push_back(std::move(delta));
    }
    changed_.notify_all();
}

void ZuvaAIStream::Channel::finish() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

void ZuvaAIStream::Channel::fail(std::exception_ptr error) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        ended_ = true;
        error_ = std::move(error);
    }
    changed_.notify_all();
}

std::optional<std::string> ZuvaAIStream::Channel::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !deltas_.empty() || ended_ || cancellation_->isCancelled(); });
    // Tested before the queue, so a cancelled consumer gets neither the pieces still waiting nor a
    // stored error.
    if (cancellation_->isCancelled()) return std::nullopt;
    if (!deltas_.empty()) {
        auto delta = std::move(deltas_.front());
        deltas_.pop_front();
        return delta;
    }
    if (error_) std::rethrow_exception(error_);
    return std::nullopt;
}

ZuvaAIStream::ZuvaAIStream(std::shared_ptr<Channel> channel, std::function<void()> produce)
    : channel_(std::move(channel)) {
    // A cancelled consumer waiting in next() must wake up.
    channel_->cancellation()->onCancel([weak = std::weak_ptr<Channel>(channel_)] {
        // Weak, because the channel owns the token this callback is registered with; a strong
        // pointer could keep both alive for good.
        if (auto channel = weak.lock()) channel->finish();
    });
    producer_ = std::thread(std::move(produce));
}

ZuvaAIStream& ZuvaAIStream::operator=(ZuvaAIStream&& other) noexcept {
    if (this != &other) {
        // Assigning to a thread that is still joinable terminates the program, so the old producer
        // is joined first.
        stop();
        channel_ = std::move(other.channel_);
        producer_ = std::move(other.producer_);
    }
    return *this;
}

ZuvaAIStream::~ZuvaAIStream() {
    stop();
}

std::optional<std::string> ZuvaAIStream::next() {
    return channel_ ? channel_->next() : std::nullopt;
}

void ZuvaAIStream::cancel() {
    if (channel_) channel_->cancel();
}

void ZuvaAIStream::stop() {
    // Cancelling must come before the join, which otherwise waits for the whole reply. A
    // moved-from stream has no channel and no thread, so both steps are skipped.
    if (channel_) channel_->cancel();
    if (producer_.joinable()) producer_.join();
}

}  // namespace zuva
