#pragma once
// The way back from the workers to one object: each result is queued to the object's thread, until the gate is
// closed (at quit, and at the latest as the object begins to be destroyed). A worker posts while it holds the
// gate's lock, so once close() returned nothing more is posted to the object; a result posted before finds its
// future gone and does nothing. Every future still waiting for a result is cancelled by close() itself, on the
// object's thread, never by a worker. Work offered after close() is not started.
//
// Applying a result cannot take the process down: a delivery that throws is reported through the failure report as
// its work's failure, and its promise still finishes (see post()).
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace zuva {

class SheetResultGate : public std::enable_shared_from_this<SheetResultGate> {
public:
    // `receiver` outlives the gate's openness: it closes the gate before it goes.
    explicit SheetResultGate(QObject* receiver) : receiver_(receiver), context_(receiver) {}

    struct Ticket {
        std::uint64_t id = 0;
        QFuture<void> future;  // already cancelled when the gate is closed
    };
    // A future for one worker's result.
    Ticket open();
    // How the receiver shows a worker's failure to the user; set before any work starts.
    void setFailureReport(std::function<void(const std::string& error)> report) { failureReport_ = std::move(report); }
    // On the receiver's thread, from a delivery.
    void reportFailure(const std::string& error) const {
        if (failureReport_) failureReport_(error);
    }
    // What a failure is reported as: an exception's own text, "unknown error" for anything else thrown (or none).
    static std::string failureText(const std::exception_ptr& failure);
    // The receiver, kept after close(): what a delivery's follow-up continues in (QFuture::then's context), so
    // that it runs on the receiver's thread, and not at all once the receiver is gone.
    QObject* context() const { return context_; }
    // False once close() began.
    bool isOpen() const {
        const std::lock_guard lock(mutex_);
        return receiver_ != nullptr;
    }
    // From any thread: runs `deliver(promise)` on the receiver's thread with the ticket's promise, unless the gate
    // is closed before it runs. `deliver` finishes the promise, at once or later. When it throws, the error is
    // reported as the work's failure, `recover()` undoes what the work's start left (a busy flag), and the promise
    // finishes.
    template <typename Deliver, typename Recover = void (*)()>
    void post(
        std::uint64_t ticket, Deliver&& deliver, Recover&& recover = [] {}) {
        const std::lock_guard lock(mutex_);
        if (!receiver_) return;
        QMetaObject::invokeMethod(
            receiver_,
            [gate = shared_from_this(), ticket, deliver = std::forward<Deliver>(deliver),
             recover = std::forward<Recover>(recover)]() mutable {
                auto promise = gate->take(ticket);
                if (!promise) return;
                gate->guarded([&] { deliver(promise); },
                              [&] {
                                  recover();
                                  promise->finish();
                              });
            },
            Qt::QueuedConnection);
    }
    // From any thread: runs `show()` on the receiver's thread unless the gate is closed before it runs; for a part
    // of a result, shown while the work goes on. Posted before the work's result, it runs before it.
    template <typename Show>
    void postPartial(Show&& show) {
        const std::lock_guard lock(mutex_);
        if (!receiver_) return;
        QMetaObject::invokeMethod(
            receiver_,
            [gate = shared_from_this(), show = std::forward<Show>(show)]() mutable {
                if (gate->isOpen()) gate->guarded(show, [] {});
            },
            Qt::QueuedConnection);
    }
    // On the receiver's thread.
    void close();

private:
    std::shared_ptr<QPromise<void>> take(std::uint64_t ticket);
    // Runs `apply()`; when it throws, reports the error and runs `failed()`, which must not throw.
    template <typename Apply, typename Failed>
    void guarded(Apply&& apply, Failed&& failed) {
        try {
            apply();
            return;
        } catch (...) {
            reportFailure(failureText(std::current_exception()));
        }
        failed();
    }

    mutable std::mutex mutex_;
    QObject* receiver_;
    QObject* const context_;
    std::uint64_t lastTicket_ = 0;
    std::unordered_map<std::uint64_t, std::shared_ptr<QPromise<void>>> waiting_;
    std::function<void(const std::string&)> failureReport_;
};

}  // namespace zuva
