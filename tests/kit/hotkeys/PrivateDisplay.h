#pragma once
// A virtual X server of the test's own, so key grabs and synthetic key presses never meet those of tests
// running in parallel on the session's shared display. DISPLAY points at it while the object lives.
#include "support/TestSupport.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace zuva::test {

class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    bool running() const { return pid_ > 0 && !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::optional<ScopedEnvironment> display_;
    ScopedEnvironment wayland_{"WAYLAND_DISPLAY", std::nullopt};
    ScopedEnvironment sessionType_{"XDG_SESSION_TYPE", std::nullopt};
};

}  // namespace zuva::test
