#pragma once
// Where a sibling app is, whether it runs, how to bring it up, and where its command-line program is. Nothing
// is cached: every call looks again, so an app installed, removed, started or quit between two calls is seen.
// The widgets ask isInstalled and isCLIAvailable at every redraw: both are a few stat calls, no process, no bus
// call. All are safe on any thread.
//
// On Linux an app is installed as the desktop entry com.velquorix.<key>.desktop in the XDG data folders, runs
// as a process with a well-known bus name or a matching executable, and is activated through
// org.freedesktop.Application on that bus name.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ZuvaSessionBus.h"
#include "kit/suite/ZuvaSuiteApp.h"

namespace zuva {

class ZuvaSessionBusThread;

// The first existing com.velquorix.<key>.desktop in $XDG_DATA_HOME/applications, then in each
// $XDG_DATA_DIRS entry's applications folder (default /usr/local/share:/usr/share); existence only.
std::optional<std::filesystem::path> installedURL(ZuvaSuiteApp app);
bool isInstalled(ZuvaSuiteApp app);

// A session-bus name equal to the bundle identifier ignoring case, or a process of this user whose executable
// is the program the installed entry's Exec names, or whose file name equals the raw value ignoring case. A
// process named exactly like one of the app's command-line programs never counts (a running `zuvatable` tool
// is not the studio).
bool isRunning(ZuvaSuiteApp app);

// Running with a bus name: asks it to activate (when `activates`) and gives true; running without one: true
// (another program's window cannot be raised in general); installed: starts the entry's Exec detached, true
// when it started; otherwise false.
bool launch(ZuvaSuiteApp app, bool activates);
inline bool launch(ZuvaSuiteApp app) {
    return launch(app, true);
}

// The first regular executable file among: each extra folder as written (no "~" expansion; a relative one
// resolves against the current folder), the folder of the installed entry's Exec program, ~/.local/bin, each
// with every program name in order; then the program locator for each name. An earlier folder wins over a
// later one whatever the name.
std::optional<std::filesystem::path> cliExecutableURL(ZuvaSuiteApp app,
                                                      const std::vector<std::string>& extraSearchDirectories = {});
bool isCLIAvailable(ZuvaSuiteApp app);

// Makes this process findable as `app`: owns com.velquorix.<key> on the session bus and answers
// org.freedesktop.Application.Activate by posting `onActivate` to ZuvaMainQueue, until the registration goes.
// None without a bus or when another process owns the name.
class ZuvaSuiteAppRegistration {
public:
    static std::unique_ptr<ZuvaSuiteAppRegistration> make(ZuvaSuiteApp app, std::function<void()> onActivate);
    ~ZuvaSuiteAppRegistration();
    ZuvaSuiteAppRegistration(const ZuvaSuiteAppRegistration&) = delete;
    ZuvaSuiteAppRegistration& operator=(const ZuvaSuiteAppRegistration&) = delete;

private:
    ZuvaSuiteAppRegistration() = default;
    std::unique_ptr<ZuvaSessionBusThread> bus_;
    std::unique_ptr<ZuvaSessionBus::Slot> exported_;  // used and dropped on the bus thread
};

}  // namespace zuva
