#pragma once
// A small bitmap the kit's image services take: 8-bit RGBA, rows from the top, no padding between rows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zuva {

struct ZuvaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

    ZuvaImage() = default;
    // Filled with one colour (opaque white by default).
    ZuvaImage(int width, int height, std::uint32_t rgba = 0xffffffff);

    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    // Luma of every pixel (Rec. 601), composited over white, row by row.
    std::vector<std::uint8_t> grayscale() const;
};

}  // namespace zuva
