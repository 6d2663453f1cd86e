#pragma once
#include "kit/vision/ZuvaOCRLine.h"

#include <string>
#include <vector>

namespace zuva {

// The lines of one recognition, in the order the recogniser reported them.
struct ZuvaOCRResult {
    std::vector<ZuvaOCRLine> lines;

    // Every line's text joined with line feeds; empty lines are kept, no line feed at the end.
    std::string fullText() const {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i) text += '\n';
            text += lines[i].text;
        }
        return text;
    }
    bool operator==(const ZuvaOCRResult&) const = default;
};

}  // namespace zuva
