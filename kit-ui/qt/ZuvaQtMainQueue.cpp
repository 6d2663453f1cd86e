#include "kit-ui/qt/ZuvaQtMainQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <deque>
#include <memory>
#include <mutex>

#include "kit/platform/ZuvaMainQueue.h"

namespace zuva {
namespace {

const QEvent::Type runTaskEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The tasks live in our own list rather than in Qt's event queue, so that none is lost when the application
// goes: each posted event runs the oldest task, and whatever is left moves back to the manual queue.
struct PendingTasks {
    std::mutex mutex;
    std::deque<ZuvaMainQueue::Task> tasks;
    bool closed = false;
};

std::shared_ptr<PendingTasks>& installedTasks() {
    static std::shared_ptr<PendingTasks> tasks;
    return tasks;
}

class TaskRunner final : public QObject {
public:
    explicit TaskRunner(std::shared_ptr<PendingTasks> pending) : pending_(std::move(pending)) {}

    ~TaskRunner() override {
        ZuvaMainQueue::setExecutor({});
        std::deque<ZuvaMainQueue::Task> left;
        {
            std::lock_guard lock(pending_->mutex);
            pending_->closed = true;
            left.swap(pending_->tasks);
        }
        installedTasks().reset();
        for (auto& task : left) ZuvaMainQueue::post(std::move(task));
    }

    bool event(QEvent* event) override {
        if (event->type() != runTaskEvent) return QObject::event(event);
        ZuvaMainQueue::Task task;
        {
            std::lock_guard lock(pending_->mutex);
            if (pending_->tasks.empty()) return true;
            task = std::move(pending_->tasks.front());
            pending_->tasks.pop_front();
        }
        task();
        return true;
    }

private:
    std::shared_ptr<PendingTasks> pending_;
};

}  // namespace

void ZuvaQtMainQueue::install() {
    auto* application = QCoreApplication::instance();
    if (!application || installedTasks()) return;
    auto pending = std::make_shared<PendingTasks>();
    // A child of the application: destroyed with it, and its events are delivered on the GUI thread.
    auto* runner = new TaskRunner(pending);
    runner->moveToThread(application->thread());
    runner->setParent(application);
    installedTasks() = pending;

    // Tasks queued before now run first: their pump is the first event posted, and every task posted after
    // the executor is set comes behind it.
    QCoreApplication::postEvent(runner, new QEvent(runTaskEvent));
    {
        std::lock_guard lock(pending->mutex);
        pending->tasks.push_back([] { ZuvaMainQueue::pump(); });
    }
    ZuvaMainQueue::setExecutor([pending, runner](ZuvaMainQueue::Task task) {
        {
            std::lock_guard lock(pending->mutex);
            if (!pending->closed) {
                pending->tasks.push_back(std::move(task));
                // Posting under the lock: the runner cannot be destroyed while it is closed-checked here.
                QCoreApplication::postEvent(runner, new QEvent(runTaskEvent));
                return;
            }
        }
        ZuvaMainQueue::post(std::move(task));
    });
}

bool ZuvaQtMainQueue::isInstalled() {
    return static_cast<bool>(installedTasks());
}

}  // namespace zuva
