#pragma once
// A stored key combination: an X keysym and a modifier mask in the bits the kit's apps keep on disk
// (command 0x100, shift 0x200, option 0x800, control 0x1000).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

namespace zuva {

struct ZuvaHotkeyDescriptor {
    static constexpr std::uint32_t commandFlag = 0x100;
    static constexpr std::uint32_t shiftFlag = 0x200;
    static constexpr std::uint32_t optionFlag = 0x800;
    static constexpr std::uint32_t controlFlag = 0x1000;
    static constexpr std::uint32_t cmdShiftFlag = commandFlag | shiftFlag;    // 768
    static constexpr std::uint32_t cmdOptionFlag = commandFlag | optionFlag;  // 2304

    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    bool operator==(const ZuvaHotkeyDescriptor&) const = default;
};

// {"keyCode": n, "carbonModifiers": n}; decoding throws ZuvaHotkeyDescriptorError when a key is missing or
// not an unsigned 32-bit integer.
void to_json(nlohmann::json& json, const ZuvaHotkeyDescriptor& descriptor);
void from_json(const nlohmann::json& json, ZuvaHotkeyDescriptor& descriptor);

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaHotkeyDescriptor> {
    std::size_t operator()(const zuva::ZuvaHotkeyDescriptor& descriptor) const noexcept {
        const std::uint64_t combined = (std::uint64_t{descriptor.keyCode} << 32) | descriptor.carbonModifiers;
        return std::hash<std::uint64_t>{}(combined);
    }
};
