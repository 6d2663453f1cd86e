/*
 * Both entry points end in bringStudioWindowToFront: launch logs first and reaches it through a
 * timer, while a reopen calls it at once. With no window visible, a reopen only announces the
 * request, since nothing here creates a window.
 */
#include "kit-ui/menu/ZuvaAppActivationDelegate.h"

#include <QTimer>

#include "kit-ui/menu/ZuvaAppWindows.h"
#include "kit/logging/ZuvaLaunchLine.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaNotificationCenter.h"
#include "kit/release/ZuvaAppVersion.h"

namespace zuva {

void ZuvaAppActivationDelegate::applicationDidFinishLaunching() {
    const ZuvaBundle& bundle = ZuvaBundle::main();
    ZuvaLaunchLine::log(bundle.resolvedName(bundle.identifier), ZuvaAppVersion::current(bundle, "1.0.0", "100"));
    // A regular app: its windows keep their taskbar entries (nothing sets the skip-taskbar hint).
    QTimer::singleShot(frontingDelayMs, [] { bringStudioWindowToFront(); });
}

bool ZuvaAppActivationDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (hasVisibleWindows)
        bringStudioWindowToFront();
    else
        ZuvaNotificationCenter::shared().post(zuvaReopenStudioWindow);
    return true;
}

void ZuvaAppActivationDelegate::bringStudioWindowToFront() {
    const auto windows = ZuvaAppWindows::visibleMainWindows();
    // The list is fetched on every call, so a delayed launch step sees the windows as they are
    // then.
    if (!windows.empty()) ZuvaAppWindows::bringToFront(*windows.front());
}

}  // namespace zuva
