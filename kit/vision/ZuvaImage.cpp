/*
 * Fills a bitmap with one colour and flattens a bitmap to grey bytes.
 */
#include "kit/vision/ZuvaImage.h"

namespace zuva {

// Negative sides become 0. The colour is read from the high byte down: 0x11223344 gives R 0x11, G
// 0x22, B 0x33, A 0x44.
ZuvaImage::ZuvaImage(int width, int height, std::uint32_t rgba)
    : width(width > 0 ? width : 0), height(height > 0 ? height : 0) {
    pixels.resize(static_cast<std::size_t>(this->width) * this->height * 4);
    const std::uint8_t channels[4] = {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                                      static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = channels[i % 4];
}

std::vector<std::uint8_t> ZuvaImage::grayscale() const {
    std::vector<std::uint8_t> gray;
    // Sides can be set apart from `pixels`; too few bytes give an empty result rather than a read
    // past the end.
    if (isEmpty() || pixels.size() < static_cast<std::size_t>(width) * height * 4) return gray;
    gray.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < gray.size(); ++i) {
        const std::uint8_t* p = pixels.data() + i * 4;
        const unsigned luma = (299u * p[0] + 587u * p[1] + 114u * p[2]) / 1000u;
        const unsigned alpha = p[3];
        // Black at alpha 128 gives (0 + 255 * 127) / 255 = 127.
        gray[i] = static_cast<std::uint8_t>((luma * alpha + 255u * (255u - alpha)) / 255u);
    }
    return gray;
}

}  // namespace zuva
