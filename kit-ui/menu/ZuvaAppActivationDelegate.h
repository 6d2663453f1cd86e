#pragma once
// A ready-made application delegate. At launch it writes the launch line to the app log ("lifecycle"), keeps
// the app an ordinary taskbar app, and 100 ms later brings the first window that can be a main window to the
// front. A reopen fronts a window when one is visible; otherwise it posts zuvaReopenStudioWindow once on
// ZuvaNotificationCenter::shared(), for the app to open its main window. GUI thread.
#include <string_view>

#include "kit-ui/menu/ZuvaApplicationDelegate.h"

namespace zuva {

inline constexpr std::string_view zuvaReopenStudioWindow = "com.velquorix.reopenStudioWindow";

class ZuvaAppActivationDelegate : public ZuvaApplicationDelegate {
public:
    static constexpr int frontingDelayMs = 100;

    void applicationDidFinishLaunching() override;
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override;

    // The first visible window that can be a main window (ZuvaAppWindows), restored when minimized, raised and
    // given the keyboard; nothing when there is none.
    static void bringStudioWindowToFront();
};

}  // namespace zuva
