#pragma once
// Test images of rendered text, drawn by ImageMagick with the DejaVu Sans font (both installed by the
// bootstrap script).
#include "kit/vision/ZuvaImage.h"

#include <string>

namespace zuva::test {

// Black text on white with a margin; lines separated by "\n".
ZuvaImage renderText(const std::string& text, int pointSize = 36);
// A copy with its content moved by (dx, dy) pixels, x right and y down; uncovered pixels white.
ZuvaImage shifted(const ZuvaImage& image, int dx, int dy);

}  // namespace zuva::test
