#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/SheetAfterRepaint.h"

namespace zuva {
namespace {

// Records the events it gets, as a widget waiting for its repaint would get its update request.
class Recorder : public QObject {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    bool event(QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest) return QObject::event(event);
        log_.push_back("repaint");
        return true;
    }

private:
    std::vector<std::string>& log_;
};

// Qt posts a widget's update request at low priority, behind every event of normal priority: the task comes after
// the repaints asked for before it, however many normal events come between.
TEST(SheetAfterRepaintTests, TheTaskRunsAfterTheRepaintsAskedForBeforeIt) {
    std::vector<std::string> log;
    QObject context;
    Recorder widget(log);
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    SheetAfterRepaint::run(context, [&] { log.push_back("task"); });
    QMetaObject::invokeMethod(
        &context, [&] { log.push_back("queued call"); }, Qt::QueuedConnection);
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log, (std::vector<std::string>{"queued call", "repaint", "task"}));
    EXPECT_TRUE(context.children().isEmpty());
}

TEST(SheetAfterRepaintTests, ATaskWhoseContextWentIsDestroyedUnrun) {
    auto held = std::make_shared<int>(7);
    const std::weak_ptr<int> watched = held;
    bool ran = false;
    {
        QObject context;
        SheetAfterRepaint::run(context, [&ran, held = std::move(held)] { ran = *held == 7; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace zuva
