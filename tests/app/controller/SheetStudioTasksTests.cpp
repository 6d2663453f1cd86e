#include <gtest/gtest.h>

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
    model.setToastDuration(std::chrono::minutes(1));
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
        EXPECT_TRUE(model.toastIsError());
        EXPECT_EQ(model.toastMessage(), c.shown);

        bool recovered = false;
        const QFuture<void> recovering = runThenApply(
            test::resultGateOf(model), c.work, [&](int) { applied = true; }, [&] { recovered = true; });
        ASSERT_TRUE(test::finish(recovering));
        EXPECT_FALSE(applied);
        EXPECT_TRUE(recovered);
    }
}

}  // namespace
}  // namespace zuva
