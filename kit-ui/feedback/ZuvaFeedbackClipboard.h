#pragma once
// The clipboard half of the feedback service: the image on the clipboard as a screenshot attachment. GUI thread
// only (it reads the application's clipboard).
#include <optional>

#include "kit/feedback/ZuvaFeedbackScreenshot.h"

class QMimeData;

namespace zuva {

struct ZuvaFeedbackClipboard {
    // The clipboard's "image/png" data as it is, else any image on it converted to PNG; with a new UUID, the
    // name "clipboard-<whole seconds since 1970>.png" and the type "image/png". None without an image.
    static std::optional<ZuvaFeedbackScreenshot> readScreenshotFromPasteboard();
    // The same for given clipboard contents.
    static std::optional<ZuvaFeedbackScreenshot> screenshot(const QMimeData* contents);
};

}  // namespace zuva
