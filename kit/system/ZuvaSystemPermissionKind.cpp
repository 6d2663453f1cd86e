/*
 * Builds the address of a macOS privacy settings pane from a fixed base and the kind's anchor,
 * copied into a std::string because + cannot join a literal and a string_view.
 */
#include "kit/system/ZuvaSystemPermissionKind.h"

#include <string>

namespace zuva {

std::optional<ZuvaURL> settingsURL(ZuvaSystemPermissionKind kind) {
    std::string_view anchor;
    switch (kind) {
        case ZuvaSystemPermissionKind::accessibility: anchor = "Privacy_Accessibility"; break;
        case ZuvaSystemPermissionKind::screenRecording: anchor = "Privacy_ScreenCapture"; break;
        case ZuvaSystemPermissionKind::systemAudio: anchor = "Privacy_AudioCapture"; break;
    }
    return ZuvaURL::parse("x-apple.systempreferences:com.apple.preference.security?" + std::string(anchor));
}

}  // namespace zuva
