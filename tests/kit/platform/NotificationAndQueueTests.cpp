/*
 * Checks three ways of handing over a callback: observers called by name, cancellation callbacks,
 * and tasks that wait in a queue until it is pumped or an executor takes them. The notification
 * center and the queue are shared by the whole process, so the tests remove their observers and
 * clear the executor, lest a later call reach locals that are gone.
 */
#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaNotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace zuva;

TEST(ZuvaNotificationCenter, DeliversByNameSynchronouslyUntilRemoved) {
    auto& center = ZuvaNotificationCenter::shared();
    int seen = 0;
    std::string lastValue;
    auto token = center.addObserver("test.ping", [&](const ZuvaNotification& n) {
        ++seen;
        lastValue = n.userInfo.count("k") ? n.userInfo.at("k") : "";
    });
    center.post(ZuvaNotification{"test.ping", {{"k", "v"}}});
    center.post("test.other");
    // Read straight after the posts, with no pump or wait between, so delivery has to happen
    // inside post.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(lastValue, "v");
    center.removeObserver(token);
    center.post("test.ping");
    EXPECT_EQ(seen, 1);
}

TEST(ZuvaNotificationCenter, ObserverMayRemoveAnotherDuringPost) {
    auto& center = ZuvaNotificationCenter::shared();
    int secondCalls = 0;
    ZuvaNotificationCenter::Token second = 0;
    // Captures `second` by reference because its token is known only after the next statement. The
    // count stays 0 only if this observer, added first, is also called first.
    auto first = center.addObserver("test.remove", [&](const ZuvaNotification&) { center.removeObserver(second); });
    second = center.addObserver("test.remove", [&](const ZuvaNotification&) { ++secondCalls; });
    center.post("test.remove");
    EXPECT_EQ(secondCalls, 0);
    center.removeObserver(first);
}

TEST(ZuvaCancellationToken, CallbacksRunOnceAndLateCallbacksRunAtOnce) {
    auto token = ZuvaCancellationToken::make();
    int calls = 0;
    token->onCancel([&] { ++calls; });
    EXPECT_FALSE(token->waitFor(std::chrono::milliseconds(1)));
    std::thread canceller([&] { token->cancel(); });
    EXPECT_TRUE(token->waitFor(std::chrono::seconds(5)));
    // The join comes before `calls` is read: it is a plain int that the other thread may write,
    // and the join orders that write before the read.
    canceller.join();
    token->cancel();
    EXPECT_EQ(calls, 1);
    token->onCancel([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(token->isCancelled());
}

TEST(ZuvaMainQueue, ManualPumpRunsTasksPostedFromOtherThreadsInOrder) {
    std::vector<int> order;
    std::thread poster([&] {
        // The tasks run later, in the pump on the test's thread, so `i` is copied and `order`
        // needs no lock.
        for (int i = 0; i < 3; ++i) ZuvaMainQueue::post([&order, i] { order.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(ZuvaMainQueue::pumpUntil([&] { return order.size() == 3; }, 2.0));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    std::vector<ZuvaMainQueue::Task> handed;
    // With an executor set, a posted task goes to it and not into the queue: the pump below finds
    // 0 tasks, and 9 is added only when the test calls the task itself.
    ZuvaMainQueue::setExecutor([&](ZuvaMainQueue::Task task) { handed.push_back(std::move(task)); });
    ZuvaMainQueue::post([&] { order.push_back(9); });
    ZuvaMainQueue::setExecutor({});
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(ZuvaMainQueue::pump(), 0u);
    handed.front()();
    EXPECT_EQ(order.back(), 9);
}

namespace zuva {
namespace {

// A task that says so when it is destroyed.
struct Witness {
    ~Witness() { std::fputs("a queued task was destroyed\n", stderr); }
};

// Workers may post until the very end of the program: the queue's state is never destroyed at exit, so nothing
// posted late writes into a queue that is gone, and whatever waits in it is left alone.
TEST(ZuvaMainQueue, ItsStateOutlivesTheProgramsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // After the reset the queued task holds the last reference to the witness, so the message
    // would appear on stderr if exit destroyed that task.
    EXPECT_EXIT(
        {
            auto witness = std::make_shared<Witness>();
            ZuvaMainQueue::post([witness] {});
            witness.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("destroyed")));
}

}  // namespace
}  // namespace zuva
