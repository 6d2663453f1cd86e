/*
 * Pins the text form of the workspace modes in both directions. Lookup by text is exact: another
 * letter case, a trailing blank or an empty string gives no mode.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

#include "core/studio/SheetWorkspaceMode.h"

namespace zuva {
namespace {

TEST(SheetWorkspaceModeTests, RawValues) {
    // Order counts here as well as membership, since arrays compare element by element.
    EXPECT_EQ(allCases<SheetWorkspaceMode>(), (std::array{SheetWorkspaceMode::grid, SheetWorkspaceMode::sql,
                                                          SheetWorkspaceMode::pivot, SheetWorkspaceMode::clean}));
    const std::pair<const char*, std::optional<SheetWorkspaceMode>> cases[] = {
        {"grid", SheetWorkspaceMode::grid},
        {"sql", SheetWorkspaceMode::sql},
        {"pivot", SheetWorkspaceMode::pivot},
        {"clean", SheetWorkspaceMode::clean},
        {"SQL", std::nullopt},
        {"Grid", std::nullopt},
        {"", std::nullopt},
        {"sql ", std::nullopt},
    };
    for (const auto& [raw, mode] : cases)
        EXPECT_EQ(enumFromRaw<SheetWorkspaceMode>(std::string_view{raw}), mode) << raw;
    // The table above checks text to mode only; this round trip also ties rawValue to it.
    for (const auto mode : allCases<SheetWorkspaceMode>())
        EXPECT_EQ(enumFromRaw<SheetWorkspaceMode>(rawValue(mode)), mode);
}

}  // namespace
}  // namespace zuva
