#pragma once
// The program's own login item: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<bundle identifier>.desktop.
namespace zuva {

struct ZuvaLaunchAtLogin {
    // The entry exists and is neither hidden nor disabled.
    static bool isEnabled();
    // Writes or removes the entry; false when that failed.
    static bool setEnabled(bool enabled);
};

}  // namespace zuva
