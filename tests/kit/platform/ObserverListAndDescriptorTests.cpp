/*
 * Exercises two owners that undo something when they go: a subscription, which ends its observer,
 * and a descriptor wrapper, which closes its file. The tests move, reset and release them, then
 * count calls or ask the system whether the descriptor is open, to show when the undoing happens
 * and that a moved-from owner no longer does it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaObserverList.h"

using namespace zuva;

namespace {

bool isOpen(int fd) {
    // F_GETFD only reads the descriptor's flags and fails when the number is not open, so asking
    // changes nothing.
    return ::fcntl(fd, F_GETFD) != -1;
}

}  // namespace

TEST(ZuvaObserverList, ObserversRunUntilTheirSubscriptionGoes) {
    ZuvaObserverList<int> list;
    std::vector<int> seen;
    {
        auto subscription = list.subscribe([&](int value) { seen.push_back(value); });
        list.notify(1);
        // The move hands the observer over: 2 still arrives through `moved`, whose end at the
        // closing brace keeps 3 out.
        ZuvaSubscription moved = std::move(subscription);
        EXPECT_FALSE(subscription.active());
        list.notify(2);
    }
    list.notify(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.size(), 0u);
}

TEST(ZuvaObserverList, AnObserverEndedDuringANotificationIsNotCalledAfterwards) {
    ZuvaObserverList<> list;
    int secondCalls = 0;
    ZuvaSubscription second;
    // The first notification ends `second` before its turn. The next one resets it again, which
    // must do no harm.
    auto first = list.subscribe([&] { second.reset(); });
    second = list.subscribe([&] { ++secondCalls; });
    list.notify();
    list.notify();
    EXPECT_EQ(secondCalls, 0);
}

TEST(ZuvaObserverList, ObserversMaySubscribeFromInsideANotification) {
    ZuvaObserverList<> list;
    std::vector<ZuvaSubscription> added;
    int innerCalls = 0;
    // Keeping the inner subscription in `added` keeps its observer alive after this callback
    // returns; dropped here, it would end at once.
    auto outer = list.subscribe([&] { added.push_back(list.subscribe([&] { ++innerCalls; })); });
    list.notify();  // the new observer joins from the next notification on
    EXPECT_EQ(innerCalls, 0);
    outer.reset();
    list.notify();
    EXPECT_EQ(innerCalls, 1);
}

TEST(ZuvaObserverList, ASubscriptionMayOutliveItsList) {
    ZuvaSubscription subscription;
    {
        ZuvaObserverList<> list;
        subscription = list.subscribe([] {});
    }
    subscription.reset();
    EXPECT_FALSE(subscription.active());
}

TEST(ZuvaObserverList, SubscribingAndNotifyingFromManyThreads) {
    ZuvaObserverList<> list;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Each subscription lasts one pass, and its observer may be called from another
                // thread's notify meanwhile, hence the atomic count.
                auto subscription = list.subscribe([&] { ++calls; });
                list.notify();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_GE(calls.load(), 8 * 200);  // each notify reaches at least its own thread's observer
    EXPECT_EQ(list.size(), 0u);
}

TEST(ZuvaFileDescriptor, ClosesOnceWhenTheLastOwnerGoes) {
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    // The optional lets the test destroy the moved-from owner at a chosen moment and see that the
    // file stays open.
    std::optional<ZuvaFileDescriptor> owner(std::in_place, raw);
    ZuvaFileDescriptor moved = std::move(*owner);
    owner.reset();
    EXPECT_TRUE(isOpen(raw));
    EXPECT_EQ(moved.get(), raw);
    EXPECT_EQ(moved.close(), 0);
    EXPECT_FALSE(isOpen(raw));
    EXPECT_FALSE(moved.valid());

    int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        ZuvaFileDescriptor released(kept);
        // After release the wrapper's destructor must leave the file open, so the test closes it
        // by hand.
        EXPECT_EQ(released.release(), kept);
    }
    EXPECT_TRUE(isOpen(kept));
    ::close(kept);
}
