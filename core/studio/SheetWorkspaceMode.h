#pragma once
// The four workspaces the studio window shows in its centre; the raw value is the mode's identifier.
#include <array>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class SheetWorkspaceMode { grid, sql, pivot, clean };

template <>
struct ZuvaEnumCases<SheetWorkspaceMode> {
    static constexpr std::array cases{
        std::pair{SheetWorkspaceMode::grid, std::string_view{"grid"}},
        std::pair{SheetWorkspaceMode::sql, std::string_view{"sql"}},
        std::pair{SheetWorkspaceMode::pivot, std::string_view{"pivot"}},
        std::pair{SheetWorkspaceMode::clean, std::string_view{"clean"}},
    };
};

}  // namespace zuva
