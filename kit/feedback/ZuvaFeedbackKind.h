#pragma once
// The kind of a feedback note; its raw value is also the wire value.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

enum class ZuvaFeedbackKind {
    bug,
    feature,
    newApp,
    general,
};

template <>
struct ZuvaEnumCases<ZuvaFeedbackKind> {
    static constexpr std::array cases{
        std::pair{ZuvaFeedbackKind::bug, std::string_view{"bug"}},
        std::pair{ZuvaFeedbackKind::feature, std::string_view{"feature"}},
        std::pair{ZuvaFeedbackKind::newApp, std::string_view{"new_app"}},
        std::pair{ZuvaFeedbackKind::general, std::string_view{"general"}},
    };
};

std::string title(ZuvaFeedbackKind kind, std::optional<ZuvaLanguage> language = std::nullopt);
// The bundled icon the composer shows for the kind.
std::string_view symbolName(ZuvaFeedbackKind kind);

}  // namespace zuva
