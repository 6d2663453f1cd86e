#pragma once
#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaURL.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace zuva {

enum class ZuvaSystemPermissionKind { accessibility, screenRecording, systemAudio };

template <>
struct ZuvaEnumCases<ZuvaSystemPermissionKind> {
    static constexpr std::array cases{
        std::pair{ZuvaSystemPermissionKind::accessibility, std::string_view{"accessibility"}},
        std::pair{ZuvaSystemPermissionKind::screenRecording, std::string_view{"screenRecording"}},
        std::pair{ZuvaSystemPermissionKind::systemAudio, std::string_view{"systemAudio"}},
    };
};

// The privacy pane of the system settings that governs the kind; none only when the location does not parse.
std::optional<ZuvaURL> settingsURL(ZuvaSystemPermissionKind kind);

}  // namespace zuva
