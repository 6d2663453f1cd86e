/*
 * Runs a recognition up to three times, swallowing the first two errors.
 */
#include "kit/vision/ZuvaRecognitionRetryPolicy.h"

namespace zuva {

ZuvaOCRResult ZuvaRecognitionRetryPolicy::run(bool accurate, const Attempt& attempt) {
    const auto asked = accurate ? ZuvaRecognitionLevel::accurate : ZuvaRecognitionLevel::fast;
    try {
        return attempt(asked, false);
    } catch (...) {}
    try {
        return attempt(asked, true);
    } catch (...) {}
    // Outside any try, so this attempt's error reaches the caller.
    return attempt(ZuvaRecognitionLevel::fast, true);
}

}  // namespace zuva
