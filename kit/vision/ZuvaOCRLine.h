#pragma once
#include "kit/vision/ZuvaNormalizedRect.h"

#include <string>

namespace zuva {

// One recognised line of text.
struct ZuvaOCRLine {
    std::string text;
    ZuvaNormalizedRect boundingBox;
    float confidence = 0;  // 0 to 1
    bool operator==(const ZuvaOCRLine&) const = default;
};

}  // namespace zuva
