#pragma once
// The road of the suite widgets' commands: execute (blocking, run off the GUI thread) and send (decides at
// once), by default those of a ZuvaSuiteCommandBus. Tests put a fake executor in.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteCommandKind.h"
#include "kit/suite/ZuvaSuiteCommandResult.h"

namespace zuva {

class ZuvaSuiteCommandBus;

class ZuvaSuiteCommandExecutor {
public:
    virtual ~ZuvaSuiteCommandExecutor() = default;

    virtual ZuvaSuiteCommandResult execute(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                                           std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                                           std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                                           const std::vector<std::string>& extraCLISearchDirectories,
                                           double timeoutSeconds) const = 0;
    virtual bool send(ZuvaSuiteCommandKind kind, ZuvaSuiteApp from, ZuvaSuiteApp to,
                      std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                      std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront) const = 0;

    // The commands of `bus`; none means the process's shared bus.
    static std::shared_ptr<const ZuvaSuiteCommandExecutor> bus(std::shared_ptr<const ZuvaSuiteCommandBus> bus = {});
};

// The widgets' headless commands: execute(kind, from, to, none, none, none, false, false, {}, 45) on a thread of
// its own, then `done` with the result on the main queue. Holds the executor until it returns; the caller's
// widget may be gone by then, so `done` must hold only what it needs.
inline constexpr double suiteWidgetCommandTimeoutSeconds = 45;
void executeInBackground(std::shared_ptr<const ZuvaSuiteCommandExecutor> executor, ZuvaSuiteCommandKind kind,
                         ZuvaSuiteApp from, ZuvaSuiteApp to, std::function<void(const ZuvaSuiteCommandResult&)> done);

}  // namespace zuva
