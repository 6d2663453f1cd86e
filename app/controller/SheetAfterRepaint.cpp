#include "app/controller/SheetAfterRepaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <utility>

namespace zuva::SheetAfterRepaint {
namespace {

// Holds the task until its low-priority event comes; a child of the context, so that it goes with it.
class PendingTask : public QObject {
public:
    PendingTask(QObject& context, std::function<void()> task) : QObject(&context), task_(std::move(task)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    void customEvent(QEvent*) override {
        std::exchange(task_, nullptr)();
        deleteLater();
    }

private:
    std::function<void()> task_;
};

}  // namespace

void run(QObject& context, std::function<void()> task) {
    new PendingTask(context, std::move(task));
}

}  // namespace zuva::SheetAfterRepaint
