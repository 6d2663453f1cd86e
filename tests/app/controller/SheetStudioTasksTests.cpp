#include <gtest/gtest.h>

#include <QThread>
#include <future>
#include <new>

#include "ControllerTestSupport.h"
#include "app/controller/SheetStudioTasks.h"

namespace zuva {
namespace {

// A worker that throws still finishes its future, so nothing that waits for it waits for ever: the controller
// shows the error, and the work's own recovery runs in the place of its result.
TEST(SheetStudioTasks, AWorkerThatThrowsFinishesItsFutureWithTheErrorShown) {
    test::ScopedHome home;
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>()};
    test::setToastDurationOf(model, std::chrono::minutes(1));
    const struct {
        const char* name;
        std::function<int()> work;
        ZuvaLanguage language;
        std::string shown;
    } cases[] = {
        {"out of memory", []() -> int { throw std::bad_alloc(); }, ZuvaLanguage::en,
         "The work stopped with an error: std::bad_alloc"},
        {"not an exception", []() -> int { throw 7; }, ZuvaLanguage::en,
         "The work stopped with an error: unknown error"},
        {"in Turkish", []() -> int { throw std::bad_alloc(); }, ZuvaLanguage::tr,
         "İşlem bir hatayla durdu: std::bad_alloc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setLanguage(c.language);
        bool applied = false;
        const QFuture<void> plain = runThenApply(test::resultGateOf(model), c.work, [&](int) { applied = true; });
        ASSERT_TRUE(test::spinUntil([&] { return plain.isFinished(); }, 20000));
        EXPECT_FALSE(plain.isCanceled());
        EXPECT_FALSE(applied);
        EXPECT_TRUE(model.toast().isError());
        EXPECT_EQ(model.toast().message(), c.shown);

        bool recovered = false;
        const QFuture<void> recovering = runThenApply(
            test::resultGateOf(model), c.work, [&](int) { applied = true; }, [&] { recovered = true; });
        ASSERT_TRUE(test::finish(recovering));
        EXPECT_FALSE(applied);
        EXPECT_TRUE(recovered);
    }
}

// Follow-up work that ends on a worker thread by failing once `go` is set, as a future whose promise a worker
// settles.
QFuture<void> failingOnAWorker(std::exception_ptr failure, std::shared_future<void> go) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> followUp = promise->future();
    (void)QtConcurrent::run([promise, failure, go] {
        go.wait();
        promise->setException(failure);
        promise->finish();
    });
    return followUp;
}

// A follow-up that fails, whatever it throws and on whichever thread it ends, is reported by the controller on its
// own thread, and the future finishes.
TEST(SheetStudioTasks, AFollowUpThatFailsIsReportedOnTheControllersThread) {
    test::ScopedHome home;
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>()};
    model.setLanguage(ZuvaLanguage::en);
    test::setToastDurationOf(model, std::chrono::minutes(1));
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::string shown;
    } cases[] = {
        {"not an exception", std::make_exception_ptr(7), "The work stopped with an error: unknown error"},
        {"an exception", std::make_exception_ptr(std::out_of_range("vector::_M_range_check")),
         "The work stopped with an error: vector::_M_range_check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)model.perform({.kind = SheetStudioCommandKind::tell, .text = "before"});
        QThread* appliedOn = nullptr;
        std::promise<void> go;
        const QFuture<void> done = runThenApply(
            test::resultGateOf(model), [] { return 1; },
            [&](int) {
                appliedOn = QThread::currentThread();
                return failingOnAWorker(c.failure, go.get_future().share());
            });
        // The follow-up fails once what it leads to is in place.
        ASSERT_TRUE(test::spinUntil([&] { return appliedOn != nullptr; }));
        go.set_value();
        ASSERT_TRUE(test::finish(done));
        EXPECT_EQ(appliedOn, model.thread());
        EXPECT_FALSE(done.isCanceled());
        EXPECT_EQ(model.toast().message(), c.shown);
        EXPECT_TRUE(model.toast().isError());
    }
}

// Once the gate is closed at quit, a follow-up that fails reports nothing, and its future ends cancelled.
TEST(SheetStudioTasks, AFollowUpThatFailsAfterQuitReportsNothing) {
    test::ScopedHome home;
    SheetStudioViewModel model{std::make_shared<test::FakeAssistant>()};
    test::setToastDurationOf(model, std::chrono::minutes(1));
    auto followUp = std::make_shared<QPromise<void>>();
    followUp->start();
    bool applied = false;
    const QFuture<void> done = runThenApply(
        test::resultGateOf(model), [] { return 1; },
        [&](int) {
            applied = true;
            return followUp->future();
        });
    ASSERT_TRUE(test::spinUntil([&] { return applied; }));
    (void)model.perform({.kind = SheetStudioCommandKind::tell, .text = "before"});
    model.cancelWorkAtQuit();
    followUp->setException(std::make_exception_ptr(std::runtime_error("late")));
    followUp->finish();
    ASSERT_TRUE(test::finish(done));
    EXPECT_TRUE(done.isCanceled());
    EXPECT_EQ(model.toast().message(), "before");
}

}  // namespace
}  // namespace zuva
