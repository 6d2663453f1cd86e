#pragma once
// Colours of the design. 0xRRGGBB is sRGB, each channel / 255; bits 24-31 are ignored. Opacities keep Qt's
// 16-bit precision (white at 0.06 is not rounded to a byte), and the colours are compile-time constants.
#include <QColor>
#include <cstdint>

namespace zuva {

namespace detail {
constexpr ushort colorChannel16(std::uint32_t byte) {
    return static_cast<ushort>((byte & 0xFF) * 0x101);
}
constexpr ushort opacity16(double opacity) {
    return static_cast<ushort>((opacity <= 0 ? 0.0 : opacity >= 1 ? 1.0 : opacity) * 65535.0 + 0.5);
}
}  // namespace detail

constexpr QColor zuvaHexColor(std::uint32_t hex, double opacity = 1.0) {
    // Qt's own constexpr form for 16-bit channels (alpha first), as its predefined colours use it.
    return QColor(QColor::Rgb, detail::opacity16(opacity), detail::colorChannel16(hex >> 16),
                  detail::colorChannel16(hex >> 8), detail::colorChannel16(hex), 0);
}

constexpr QColor zuvaWhite(double opacity) {
    return zuvaHexColor(0xFFFFFF, opacity);
}
constexpr QColor zuvaBlack(double opacity) {
    return zuvaHexColor(0x000000, opacity);
}

}  // namespace zuva
