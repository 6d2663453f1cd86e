/*
 * Keeps the colours of the palettes in one constant table and turns palettes into JSON strings and
 * back. The colour functions go through valuesOf(), which picks the row by the position of the
 * enum case, so rows and cases must stay in the same order.
 */
#include "kit-ui/toolkit/ZuvaProductPalette.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {
namespace {

// One row: the colours as 0xRRGGBB, then the three ground colours again as fractions of 1. Red
// 0x46 is 70, and 70 / 255 gives 0.275.
struct PaletteValues {
    std::uint32_t topLeft, middle, bottomRight, accent;
    std::array<ZuvaRGB, 3> rgb;
};

// In case order.
constexpr std::array<PaletteValues, 9> paletteTable{{
    {0x462A7D, 0x311F59, 0x1D133B, 0xA98BFF, {{{0.275, 0.165, 0.49}, {0.192, 0.122, 0.349}, {0.114, 0.075, 0.231}}}},
    {0x7A2248, 0x4A1634, 0x240D1D, 0xFF6B9D, {{{0.478, 0.133, 0.282}, {0.29, 0.086, 0.204}, {0.141, 0.051, 0.114}}}},
    {0x783C1E, 0x4A2515, 0x24130C, 0xFFA95C, {{{0.471, 0.235, 0.118}, {0.29, 0.145, 0.082}, {0.141, 0.075, 0.047}}}},
    {0x156256, 0x103F3D, 0x0B2124, 0x47E6C1, {{{0.082, 0.384, 0.337}, {0.063, 0.247, 0.239}, {0.043, 0.129, 0.141}}}},
    {0x1D4E89, 0x16335E, 0x0D1C38, 0x5CC4FF, {{{0.114, 0.306, 0.537}, {0.086, 0.2, 0.369}, {0.051, 0.11, 0.22}}}},
    {0x24347A, 0x182356, 0x0D1433, 0x7CA4FF, {{{0.141, 0.204, 0.478}, {0.094, 0.137, 0.337}, {0.051, 0.078, 0.2}}}},
    {0x1F4A5C, 0x153445, 0x0C1F2B, 0x66D9EF, {{{0.122, 0.29, 0.361}, {0.082, 0.204, 0.271}, {0.047, 0.122, 0.169}}}},
    {0x6E1F63, 0x471645, 0x240B26, 0xF472D0, {{{0.431, 0.122, 0.388}, {0.278, 0.086, 0.271}, {0.141, 0.043, 0.149}}}},
    {0x0D5668, 0x0B3A4A, 0x07202B, 0x38E8FF, {{{0.051, 0.337, 0.408}, {0.043, 0.227, 0.29}, {0.027, 0.125, 0.169}}}},
}};

// The index is not checked, so a new case needs its row at the same place in the table.
const PaletteValues& valuesOf(ZuvaProductPalette palette) {
    return paletteTable[caseIndex(palette)];
}

}  // namespace

ZuvaGroundStops groundStops(ZuvaProductPalette palette) {
    const auto& values = valuesOf(palette);
    return {zuvaHexColor(values.topLeft), zuvaHexColor(values.middle), zuvaHexColor(values.bottomRight)};
}

// The reference points into the constant table and stays valid for the whole run.
const std::array<ZuvaRGB, 3>& rgbStops(ZuvaProductPalette palette) {
    return valuesOf(palette).rgb;
}

QColor accentColor(ZuvaProductPalette palette) {
    return zuvaHexColor(valuesOf(palette).accent);
}

void to_json(nlohmann::json& json, ZuvaProductPalette palette) {
    json = std::string(rawValue(palette));
}

// A value that is not a string throws in get(), an unknown name throws here; either way `palette`
// keeps its old value.
void from_json(const nlohmann::json& json, ZuvaProductPalette& palette) {
    const auto found = enumFromRaw<ZuvaProductPalette>(json.get<std::string>());
    if (!found) throw nlohmann::json::other_error::create(501, "no product palette " + json.dump(), &json);
    palette = *found;
}

}  // namespace zuva
