#pragma once
#include <cstdint>

namespace zuva {

// How a kit-chrome window lays out its top edge.
enum class ZuvaUnifiedTitlebarMode : std::uint8_t {
    // The content's top row is a 52-px header bar beside the window buttons (buttons centred at y 26).
    unifiedHeader,
    // The content (a sidebar, for one) runs up to the window's top edge (buttons centred at y 14).
    fullHeightSidebar,
};

}  // namespace zuva
