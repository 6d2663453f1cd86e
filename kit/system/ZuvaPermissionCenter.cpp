/*
 * Answers both permission questions from one fact, whether an X11 session is active, and opens a
 * settings location only for kinds that have one.
 */
#include "kit/system/ZuvaPermissionCenter.h"

#include "kit/process/ZuvaOpener.h"
#include "kit/system/ZuvaX11Session.h"

namespace zuva {

bool ZuvaPermissionCenter::isAccessibilityGranted(bool /*prompt: there is no dialog to show*/) {
    return ZuvaX11Session::isActive();
}

bool ZuvaPermissionCenter::isScreenRecordingGranted() {
    return ZuvaX11Session::isActive();
}

void ZuvaPermissionCenter::openSystemSettings(ZuvaSystemPermissionKind kind) {
    const auto url = settingsURL(kind);
    if (!url) return;
    ZuvaOpener::open(url->string());
}

}  // namespace zuva
