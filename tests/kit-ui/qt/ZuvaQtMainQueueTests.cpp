/*
 * Checks who runs the tasks of the main queue: the Qt event loop while an application exists and
 * the queue is installed, or a manual pump() otherwise. Tasks are posted before, during and after
 * the application's life, from the test's thread and from workers, and append to a vector that
 * shows their order. The value of pump() tells how many tasks it ran, so zero means none were
 * waiting there.
 */
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Each test makes its own application, so it can also see what happens before and after one exists.
class ZuvaQtMainQueueTests : public testing::Test {
protected:
    // The queue is reached through static functions and outlives a fixture, so tasks left by an
    // earlier test are run off first; they would otherwise add to the counts.
    void SetUp() override { ZuvaMainQueue::pump(); }
    // The application has to exist before install(), which hands the queue to its event loop.
    void startApplication() {
        application = std::make_unique<QCoreApplication>(argc, argv);
        ZuvaQtMainQueue::install();
    }

    int argc = 1;
    char name[16] = "test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
};

TEST_F(ZuvaQtMainQueueTests, WorkerPostsRunOnTheGUIThreadInPostingOrder) {
    startApplication();
    ASSERT_TRUE(ZuvaQtMainQueue::isInstalled());
    constexpr int taskCount = 200;
    std::vector<int> order;
    bool allOnGUIThread = true;
    QThread* const guiThread = application->thread();

    std::thread worker([&] {
        // The index is captured by value because the tasks run after the loop, and its variable,
        // are gone.
        for (int i = 0; i < taskCount; ++i)
            ZuvaMainQueue::post([&, i] {
                order.push_back(i);  // only touched on the GUI thread
                allOnGUIThread = allOnGUIThread && QThread::currentThread() == guiThread;
            });
    });
    worker.join();

    ASSERT_TRUE(test::processEventsUntil([&] { return order.size() == taskCount; }));
    EXPECT_TRUE(allOnGUIThread);
    for (int i = 0; i < taskCount; ++i) ASSERT_EQ(order[i], i);
    EXPECT_EQ(ZuvaMainQueue::pump(), 0u) << "nothing waits in the manual queue while Qt runs it";
}

TEST_F(ZuvaQtMainQueueTests, ATaskPostedByATaskRunsAfterTheOnesAlreadyWaiting) {
    startApplication();
    std::vector<std::string> order;
    ZuvaMainQueue::post([&] {
        order.push_back("first");
        // When "first" runs, "second" is already waiting, so the nested task lines up behind it
        // instead of running inside the current one.
        ZuvaMainQueue::post([&] { order.push_back("posted by first"); });
    });
    ZuvaMainQueue::post([&] { order.push_back("second"); });
    ASSERT_TRUE(test::processEventsUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST_F(ZuvaQtMainQueueTests, EarlierTasksRunFirstAndTheManualPumpTakesOverWhenTheApplicationGoes) {
    std::vector<std::string> order;
    ZuvaMainQueue::post([&] { order.push_back("before 1"); });
    ZuvaMainQueue::post([&] { order.push_back("before 2"); });
    startApplication();
    // Joining at once fixes the place of this post: after the two early tasks and before the later
    // ones.
    std::thread([&] { ZuvaMainQueue::post([&] { order.push_back("installed"); }); }).join();
    ASSERT_TRUE(test::processEventsUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"before 1", "before 2", "installed"}));

    // Posted to the event loop but not run yet when the application goes: nothing is lost.
    ZuvaMainQueue::post([&] { order.push_back("pending"); });
    // Destroying the application uninstalls the queue, and the task still waiting in the event
    // loop must move back to the manual one.
    application.reset();
    EXPECT_FALSE(ZuvaQtMainQueue::isInstalled());
    ZuvaMainQueue::post([&] { order.push_back("after"); });
    // Still three: neither the teardown nor the new post has run a task. The pump then runs two,
    // "pending" before "after".
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(ZuvaMainQueue::pump(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"before 1", "before 2", "installed", "pending", "after"}));
}

}  // namespace
}  // namespace zuva
