#pragma once
// The step-by-step progress of a memory offload, nested in the memory app's live status. The initialiser
// makes `totalSteps` at least 1 and limits `fractionCompleted` to 0…1 (NaN becomes 0); decoding keeps the
// values as written. Every key is required.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/platform/ZuvaClock.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {

struct ZuvaMnemoOffloadLiveProgress {
    ZuvaMnemoOffloadLiveProgress(ZuvaClock::WallTime timestamp, bool isRunning, bool isCompletedSummary,
                                 std::int64_t stepIndex, std::int64_t totalSteps, double fractionCompleted,
                                 std::string phaseTitleEN, std::string phaseTitleTR, std::string detailEN,
                                 std::string detailTR, std::int64_t allocatedBytes, std::int64_t targetBytes,
                                 std::vector<std::string> frozenAppNames, std::string livePressure);

    ZuvaClock::WallTime timestamp;
    bool isRunning = false;
    bool isCompletedSummary = false;
    std::int64_t stepIndex = 0;  // counted from 1
    std::int64_t totalSteps = 1;
    double fractionCompleted = 0;
    std::string phaseTitleEN;
    std::string phaseTitleTR;
    std::string detailEN;
    std::string detailTR;
    std::int64_t allocatedBytes = 0;
    std::int64_t targetBytes = 0;
    std::vector<std::string> frozenAppNames;
    std::string livePressure;

    bool operator==(const ZuvaMnemoOffloadLiveProgress&) const = default;

    ZuvaSuiteJSON::Object json() const;
    static ZuvaMnemoOffloadLiveProgress fromJSON(const ZuvaSuiteJSON::JSON& json);
};

}  // namespace zuva
