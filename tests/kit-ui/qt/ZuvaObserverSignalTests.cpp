/*
 * Checks that a notification on an observer list reaches Qt as a signal, which is emitted only
 * once the application processes events. The relay subscribes either to a list directly or through
 * a function that returns the subscription, and in both forms the subscription lasts as long as
 * the relay. A last test covers the conversion between UTF-8 and QString.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "kit-ui/qt/ZuvaObserverSignal.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/platform/ZuvaObserverList.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

class ZuvaObserverSignalTests : public testing::Test {
protected:
    // QCoreApplication keeps references to argc and argv, so these members must be declared before
    // it and so outlive it.
    int argc = 1;
    char name[16] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
};

TEST_F(ZuvaObserverSignalTests, NotificationsFromAWorkerBecomeOneSignalOnTheGUIThread) {
    ZuvaObserverList<int> list;
    ZuvaObserverSignal relay(list);
    QThread* emittedOn = nullptr;
    int emitted = 0;
    QObject::connect(&relay, &ZuvaObserverSignal::notified, [&] {
        ++emitted;
        emittedOn = QThread::currentThread();
    });

    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) list.notify(i);
    });
    // Joining first means that the five notifications are finished and that reading emitted cannot
    // race with the worker.
    worker.join();
    EXPECT_EQ(emitted, 0) << "queued, never called on the notifying thread";
    ASSERT_TRUE(test::processEventsUntil([&] { return emitted > 0; }));
    // Another round of events lets a surplus signal arrive; without it the count of one could just
    // mean the first of several.
    QCoreApplication::processEvents();
    EXPECT_EQ(emitted, 1) << "a burst folds into one signal";
    EXPECT_EQ(emittedOn, QCoreApplication::instance()->thread());

    list.notify(7);
    ASSERT_TRUE(test::processEventsUntil([&] { return emitted == 2; })) << "a later change signals again";
}

// A store that hands out its own subscriptions is relayed the same way, and let go with the adapter.
TEST_F(ZuvaObserverSignalTests, AStoresOwnSubscriptionFunctionWorksAlike) {
    ZuvaObserverList<> list;
    int emitted = 0;
    {
        ZuvaObserverSignal relay(
            [&list](std::function<void()> observer) { return list.subscribe(std::move(observer)); });
        QObject::connect(&relay, &ZuvaObserverSignal::notified, [&] { ++emitted; });
        std::thread worker([&] { list.notify(); });
        worker.join();
        ASSERT_TRUE(test::processEventsUntil([&] { return emitted == 1; }));
        // One subscription exists while the relay lives; leaving the scope must bring the count
        // back to zero.
        EXPECT_EQ(list.size(), 1u);
    }
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(ZuvaObserverSignalTests, TheSubscriptionEndsWithTheAdapter) {
    ZuvaObserverList<> list;
    int emitted = 0;
    {
        ZuvaObserverSignal relay(list);
        QObject::connect(&relay, &ZuvaObserverSignal::notified, [&] { ++emitted; });
        EXPECT_EQ(list.size(), 1u);
        list.notify();  // queued, then dropped with the adapter
    }
    EXPECT_EQ(list.size(), 0u);
    // This second notification finds no subscriber, so the event round below would reveal a
    // leftover from either one.
    list.notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(emitted, 0);
}

TEST(ZuvaQtStringTests, UTF8RoundTripsThroughQString) {
    for (const std::string text : {"", "ZuvaTable", "Dil · Türkçe", "العربية", "中文 🙂"}) {
        const QString converted = toQString(text);
        EXPECT_EQ(toUTF8(converted), text);
    }
    // QString counts UTF-16 units: six here, though the UTF-8 text has eight bytes.
    EXPECT_EQ(toQString("Türkçe").size(), 6);
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(toUTF8(toQString(std::string("a\xff"
                                           "b"))),
              "a\xef\xbf\xbd"
              "b")
        << "invalid bytes become U+FFFD";
}

}  // namespace
}  // namespace zuva
