#pragma once
// An image attached to a feedback note.
#include <string>

namespace zuva {

struct ZuvaFeedbackScreenshot {
    std::string id;  // a UUID; identity in lists, not sent
    std::string filename;
    std::string mimeType;
    std::string data;  // the image file's bytes

    // File-size text in decimal units: "Zero KB", "532 bytes", "12 KB", "1.5 MB".
    std::string formattedSize() const;

    bool operator==(const ZuvaFeedbackScreenshot&) const = default;
};

}  // namespace zuva
