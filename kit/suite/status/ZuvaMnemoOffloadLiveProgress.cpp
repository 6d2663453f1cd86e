/*
 * Carries one offload progress record into a JSON object and back. The constructor corrects the
 * step total and the fraction, while the other values go in as given. Decoding uses that same
 * constructor and then sets the two corrected fields directly, so what a reader gets is what the
 * file says. The key strings are spelled out separately in both directions, so a change to one
 * must be made in the other.
 */
#include "kit/suite/status/ZuvaMnemoOffloadLiveProgress.h"

#include "kit/suite/status/ZuvaLiveStatusClamps.h"

namespace zuva {

// Only the total is corrected, not its relation to `stepIndex`: step 3 of 0 is stored as step 3 of
// 1. A fraction of 1.4 is stored as 1.
ZuvaMnemoOffloadLiveProgress::ZuvaMnemoOffloadLiveProgress(
    ZuvaClock::WallTime timestamp, bool isRunning, bool isCompletedSummary, std::int64_t stepIndex,
    std::int64_t totalSteps, double fractionCompleted, std::string phaseTitleEN, std::string phaseTitleTR,
    std::string detailEN, std::string detailTR, std::int64_t allocatedBytes, std::int64_t targetBytes,
    std::vector<std::string> frozenAppNames, std::string livePressure)
    : timestamp(timestamp), isRunning(isRunning), isCompletedSummary(isCompletedSummary), stepIndex(stepIndex),
      totalSteps(liveStatusClamps::atLeast(totalSteps, 1)),
      fractionCompleted(liveStatusClamps::clamped(fractionCompleted, 0, 1, 0)), phaseTitleEN(std::move(phaseTitleEN)),
      phaseTitleTR(std::move(phaseTitleTR)), detailEN(std::move(detailEN)), detailTR(std::move(detailTR)),
      allocatedBytes(allocatedBytes), targetBytes(targetBytes), frozenAppNames(std::move(frozenAppNames)),
      livePressure(std::move(livePressure)) {}

ZuvaSuiteJSON::Object ZuvaMnemoOffloadLiveProgress::json() const {
    ZuvaSuiteJSON::Object json;
    json["timestamp"] = ZuvaSuiteJSON::date(timestamp);
    json["isRunning"] = isRunning;
    json["isCompletedSummary"] = isCompletedSummary;
    json["stepIndex"] = stepIndex;
    json["totalSteps"] = totalSteps;
    json["fractionCompleted"] = fractionCompleted;
    json["phaseTitleEN"] = phaseTitleEN;
    json["phaseTitleTR"] = phaseTitleTR;
    json["detailEN"] = detailEN;
    json["detailTR"] = detailTR;
    json["allocatedBytes"] = allocatedBytes;
    json["targetBytes"] = targetBytes;
    json["frozenAppNames"] = frozenAppNames;
    json["livePressure"] = livePressure;
    return json;
}

ZuvaMnemoOffloadLiveProgress ZuvaMnemoOffloadLiveProgress::fromJSON(const ZuvaSuiteJSON::JSON& json) {
    using Decoding = ZuvaJSONDecoding;
    // The 1 and 0 in the middle stand in for `totalSteps` and `fractionCompleted` until the real
    // values are assigned below.
    ZuvaMnemoOffloadLiveProgress progress(
        ZuvaSuiteJSON::requiredDate(json, "timestamp"), ZuvaSuiteJSON::requiredBool(json, "isRunning"),
        ZuvaSuiteJSON::requiredBool(json, "isCompletedSummary"), Decoding::requiredInt64(json, "stepIndex"), 1, 0,
        Decoding::requiredString(json, "phaseTitleEN"), Decoding::requiredString(json, "phaseTitleTR"),
        Decoding::requiredString(json, "detailEN"), Decoding::requiredString(json, "detailTR"),
        Decoding::requiredInt64(json, "allocatedBytes"), Decoding::requiredInt64(json, "targetBytes"),
        Decoding::requiredStringArray(json, "frozenAppNames"), Decoding::requiredString(json, "livePressure"));
    // Assigned after construction to bypass the constructor's limits: a stored total of 0 stays 0,
    // so code that divides by a decoded `totalSteps` has to check it first.
    progress.totalSteps = Decoding::requiredInt64(json, "totalSteps");
    progress.fractionCompleted = Decoding::requiredDouble(json, "fractionCompleted");
    return progress;
}

}  // namespace zuva
