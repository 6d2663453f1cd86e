/*
 * Judges the session by environment variables read afresh on each call; unset and empty count
 * alike, and a missing XDG_SESSION_TYPE does not rule X11 out.
 */
#include "kit/system/ZuvaX11Session.h"

#include <cstdlib>
#include <string_view>

namespace zuva {
namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool ZuvaX11Session::isActive() {
    if (environment("DISPLAY").empty()) return false;
    if (!environment("WAYLAND_DISPLAY").empty()) return false;
    return environment("XDG_SESSION_TYPE") != "wayland";
}

}  // namespace zuva
