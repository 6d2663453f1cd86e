#pragma once
// How well a catalog model fits into the host's memory. Made from its text exactly (letter case counts) with
// enumFromRaw<ZuvaAIRamFit>; hashed by its text; never written to or read from JSON.
#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaAIRamFit { comfortable, tight, exceeds, cloud };

template <>
struct ZuvaEnumCases<ZuvaAIRamFit> {
    static constexpr std::array cases{
        std::pair{ZuvaAIRamFit::comfortable, std::string_view{"comfortable"}},
        std::pair{ZuvaAIRamFit::tight, std::string_view{"tight"}},
        std::pair{ZuvaAIRamFit::exceeds, std::string_view{"exceeds"}},
        std::pair{ZuvaAIRamFit::cloud, std::string_view{"cloud"}},
    };
};

}  // namespace zuva

template <>
struct std::hash<zuva::ZuvaAIRamFit> {
    std::size_t operator()(zuva::ZuvaAIRamFit fit) const noexcept {
        return std::hash<std::string_view>{}(zuva::rawValue(fit));
    }
};
