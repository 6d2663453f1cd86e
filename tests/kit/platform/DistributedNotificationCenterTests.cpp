/*
 * Checks that a notification posted by name on the D-Bus session bus reaches handlers in this
 * process and programs outside it. Handlers run while the main queue is pumped, so the tests
 * register observers, post, then pump until a counter or vector shows the deliveries. Two tests
 * put dbus-send or dbus-monitor at the other end to pin the signal's form, a name and an object
 * string. The last test has no bus to reach and uses a center of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using Object = std::optional<std::string>;

// Test programs share one session bus: every name here is unique to its test.
std::string uniqueName(const char* what) {
    // The fresh UUID also keeps two simultaneous runs of one test from hearing each other.
    return std::string("test.") + what + "." + ZuvaIdentifiers::uuidString();
}

class DistributedNotificationCenter : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running too.
        if (!ZuvaSessionBus::address()) GTEST_SKIP() << "no session bus";
    }
    ZuvaDistributedNotificationCenter& center = ZuvaDistributedNotificationCenter::defaultCenter();

    static bool pumpUntil(const std::function<bool()>& done) { return ZuvaMainQueue::pumpUntil(done, 20); }
};

TEST_F(DistributedNotificationCenter, PostsReachObserversThroughTheMainQueueOnly) {
    const std::string name = uniqueName("own");
    std::vector<Object> received;
    std::thread::id handlerThread;
    const auto token = center.addObserver(name, [&](const Object& object) {
        received.push_back(object);
        handlerThread = std::this_thread::get_id();
    });
    center.post(name, "payload");
    center.post(name);
    center.post(name, "");  // an empty object is no object
    EXPECT_TRUE(received.empty()) << "never inside post";
    // Pumping starts here, on the test's own thread, so the handler can write these locals without
    // a lock.
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<Object>{"payload", std::nullopt, std::nullopt}));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    // The handler refers to this test's locals, while the center outlives them.
    center.removeObserver(token);
}

TEST_F(DistributedNotificationCenter, AnotherProcessPostsToUs) {
    const std::string name = uniqueName("from.child");
    std::vector<Object> received;
    const auto token = center.addObserver(name, [&](const Object& object) { received.push_back(object); });
    for (const char* object : {"from the child", ""}) {
        // Each run ends before the next starts, which fixes the order of the two signals. The
        // second pass sends a bare "string:", an empty second argument, which must arrive as
        // nullopt.
        const auto result = ZuvaProcessRunner::run(
            "/usr/bin/dbus-send", {"--session", "--type=signal", ZuvaDistributedNotificationCenter::objectPath,
                                   std::string(ZuvaDistributedNotificationCenter::interfaceName) + ".Posted",
                                   "string:" + name, std::string("string:") + object});
        // Exit code 0 says only that the signal was sent; its arrival is checked by pumping below.
        ASSERT_EQ(result.exitCode, 0) << result.stderr;
    }
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<Object>{"from the child", std::nullopt}));
    center.removeObserver(token);
}

TEST_F(DistributedNotificationCenter, AnotherProcessSeesTheSignalsTwoStrings) {
    const std::string name = uniqueName("to.monitor");
    auto cancellation = ZuvaProcessCancellation::make();
    // Guards `seen`, which the monitor's thread appends to while this thread searches it.
    std::mutex mutex;
    std::string seen;
    // The monitor runs until cancelled, so it needs a thread of its own. An exception leaving that
    // thread would terminate the whole program, hence the catch.
    std::thread monitor([&] {
        try {
            ZuvaProcessRunner::run("/usr/bin/dbus-monitor",
                                   {"--session", "type='signal',interface='" +
                                                     std::string(ZuvaDistributedNotificationCenter::interfaceName) +
                                                     "',arg0='" + name + "'"},
                                   std::nullopt, std::nullopt, false, cancellation, [&](const std::string& text) {
                                       std::lock_guard lock(mutex);
                                       // Output may come in pieces, so searches go over all the
                                       // text gathered so far.
                                       seen += text;
                                   });
        } catch (const std::exception&) {}
    });
    // The monitor subscribes some time after it starts: post until it has seen both kinds.
    const auto saw = [&](const std::string& text) {
        std::lock_guard lock(mutex);
        return seen.find(text) != std::string::npos;
    };
    const bool both = ZuvaMainQueue::pumpUntil(
        [&] {
            // Each check posts both kinds again, so the monitor may see several copies; the test
            // asks only that each kind appears.
            center.post(name, "the object");
            center.post(name);
            // The quoted empty string shows that a post without an object still carries two
            // strings.
            return saw("string \"the object\"") && saw("string \"\"");
        },
        20);
    // Cancel must come before join, which would otherwise wait on a monitor that does not end by
    // itself.
    cancellation->cancel();
    monitor.join();
    EXPECT_TRUE(both) << seen;
    EXPECT_TRUE(saw("member=Posted"));
    EXPECT_TRUE(saw("path=" + std::string(ZuvaDistributedNotificationCenter::objectPath)));
    EXPECT_TRUE(saw("string \"" + name + "\""));
}

TEST_F(DistributedNotificationCenter, ObserversGetOnlyTheirNameAndNothingOnceRemoved) {
    const std::string watched = uniqueName("watched");
    const std::string other = uniqueName("other");
    const std::string last = uniqueName("last");
    int watchedCalls = 0, removedCalls = 0, removedLateCalls = 0, lastCalls = 0;
    const auto watchedToken = center.addObserver(watched, [&](const Object&) { ++watchedCalls; });
    const auto removed = center.addObserver(other, [&](const Object&) { ++removedCalls; });
    // A second observer of `watched`: removing it must leave the first one's delivery alone, so
    // the counts end at 1 and 0.
    const auto removedLate = center.addObserver(watched, [&](const Object&) { ++removedLateCalls; });
    const auto lastToken = center.addObserver(last, [&](const Object&) { ++lastCalls; });
    center.removeObserver(removed);

    center.post(other);
    center.post(watched);
    // Posts arrive in order, so once `last` is delivered the ones before it have been too.
    center.post(last);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let deliveries queue up before removing
    center.removeObserver(removedLate);                          // a delivery already queued for it is dropped
    // Nothing was pumped before this, so no handler ran ahead of the removal.
    ASSERT_TRUE(pumpUntil([&] { return lastCalls == 1; }));
    EXPECT_EQ(watchedCalls, 1);
    EXPECT_EQ(removedCalls, 0);
    EXPECT_EQ(removedLateCalls, 0);
    center.removeObserver(watchedToken);
    center.removeObserver(lastToken);
}

// Not a fixture test, since the fixture skips when there is no bus.
TEST(DistributedNotificationCenterWithoutBus, PostingAndObservingDoNothing) {
    test::TemporaryFolder runtime;
    test::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // A session bus socket is commonly found in this folder, so an empty one closes that route as
    // well.
    test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // Made after the environment is changed, so it cannot hold an earlier connection.
    ZuvaDistributedNotificationCenter center;
    int calls = 0;
    const auto token = center.addObserver("test.nobus", [&](const Object&) { ++calls; });
    center.post("test.nobus", "x");
    ZuvaMainQueue::pump();
    EXPECT_EQ(calls, 0);
    center.removeObserver(token);
}

}  // namespace
}  // namespace zuva
