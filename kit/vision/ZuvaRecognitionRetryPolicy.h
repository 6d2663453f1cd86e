#pragma once
// The order of attempts of one text recognition: the asked level, the asked level on the processor only,
// then the fast level on the processor only. The first attempt that succeeds gives the result; when all
// fail, the last attempt's error is thrown.
#include "kit/vision/ZuvaOCRResult.h"
#include "kit/vision/ZuvaRecognitionLevel.h"

#include <functional>

namespace zuva {

struct ZuvaRecognitionRetryPolicy {
    using Attempt = std::function<ZuvaOCRResult(ZuvaRecognitionLevel level, bool processorOnly)>;
    static ZuvaOCRResult run(bool accurate, const Attempt& attempt);
};

}  // namespace zuva
