/*
 * Forwards suite commands to a command bus and offers a helper that runs one off the calling
 * thread. bus() wraps a given or the shared bus behind the executor interface, and
 * executeInBackground() blocks a detached thread in execute() and then posts the result to the
 * main queue.
 */
#include "kit-ui/suite/ZuvaSuiteCommandExecutor.h"

#include <thread>

#include "kit/platform/ZuvaMainQueue.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"

namespace zuva {
namespace {

// Holds the bus by shared pointer, so a bus passed in by a caller lives at least as long as the
// executor. bus() fills in the shared bus first, so the pointer is not null here.
class BusExecutor final : public ZuvaSuiteCommandExecutor {
public:
    explicit BusExecutor(std::shared_ptr<const ZuvaSuiteCommandBus> bus) : bus_(std::move(bus)) {}

    ZuvaSuiteCommandResult execute(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                                   std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                                   std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                                   const std::vector<std::string>& extraCLISearchDirectories,
                                   double timeoutSeconds) const override {
        return bus_->execute(kind, from, to, targetPID, std::move(targetName), std::move(payload), launchIfNeeded,
                             bringToFront, extraCLISearchDirectories, timeoutSeconds);
    }
    bool send(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to, std::optional<std::int32_t> targetPID,
              std::optional<std::string> targetName, std::optional<std::string> payload, bool launchIfNeeded,
              bool bringToFront) const override {
        return bus_->send(kind, from, to, targetPID, std::move(targetName), std::move(payload), launchIfNeeded,
                          bringToFront);
    }

private:
    std::shared_ptr<const ZuvaSuiteCommandBus> bus_;
};

}  // namespace

std::shared_ptr<const ZuvaSuiteCommandExecutor>
ZuvaSuiteCommandExecutor::bus(std::shared_ptr<const ZuvaSuiteCommandBus> bus) {
    // The shared bus is never released, so it is held without ownership.
    if (!bus) bus = std::shared_ptr<const ZuvaSuiteCommandBus>(&ZuvaSuiteCommandBus::shared(), [](auto*) {});
    return std::make_shared<BusExecutor>(std::move(bus));
}

// Both `executor` and `done` are used without a check, so neither may be empty.
void executeInBackground(std::shared_ptr<const ZuvaSuiteCommandExecutor> executor, ZuvaSuiteCommandKind kind,
                         ZuvaSuiteApp from, ZuvaSuiteApp to, std::function<void(const ZuvaSuiteCommandResult&)> done) {
    // The closure owns everything it uses, since a detached thread can outlast the caller's scope.
    // It is mutable so that `done` can be moved on into the posted task.
    std::thread([executor = std::move(executor), kind, from, to, done = std::move(done)]() mutable {
        auto result = executor->execute(kind, from, to, std::nullopt, std::nullopt, std::nullopt, false, false, {},
                                        suiteWidgetCommandTimeoutSeconds);
        ZuvaMainQueue::post([done = std::move(done), result = std::move(result)] { done(result); });
    }).detach();
}

}  // namespace zuva
