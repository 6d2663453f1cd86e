#pragma once
// What an app that lets the kit run its application (ZuvaAppKitLauncher) is told about its life. GUI thread.
namespace zuva {

class ZuvaApplicationDelegate {
public:
    virtual ~ZuvaApplicationDelegate() = default;

    // Once, as soon as the event loop runs.
    virtual void applicationDidFinishLaunching() {}
    // The user asked for the app again while it runs (a second launch handed over, the tray item);
    // `hasVisibleWindows` tells whether one of its main windows is on screen. True: handled.
    virtual bool applicationShouldHandleReopen(bool hasVisibleWindows) {
        (void)hasVisibleWindows;
        return true;
    }
};

}  // namespace zuva
