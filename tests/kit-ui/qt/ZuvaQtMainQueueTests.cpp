#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

TEST(ZuvaQtMainQueueTests, WorkerPostsRunOnTheGUIThreadInPostingOrder) {
    ASSERT_TRUE(ZuvaQtMainQueue::isInstalled());
    constexpr int taskCount = 200;
    std::vector<int> order;
    bool allOnGUIThread = true;
    QThread* const guiThread = QCoreApplication::instance()->thread();

    std::thread worker([&] {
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

TEST(ZuvaQtMainQueueTests, ATaskPostedByATaskRunsAfterTheOnesAlreadyWaiting) {
    std::vector<std::string> order;
    ZuvaMainQueue::post([&] {
        order.push_back("first");
        ZuvaMainQueue::post([&] { order.push_back("posted by first"); });
    });
    ZuvaMainQueue::post([&] { order.push_back("second"); });
    ASSERT_TRUE(test::processEventsUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted by first"}));
}

}  // namespace
}  // namespace zuva
