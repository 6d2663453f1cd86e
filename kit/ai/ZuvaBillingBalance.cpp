/*
 * Makes an update on the main thread synchronous for a worker. The posted update and the
 * cancellation callback each set a flag in a shared record, and whichever comes first releases the
 * caller.
 */
#include "kit/ai/ZuvaBillingBalance.h"

#include <condition_variable>
#include <mutex>

#include "kit/account/ZuvaCreditsAccountStore.h"
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaMainQueue.h"

namespace zuva {

void applyLiveBillingBalance(ZuvaCreditsAccountStore& store, const ZuvaBillingBalance& balance,
                             const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    if (ZuvaMainQueue::isMainThread()) {
        store.applyLiveBillingBalance(balance.availableUSD, balance.creditsAvailable);
        return;
    }
    struct Handoff {
        std::mutex mutex;
        std::condition_variable changed;
        bool applied = false;
        bool abandoned = false;
    };
    // Shared, because after an abandoned wait the posted update still uses it when this call has
    // returned. The store is captured by reference and must outlive that update.
    auto handoff = std::make_shared<Handoff>();
    ZuvaMainQueue::post([handoff, &store, balance] {
        // Applied before locking, so the store's code never runs under the handoff mutex.
        store.applyLiveBillingBalance(balance.availableUSD, balance.creditsAvailable);
        std::lock_guard lock(handoff->mutex);
        handoff->applied = true;
        handoff->changed.notify_all();
    });
    if (cancellation) {
        cancellation->onCancel([handoff] {
            std::lock_guard lock(handoff->mutex);
            handoff->abandoned = true;
            handoff->changed.notify_all();
        });
    }
    std::unique_lock lock(handoff->mutex);
    handoff->changed.wait(lock, [&] { return handoff->applied || handoff->abandoned; });
}

}  // namespace zuva
