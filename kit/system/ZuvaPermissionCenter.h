#pragma once
// The privacy permissions the kit's apps may need. In an X11 session every client may read the screen and
// send input, so both are granted there; elsewhere they are refused. Nothing here ever prompts.
#include "kit/system/ZuvaSystemPermissionKind.h"

namespace zuva {

struct ZuvaPermissionCenter {
    static bool isAccessibilityGranted(bool prompt);
    static bool isScreenRecordingGranted();
    // Hands the kind's settings location to the desktop's opener; the outcome is not looked at.
    static void openSystemSettings(ZuvaSystemPermissionKind kind);
};

}  // namespace zuva
