#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/controller/SheetAfterRepaint.h"

namespace zuva {
namespace {

class PaintRecorder : public QWidget {
public:
    explicit PaintRecorder(std::vector<std::string>& log) : log_(log) {}

protected:
    void paintEvent(QPaintEvent*) override { log_.push_back("paint"); }

private:
    std::vector<std::string>& log_;
};

// What the close relies on, with Qt's own update requests: a window changed before the task is painted before it.
TEST(SheetAfterRepaintWindowTests, AWindowChangedBeforeTheTaskIsPaintedFirst) {
    std::vector<std::string> log;
    PaintRecorder window(log);
    window.resize(120, 80);
    window.show();
    QCoreApplication::processEvents();
    log.clear();
    window.update();
    SheetAfterRepaint::run(window, [&] { log.push_back("task"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"paint", "task"}));
}

}  // namespace
}  // namespace zuva
