#pragma once
// How a command kind is carried out: without a window (the target's command-line program, else silently
// through the running target's mailbox; the target is never launched), as an overlay or mini panel (mailbox,
// launching the target when allowed, never brought to the front), or in the target's window (mailbox,
// launching when allowed, brought to the front when asked). Has no JSON form.
#include <array>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaSuiteCommandExecutionStyle { headlessFeature, overlayOrMiniUI, openUI };

template <>
struct ZuvaEnumCases<ZuvaSuiteCommandExecutionStyle> {
    static constexpr std::array cases{
        std::pair{ZuvaSuiteCommandExecutionStyle::headlessFeature, std::string_view{"headlessFeature"}},
        std::pair{ZuvaSuiteCommandExecutionStyle::overlayOrMiniUI, std::string_view{"overlayOrMiniUI"}},
        std::pair{ZuvaSuiteCommandExecutionStyle::openUI, std::string_view{"openUI"}},
    };
};

}  // namespace zuva
