/*
 * Pairs each worker's result with a promise filed under a ticket number. Under one mutex, either
 * take() removes the promise for a delivery or close() swaps it out to cancel it, so the two never
 * settle the same one.
 */
#include "app/controller/SheetResultGate.h"

namespace zuva {

SheetResultGate::Ticket SheetResultGate::open() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    Ticket ticket{0, promise->future()};
    const std::lock_guard lock(mutex_);
    if (!receiver_) {
        // Nobody else holds this future yet, so finishing it under the lock runs no continuation.
        // The ticket keeps id 0, which take() never finds because filed ids start at 1.
        promise->future().cancel();
        promise->finish();
        return ticket;
    }
    ticket.id = ++lastTicket_;
    waiting_.emplace(ticket.id, std::move(promise));
    return ticket;
}

void SheetResultGate::close() {
    std::unordered_map<std::uint64_t, std::shared_ptr<QPromise<void>>> waiting;
    {
        const std::lock_guard lock(mutex_);
        receiver_ = nullptr;
        waiting.swap(waiting_);
    }
    // Done after the lock is released: a continuation that finish() runs may call open() or
    // isOpen(), which lock the same non-recursive mutex.
    for (auto& [ticket, promise] : waiting) {
        promise->future().cancel();
        promise->finish();
    }
}

std::string SheetResultGate::failureText(const std::exception_ptr& failure) {
    if (!failure) return "unknown error";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

std::shared_ptr<QPromise<void>> SheetResultGate::take(std::uint64_t ticket) {
    const std::lock_guard lock(mutex_);
    const auto found = waiting_.find(ticket);
    if (found == waiting_.end()) return nullptr;
    auto promise = std::move(found->second);
    waiting_.erase(found);
    return promise;
}

}  // namespace zuva
