/*
 * Names the release steps and gives each its text, which the version error quotes for a mismatched
 * bump; the build step leaves the three version numbers unchanged.
 */
#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaVersionBumpKind { build, patch, minor, major };

template <>
struct ZuvaEnumCases<ZuvaVersionBumpKind> {
    static constexpr std::array cases{
        std::pair{ZuvaVersionBumpKind::build, std::string_view{"build"}},
        std::pair{ZuvaVersionBumpKind::patch, std::string_view{"patch"}},
        std::pair{ZuvaVersionBumpKind::minor, std::string_view{"minor"}},
        std::pair{ZuvaVersionBumpKind::major, std::string_view{"major"}},
    };
};

}  // namespace zuva
