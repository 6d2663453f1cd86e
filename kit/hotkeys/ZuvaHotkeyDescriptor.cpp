/*
 * Writes a key combination to JSON and reads it back, sending both fields through one checked
 * reader so that they fail in the same way.
 */
#include "kit/hotkeys/ZuvaHotkeyDescriptor.h"

#include "kit/hotkeys/ZuvaHotkeyDescriptorError.h"

#include <limits>

namespace zuva {
namespace {

std::uint32_t decodeField(const nlohmann::json& json, const char* key) {
    // Without this test a non-object would be reported as a missing key; the error's key is empty
    // because no single field is concerned.
    if (!json.is_object()) throw ZuvaHotkeyDescriptorError(ZuvaHotkeyDescriptorErrorCode::typeMismatch, "");
    const auto found = json.find(key);
    if (found == json.end()) throw ZuvaHotkeyDescriptorError(ZuvaHotkeyDescriptorErrorCode::keyNotFound, key);
    // Refuses -1, 1.5 and 4294967296, the last being one above the 32-bit limit, so the cast below
    // can't cut anything off.
    if (!found->is_number_unsigned() || found->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        throw ZuvaHotkeyDescriptorError(ZuvaHotkeyDescriptorErrorCode::typeMismatch, key);
    return static_cast<std::uint32_t>(found->get<std::uint64_t>());
}

}  // namespace

void to_json(nlohmann::json& json, const ZuvaHotkeyDescriptor& descriptor) {
    json = nlohmann::json{{"keyCode", descriptor.keyCode}, {"carbonModifiers", descriptor.carbonModifiers}};
}

void from_json(const nlohmann::json& json, ZuvaHotkeyDescriptor& descriptor) {
    descriptor.keyCode = decodeField(json, "keyCode");
    descriptor.carbonModifiers = decodeField(json, "carbonModifiers");
}

}  // namespace zuva
