#pragma once
// The modifier keys of a menu shortcut, named as the design names them. On Linux they map as the kit's hot keys
// map them: command → Ctrl, shift → Shift, option → Alt, control → Meta.
#include <Qt>
#include <cstdint>

namespace zuva {

enum class ZuvaMenuModifiers : std::uint8_t {
    none = 0,
    command = 1 << 0,
    shift = 1 << 1,
    option = 1 << 2,
    control = 1 << 3,
};

constexpr ZuvaMenuModifiers operator|(ZuvaMenuModifiers a, ZuvaMenuModifiers b) {
    return static_cast<ZuvaMenuModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool contains(ZuvaMenuModifiers set, ZuvaMenuModifiers member) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(member)) == static_cast<std::uint8_t>(member);
}

constexpr Qt::KeyboardModifiers toQtModifiers(ZuvaMenuModifiers modifiers) {
    Qt::KeyboardModifiers result;
    if (contains(modifiers, ZuvaMenuModifiers::command)) result |= Qt::ControlModifier;
    if (contains(modifiers, ZuvaMenuModifiers::shift)) result |= Qt::ShiftModifier;
    if (contains(modifiers, ZuvaMenuModifiers::option)) result |= Qt::AltModifier;
    if (contains(modifiers, ZuvaMenuModifiers::control)) result |= Qt::MetaModifier;
    return result;
}

}  // namespace zuva
