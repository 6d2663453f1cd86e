/*
 * Formats a screenshot's byte count in steps of 1000, not 1024.
 */
#include "kit/feedback/ZuvaFeedbackScreenshot.h"

#include <cmath>

#include "kit/platform/ZuvaNumbers.h"

namespace zuva {

std::string ZuvaFeedbackScreenshot::formattedSize() const {
    const double bytes = static_cast<double>(data.size());
    if (data.empty()) return "Zero KB";
    if (data.size() == 1) return "1 byte";
    if (data.size() < 1000) return ZuvaNumbers::integer(static_cast<std::int64_t>(data.size())) + " bytes";
    // Rounded to whole kilobytes: 1400 bytes give 1 KB and 1500 give 2 KB.
    if (bytes < 1e6) return ZuvaNumbers::integer(static_cast<std::int64_t>(std::round(bytes / 1e3))) + " KB";
    // Megabytes with one decimal, trailing ".0" dropped.
    std::string text = ZuvaNumbers::fixed(bytes / 1e6, 1);
    // 2000000 bytes come out as "2.0" and are shown as "2 MB", while 1500000 keep "1.5 MB".
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text + " MB";
}

}  // namespace zuva
