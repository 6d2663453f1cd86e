#pragma once
// System-wide hot keys through X11 key grabs on a connection of the manager's own, read by a thread of its
// own; actions run on the main queue. Without an X11 session every registration answers none.
#include "kit/hotkeys/ZuvaHotkeyDescriptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zuva {

class ZuvaGlobalHotkeyManager {
public:
    using Action = std::function<void()>;

    ZuvaGlobalHotkeyManager();
    // Releases every grab and stops the reader before the manager goes away.
    ~ZuvaGlobalHotkeyManager();
    ZuvaGlobalHotkeyManager(const ZuvaGlobalHotkeyManager&) = delete;
    ZuvaGlobalHotkeyManager& operator=(const ZuvaGlobalHotkeyManager&) = delete;

    // The registration's identifier (from 1, never reused, used up by a failed registration too), or none
    // when the combination cannot be grabbed: no X display, an unknown key, or one this manager or another
    // program holds already.
    std::optional<std::uint32_t> registerHotkey(const ZuvaHotkeyDescriptor& descriptor, Action action);
    void unregister(std::uint32_t id);
    void unregisterAll();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace zuva
