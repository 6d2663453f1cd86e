#pragma once
// What the projection computed off the GUI thread is doing, as the grid's busy card shows it
// (SheetProjectionRunner computes it; views read it from the controller).
#include <cstdint>

namespace zuva {

struct SheetProjectionWork {
    enum class Kind : std::uint8_t { sort, search, update };
    // A projection is being computed.
    bool busy = false;
    // Busy only until a cancelled projection stops: nothing wished since the Cancel.
    bool cancelling = false;
    // The projection is one the store does not need (a sort or a search): it can be cancelled.
    bool cancellable = false;
    Kind kind = Kind::update;

    bool operator==(const SheetProjectionWork&) const = default;
};

}  // namespace zuva
